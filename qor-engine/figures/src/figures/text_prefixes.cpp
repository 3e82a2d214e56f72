/*
 * Finds text inputs that suit prefix grids and labels prefixes. next_text_input steps a
 * TextInputWalk through the entered inputs, keeping those declared "text" whose value reads as
 * words, and both label functions share prefix_labels. The walk's span shrinks as inputs are
 * consumed and left counts down once per call, so one walk yields inputs in entry order without
 * repeats.
 */
#include "figures/text_prefixes.h"

#include <algorithm>
#include <unicode/uchar.h>

#include "figures/chart_kit.h"
#include "figures/figure_texts.h"
#include "text/char_vec.h"
#include "text/utf8.h"

namespace qor::figures {
namespace {

constexpr std::size_t least_text_characters = 3;
constexpr std::size_t most_text_characters = 400;
constexpr std::size_t prefix_label_characters = 6;

bool is_letter_or_blank(char32_t c) {
    if (c == U' ') return true;
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
    // ASCII letters and the blank are decided without ICU; any other code point asks ICU for the
    // Alphabetic property.
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

// 3 to 400 characters, each a letter or a blank.
bool reads_as_words(std::string_view text) {
    std::size_t characters = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        // Characters are counted as code points, not bytes, and reading stops at the 401st.
        if (++characters > most_text_characters) return false;
        if (!is_letter_or_blank(text::next_code_point(text, position))) return false;
    }
    return characters >= least_text_characters;
}

bool declared_as_text(std::span<const InputSpec> specs, std::string_view name) {
    return std::ranges::any_of(specs, [&](const InputSpec& spec) { return spec.symbol == name && spec.type == "text"; });
}

std::vector<std::string> prefix_labels(std::span<const std::size_t> lengths, std::span<const char32_t> characters) {
    std::vector<std::string> labels;
    labels.reserve(lengths.size());
    for (const std::size_t length : lengths) {
        // A length past the end of the text is clamped, so it labels the whole text.
        const std::size_t kept = std::min(length, characters.size());
        labels.push_back(keep_text_end(text::from_char_vec(characters.first(kept)), prefix_label_characters));
    }
    return labels;
}

}  // namespace

std::optional<TextInput> next_text_input(TextInputWalk& walk) {
    if (walk.left == 0) return std::nullopt;
    // The call is used up even when no input is found.
    --walk.left;
    while (!walk.inputs.empty()) {
        const coerce::InputEntry& input = walk.inputs.front();
        // Each input is consumed as it is looked at, so the next call starts after the last one
        // examined, whether it was rejected or not.
        walk.inputs = walk.inputs.subspan(1);
        if (!declared_as_text(walk.specs, input.name)) continue;
        std::optional<std::string> text = input_value_text(input.value);
        if (text && reads_as_words(*text)) return TextInput{input.name, std::move(*text)};
    }
    return std::nullopt;
}

std::vector<std::string> prefix_labels_rows(std::span<const std::size_t> lengths, std::span<const char32_t> characters) {
    return prefix_labels(lengths, characters);
}

std::vector<std::string> prefix_labels_columns(std::span<const std::size_t> lengths,
                                               std::span<const char32_t> characters) {
    return prefix_labels(lengths, characters);
}

}  // namespace qor::figures
