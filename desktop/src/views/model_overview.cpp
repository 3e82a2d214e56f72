#include "views/model_overview.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/page_actions.h"
#include "data/family_index.h"
#include "lib/model.h"
#include "ui/colour.h"
#include "ui/sized_font.h"
#include "ui/text.h"
#include "ui/text_log.h"
#include "ui/widgets.h"

namespace torvik::views {

namespace {

constexpr float entry_size = 13.5F;  // the section headers and the capability titles

// What the overview learns while it draws, acted on only once everything is drawn: acting at
// once would replace the page the drawing still reads.
struct OverviewFrame {
    std::optional<app::CapabilityRef> reveal;   // the capability just opened elsewhere
    // The frame after a reveal centres its title again: headers scrolled out of view take a
    // pixel more room than drawn ones, so the first centring lands a little off the middle.
    bool recentre = false;
    std::optional<app::CapabilityRef> current;  // the capability whose page is shown
    const data::IndexModel* clicked_model = nullptr;
    std::optional<app::CapabilityRef> clicked_capability;
};

std::string overview_link_text(const data::IndexModel& model) {
    std::size_t capabilities = 0;
    for (const data::IndexTopic& topic : model.topics) capabilities += topic.caps.size();
    return "Overview · " + std::to_string(capabilities) + " capabilities";
}

bool names(const std::optional<app::CapabilityRef>& capability, std::string_view model, std::string_view key) {
    return capability && capability->first == model && capability->second == key;
}

bool lists(const data::IndexTopic& topic, std::string_view key) {
    return std::ranges::any_of(topic.caps, [&](const data::IndexCapability& capability) { return capability.key == key; });
}

// Brings the last item to the middle of the scrolling list.
void centre_last_item() {
    const float middle = (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) * 0.5F;
    ImGui::SetScrollFromPosY(middle - ImGui::GetWindowPos().y, 0.5F);
}

void topic_capabilities(const data::IndexModel& model, const data::IndexTopic& topic, const app::Palette& palette,
                        OverviewFrame& frame) {
    const ui::CurrentFont font(ui::sized_font("proportional", entry_size));
    ImGui::PushStyleColor(ImGuiCol_Text, ui::to_imgui(palette.text));
    for (std::size_t i = 0; i < topic.caps.size(); ++i) {
        const data::IndexCapability& capability = topic.caps[i];
        const bool selected = names(frame.current, model.id, capability.key);
        ui::log_text(capability.title, palette.text, entry_size);
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(capability.title.c_str(), selected)) {
            frame.clicked_capability = app::CapabilityRef{model.id, capability.key};
        }
        ImGui::PopID();
        if (selected && (frame.reveal || frame.recentre)) centre_last_item();
    }
    ImGui::PopStyleColor();
}

// A collapsible section per topic, keeping its own open state under the model's and the
// topic's names; a reveal of one of its capabilities opens it whatever that state.
void topic_section(const data::IndexModel& model, const data::IndexTopic& topic, const app::Palette& palette,
                   OverviewFrame& frame) {
    if (frame.reveal && frame.reveal->first == model.id && lists(topic, frame.reveal->second)) {
        ImGui::SetNextItemOpen(true);
    }
    bool open = false;
    {
        const ui::CurrentFont font(ui::sized_font("proportional", entry_size));
        ImGui::PushStyleColor(ImGuiCol_Text, ui::to_imgui(palette.muted));
        ui::log_text(topic.name, palette.muted, entry_size);
        open = ImGui::TreeNodeEx(topic.name.c_str(), ImGuiTreeNodeFlags_None, "%s", topic.name.c_str());
        ImGui::PopStyleColor();
    }
    if (!open) return;
    topic_capabilities(model, topic, palette, frame);
    ImGui::TreePop();
}

void model_overview_body(const data::IndexModel& model, const app::Palette& palette, OverviewFrame& frame) {
    ImGui::PushID(model.id.c_str());
    if (ui::link(overview_link_text(model), palette.accent, ui::small_size)) {
        frame.clicked_model = &model;
    }
    for (const data::IndexTopic& topic : model.topics) topic_section(model, topic, palette, frame);
    ImGui::PopID();
}

std::optional<app::CapabilityRef> shown_capability(const app::AppState& app) {
    const auto* shown = std::get_if<std::unique_ptr<app::CapabilityPage>>(&app.page);
    if (!shown) return std::nullopt;
    return app::CapabilityRef{std::string((*shown)->model->id), (*shown)->key};
}

}  // namespace

void model_overview(app::AppState& app, const app::Palette& palette) {
    OverviewFrame frame;
    frame.reveal = std::exchange(app.reveal_capability, std::nullopt);
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID settling = ImGui::GetID("a reveal settles");
    frame.recentre = storage.GetBool(settling);
    storage.SetBool(settling, frame.reveal.has_value());
    frame.current = shown_capability(app);

    // The index is grouped by field, in the order the fields first appear; of each field only
    // this program's own model is shown.
    const std::vector<data::IndexModel>& models = data::family_index();
    std::vector<std::string_view> fields;
    for (const data::IndexModel& model : models) {
        if (std::ranges::find(fields, model.field) == fields.end()) fields.push_back(model.field);
    }
    for (std::string_view field : fields) {
        for (const data::IndexModel& model : models) {
            if (model.field == field && model.id == valmora::model_entry.id) model_overview_body(model, palette, frame);
        }
    }

    if (frame.clicked_capability) {
        app::resolve_capability(app, frame.clicked_capability->first, frame.clicked_capability->second, true);
        // The title is in view already: the list does not jump to what was just clicked.
        app.reveal_capability.reset();
    }
    if (frame.clicked_model) {
        app.page = app::ModelPage{frame.clicked_model->id};
        app.scroll_to_top = true;
    }
}

}  // namespace torvik::views
