/*
 * Draws the two panels that report what became of a question: a not-read panel with the failure
 * message and links to the closest capabilities, and a reading panel with how the question was
 * read, the inputs found in it, and links to other readings. Both build their link rows through
 * one helper that returns the capability of a clicked link. The panels only report that choice;
 * the caller acts on it.
 */
#include "views/question_panels.h"

#include <imgui.h>

#include <cstddef>
#include <span>

#include "text/utf8.h"
#include "ui/layout.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace torvik::views {

namespace {

// The question as the Ask box holds it now: an edit after the reading shows at once.
void question_line(std::string_view ask, const app::Palette& palette) {
    // Leading and trailing white space of the box is dropped; a blank box still shows the prefix
    // on its own.
    const std::string line = "Your question: " + std::string(qor::text::trim_white_space(ask));
    const ui::TextRun run{.text = line, .colour = palette.muted, .italic = true};
    ui::rich_text({&run, 1});
}

// A muted label, then one link per hit, wrapping as a row; the hit of the last clicked link.
template <class LinkText>
std::optional<ChosenCapability> hit_links(std::string_view heading, std::span<const compute::SearchHit> hits,
                                          LinkText&& link_text, const app::Palette& palette) {
    std::optional<ChosenCapability> chosen;
    ui::FlowRow row;
    // Each item's width goes to the row before the item is drawn, so the row can wrap before it
    // rather than after.
    row.next(ui::text_width(heading));
    ui::label(heading, palette.muted);
    for (std::size_t index = 0; index < hits.size(); ++index) {
        const compute::SearchHit& hit = hits[index];
        const std::string text = link_text(hit);
        // The index scopes each link's ID, so two hits whose link texts are the same stay distinct
        // buttons.
        ImGui::PushID(static_cast<int>(index));
        row.next(ui::text_width(text));
        if (ui::link(text, palette.accent)) chosen = ChosenCapability{hit.model, hit.key};
        ImGui::PopID();
    }
    return chosen;
}

std::string name_and_model(const compute::SearchHit& hit) { return hit.name + " (" + hit.model_display + ")"; }

std::optional<ChosenCapability> closest_capabilities(std::span<const compute::SearchHit> closest,
                                                     const app::Palette& palette) {
    if (closest.empty()) return std::nullopt;
    // The scope keeps these links' index-based IDs apart from other widgets drawn under the same
    // indices in this window.
    ImGui::PushID("closest");
    std::optional<ChosenCapability> chosen = hit_links("Closest capabilities:", closest, name_and_model, palette);
    ImGui::PopID();
    return chosen;
}

void read_as_line(std::string_view page_title, bool own, const app::Palette& palette) {
    ui::FlowRow row;
    row.next(ui::text_width("Read as:", ui::body_size, "bold"));
    ui::label("Read as:", palette.text, ui::body_size, "bold");
    row.next(ui::text_width(page_title, ui::body_size, "bold"));
    ui::label(page_title, palette.accent, ui::body_size, "bold");
    // The page is marked as the user's choice only when it shows a capability other than the
    // reading's own.
    if (!own) {
        row.next(ui::text_width("(your choice)"));
        ui::label("(your choice)", palette.muted);
    }
}

// "name = value unit" for each input, or "name = value" for one without a unit.
std::string read_inputs_text(std::span<const compute::ReadInput> inputs) {
    std::string joined;
    for (const compute::ReadInput& input : inputs) {
        if (!joined.empty()) joined += ", ";
        // For example, inputs m = 3 with unit kg and v = 4 with no unit join to "Read from the
        // question: m = 3 kg, v = 4."; an empty list would give a bare "Read from the question:
        // .", which the caller avoids by checking for inputs first.
        joined += input.name + " = " + input.value;
        if (!input.unit.empty()) joined += " " + input.unit;
    }
    return "Read from the question: " + joined + ".";
}

std::optional<ChosenCapability> other_readings(std::span<const compute::SearchHit> hits, std::string_view page_model,
                                               const app::Palette& palette) {
    if (hits.empty()) return std::nullopt;
    // A capability of the page's own model needs no model name beside it.
    const auto link_text = [&](const compute::SearchHit& hit) {
        return hit.model == page_model ? hit.name : name_and_model(hit);
    };
    ImGui::PushID("other readings");
    std::optional<ChosenCapability> chosen = hit_links("Or read as:", hits, link_text, palette);
    ImGui::PopID();
    return chosen;
}

}  // namespace

std::optional<ChosenCapability> not_read_panel(const compute::QuestionNotRead& not_read, std::string_view ask,
                                               const app::Palette& palette) {
    ui::label("Not read", palette.text, ui::body_size, "bold");
    question_line(ask, palette);
    ui::label(not_read.message, palette.bad);
    return closest_capabilities(not_read.closest, palette);
}

std::optional<ChosenCapability> reading_panel(const compute::QuestionReading& reading, std::string_view page_model,
                                              std::string_view page_key, std::string_view page_title,
                                              std::string_view ask, bool own, const app::Palette& palette) {
    read_as_line(page_title, own, palette);
    question_line(ask, palette);
    // The failure message and the read inputs belong to the reading's own capability, so a page
    // the user chose instead shows neither.
    if (own && !reading.answered && !reading.message.empty()) ui::label(reading.message, palette.bad);
    if (own && !reading.inputs.empty()) ui::label(read_inputs_text(reading.inputs), palette.muted);
    return other_readings(other_reading_hits(reading, page_model, page_key), page_model, palette);
}

std::vector<compute::SearchHit> other_reading_hits(const compute::QuestionReading& reading, std::string_view page_model,
                                                   std::string_view page_key) {
    std::vector<compute::SearchHit> hits;
    // For example, a reading with hit X and alternatives Y and Z, on a page showing Y, yields X
    // then Z; the order is kept and no other duplicates are removed.
    if (!reading.hit.names(page_model, page_key)) hits.push_back(reading.hit);
    for (const compute::SearchHit& alternative : reading.alternatives) {
        if (!alternative.names(page_model, page_key)) hits.push_back(alternative);
    }
    return hits;
}

}  // namespace torvik::views
