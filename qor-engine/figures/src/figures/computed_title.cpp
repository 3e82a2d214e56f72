#include "figures/computed_title.h"

#include "figures/figure_texts.h"
#include "text/text_helpers.h"

namespace qor::figures {
namespace {

constexpr std::size_t title_characters = 70;

}  // namespace

std::string computed_title(std::string_view meaning) {
    const std::string cut = text::truncate_text(meaning, title_characters);
    // Only the whole word "the" counts as the article: "Theory value" takes the other form.
    if (text::lower_case_text(cut).starts_with("the ")) return text::capitalize_first(cut) + ", as computed";
    return "The computed " + decapitalize(cut);
}

}  // namespace qor::figures
