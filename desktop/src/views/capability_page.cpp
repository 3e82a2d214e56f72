#include "views/capability_page.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "app/page_actions.h"
#include "ui/layout.h"
#include "ui/text.h"
#include "views/answer_view.h"
#include "views/capability_header.h"
#include "views/card.h"
#include "views/figures_panel.h"
#include "views/procedure_form.h"
#include "views/question_panels.h"

namespace torvik::views {

namespace {

constexpr float explanation_heading_size = 17.0F;

// What the cards asked for in this frame, acted on once every card is drawn.
struct PageRequests {
    FormRequests form;
    std::optional<ChosenCapability> reading;  // another reading of the question, to open
};

// One card: its content framed, then the gap to the next.
template <class Draw>
void card(const app::Palette& palette, Draw&& draw) {
    {
        const ui::Framed frame(card_look(palette));
        std::forward<Draw>(draw)();
    }
    ui::space(card_gap);
}

void explanation_card(const compute::ComputeResult& result, const app::Palette& palette) {
    if (!result.solved || !result.explanation) return;
    card(palette, [&] {
        ui::label("What this means", palette.text, explanation_heading_size, "bold");
        ui::label(*result.explanation, palette.text);
    });
}

// The figures of the shown result; for a solved result without any, a line saying so, unless
// a newer computation may still bring some.
void figures_section(const app::CapabilityPage& page, const app::Palette& palette) {
    if (!page.figures.empty()) {
        figures_panel(page.figures, palette);
    } else if (page.result && page.result->solved && !page.computing) {
        ui::label("No figure is drawn for these inputs.", palette.muted);
    }
}

// The card of the reading that opened this page: only on a page the reading opened, and only
// while the page shows the reading's own capability or one of its alternatives.
void question_card(const app::AppState& app, const app::CapabilityPage& page, const app::Palette& palette,
                   PageRequests& requests) {
    if (!app.reading) return;
    const compute::QuestionReading& reading = *app.reading;
    const std::string_view model = page.model->id;
    if (app.reading_page != app::CapabilityRef{std::string(model), page.key}) return;
    const bool own = reading.hit.names(model, page.key);
    const bool alternative = std::ranges::any_of(
        reading.alternatives, [&](const compute::SearchHit& hit) { return hit.names(model, page.key); });
    if (!own && !alternative) return;
    card(palette, [&] {
        requests.reading = reading_panel(reading, model, page.key, page.title, app.ask, own, palette);
    });
}

void draw_cards(const app::AppState& app, app::CapabilityPage& page, const app::Palette& palette,
                const std::optional<std::string>& focus_input, PageRequests& requests) {
    question_card(app, page, palette, requests);
    card(palette, [&] { capability_header(page, palette); });
    card(palette, [&] { procedure_form(page, palette, focus_input, requests.form); });
    if (page.result) {
        card(palette, [&] { answer_view(*page.result, palette); });
        explanation_card(*page.result, palette);
    }
    figures_section(page, palette);
}

// The worked example's texts and target back in the form.
void restore_example(compute::CapabilityForm& form) {
    for (compute::FormField& field : form.fields) {
        field.value_entry = field.example_value;
        field.unit_entry = field.example_unit;
    }
    form.target = form.example_target;
}

// Acting may replace the page, so each action finds the page shown at that moment.
void act(app::AppState& app, const PageRequests& requests) {
    if (requests.form.restore) {
        auto* shown = std::get_if<std::unique_ptr<app::CapabilityPage>>(&app.page);
        if (shown) restore_example((*shown)->request);
    }
    if (requests.form.compute || requests.form.restore) app::start_computation(app);
    if (requests.reading) app::open_capability(app, requests.reading->first, requests.reading->second);
}

}  // namespace

void capability_page(app::AppState& app, const app::Palette& palette) {
    auto* shown = std::get_if<std::unique_ptr<app::CapabilityPage>>(&app.page);
    if (!shown) return;
    // The focus request lives for one frame: the form takes it now or never.
    const std::optional<std::string> focus_input = std::exchange(app.focus_input, std::nullopt);
    PageRequests requests;
    draw_cards(app, **shown, palette, focus_input, requests);
    act(app, requests);
}

}  // namespace torvik::views
