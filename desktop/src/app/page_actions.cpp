/*
 * Opens capability pages in the application state and starts their computations on detached worker
 * threads. resolve_capability builds a fresh CapabilityPage from the compute bridge's form for the
 * key and from the model descriptor, and it replaces whatever page was shown. start_computation
 * numbers each job from app.job and hands a ComputeJob to app.start_job. On top of this,
 * ask_question reads the Ask box into app.reading, and open_capability copies the reading's input
 * values into the new page's form, then either computes at once or moves focus to the input still
 * needed. The two starter factories return callables that run each job on a detached thread.
 */
#include "app/page_actions.h"

#include <algorithm>
#include <utility>

#include "compute/question_bridge.h"
#include "data/family_index.h"
#include "data/model_descriptor.h"
#include "platform/spawn_thread.h"
#include "text/utf8.h"
#include "workers/jobs.h"

namespace torvik::app {

namespace {

// The page's title when the descriptor has no entry for the key: the key, spaced.
std::string spaced_key(std::string_view key) {
    // Only underscores change and case is kept, so "heat_flux" becomes "heat flux".
    std::string title(key);
    std::ranges::replace(title, '_', ' ');
    return title;
}

// The first topic of the model's index entry that lists the key; empty when none does.
std::string topic_of(std::string_view model, std::string_view key) {
    // An unknown model gives an empty topic, as does a key listed under no topic; a key listed
    // under several topics takes the first in index order.
    const data::IndexModel* entry = data::find_index_model(data::family_index(), model);
    if (!entry) return {};
    for (const data::IndexTopic& topic : entry->topics) {
        for (const data::IndexCapability& capability : topic.caps) {
            if (capability.key == key) return topic.name;
        }
    }
    return {};
}

}  // namespace

JobStarter compute_thread_starter() {
    return [](workers::ComputeJob job) {
        // The job is moved into the thread's closure, and the starter returns spawn_detached's
        // result unchanged.
        return platform::spawn_detached([job = std::move(job)]() mutable { workers::compute_job(std::move(job)); });
    };
}

RenderStarter render_thread_starter() {
    return [](workers::RenderJob job) {
        return platform::spawn_detached([job = std::move(job)]() mutable { workers::render_job(std::move(job)); });
    };
}

void resolve_capability(AppState& app, std::string_view model, std::string_view key, bool prefill) {
    // Only the program's own model is served. Any other model id, and any key the compute bridge
    // has no form for, return before the shown page is touched.
    if (model != valmora::model_entry.id) return;
    std::optional<compute::CapabilityForm> form = compute::capability_form(key);
    if (!form) return;

    auto page = std::make_unique<CapabilityPage>();
    page->key = std::string(key);
    // A key that the descriptor at index 0 lacks leaves `cap` null, and the title falls back to
    // the spaced key.
    page->cap = data::model_descriptor(0).find_cap(key);
    page->title = page->cap ? page->cap->name : spaced_key(key);
    page->topic = topic_of(model, key);
    page->request = std::move(*form);
    page->model = &valmora::model_entry;
    // The page keeps the theme that was current when it was opened.
    page->figures_dark = app.dark;
    app.page = std::move(page);

    app.reveal_capability = CapabilityRef{std::string(valmora::model_entry.id), std::string(key)};
    // Any reading page reference is cleared, so a page opened directly is not tied to the reading;
    // open_capability sets the reference again after this call.
    app.reading_page.reset();
    app.scroll_to_top = true;
    // With `prefill` false nothing is computed, and the form holds whatever capability_form
    // returned.
    if (prefill) start_computation(app);
}

void start_computation(AppState& app) {
    auto* shown = std::get_if<std::unique_ptr<CapabilityPage>>(&app.page);
    if (!shown) return;
    CapabilityPage& page = **shown;
    // app.job is incremented before use, so the first job is 1 and each computation gets a larger
    // number than any before it; the page records the number it expects.
    const std::uint64_t job = ++app.job;
    page.job = job;
    page.computing = true;
    // The job takes the results channel, the page's request and model, the repaint callback, the
    // job number and the theme.
    workers::ComputeJob work{app.results_tx, page.request, page.model, app.repaint, job, app.dark};
    if (!app.start_job(std::move(work))) {
        // A worker that cannot start would leave the page busy for good, with the Compute
        // button disabled: it gets the answer of a computation that stopped instead.
        page.computing = false;
        page.result = compute::internal_error_result();
        // Clearing the request text and the figures keeps an earlier answer's extras from showing
        // beside the error.
        page.request_text.reset();
        page.figures.clear();
    }
}

namespace {

// The value text the reading gave for input `name`; none when it gave none.
const compute::ReadInput* read_input(const compute::QuestionReading& reading, std::string_view name) {
    // The search projects on ReadInput::name, so the first input with that name wins.
    const auto found = std::ranges::find(reading.inputs, name, &compute::ReadInput::name);
    return found == reading.inputs.end() ? nullptr : &*found;
}

// A base unit of "1" counts as having no unit, so the reading's unit is not copied into such a
// field.
bool has_unit(const compute::FormField& field) { return !field.base_unit.empty() && field.base_unit != "1"; }

bool blank(std::string_view text) { return qor::text::trim_white_space(text).empty(); }

}  // namespace

void open_capability(AppState& app, std::string_view model, std::string_view key) {
    // Without a reading, the page opens with its worked example and is computed at once.
    if (!app.reading) {
        resolve_capability(app, model, key, true);
        return;
    }
    // A copy: opening the page may replace what the application holds.
    const compute::QuestionReading reading = *app.reading;
    // `own` records whether the reading's hit names this model and key, rather than some other
    // capability opened while a reading stands.
    const bool own = reading.hit.names(model, key);
    resolve_capability(app, model, key, false);
    app.reading_page = CapabilityRef{std::string(model), std::string(key)};
    auto* shown = std::get_if<std::unique_ptr<CapabilityPage>>(&app.page);
    if (!shown) return;
    compute::CapabilityForm& form = (*shown)->request;

    // The reading's target is taken only when the form lets the target be chosen and has a field
    // of that name.
    if (form.choose_target && reading.target &&
        std::ranges::any_of(form.fields, [&](const compute::FormField& field) { return field.name == *reading.target; })) {
        form.target = reading.target;
    }
    // The target field is the output, so it is neither filled nor checked as required.
    const auto takes_part = [&](const compute::FormField& field) { return !form.target || field.name != *form.target; };

    // For a capability the question did not name, a reading that gives no value for any
    // participating field leaves the worked example as it is and computes it.
    if (!own) {
        const bool any_given = std::ranges::any_of(form.fields, [&](const compute::FormField& field) {
            return takes_part(field) && read_input(reading, field.name) != nullptr;
        });
        if (!any_given) {
            start_computation(app);
            return;
        }
    }
    // Every participating field takes the reading's value, or is emptied when the reading gave
    // none. The unit is copied only into fields that have a unit; an emptied field keeps the unit
    // it had.
    for (compute::FormField& field : form.fields) {
        if (!takes_part(field)) continue;
        if (const compute::ReadInput* given = read_input(reading, field.name)) {
            field.value_entry = given->value;
            if (has_unit(field)) field.unit_entry = given->unit;
        } else {
            field.value_entry.clear();
        }
    }
    const auto missing = std::ranges::find_if(form.fields, [&](const compute::FormField& field) {
        return takes_part(field) && field.required && blank(field.value_entry);
    });
    // For the question's own capability, the reading's `answered` flag decides. For any other
    // capability, computing waits until every required participating field is non-blank. For
    // example, with required fields a and b and a reading that gave only a, `missing` points at b,
    // nothing is computed, and focus goes to b.
    const bool compute_now = own ? reading.answered : missing == form.fields.end();
    if (compute_now) {
        start_computation(app);
        return;
    }
    // Focus goes first to the first input the reading says it needs, then to the first missing
    // required field; otherwise any earlier focus request is dropped.
    if (own && !reading.needs.empty()) {
        app.focus_input = reading.needs.front();
    } else if (missing != form.fields.end()) {
        app.focus_input = missing->name;
    } else {
        app.focus_input.reset();
    }
}

void ask_question(AppState& app) {
    // A blank or white-space-only question does nothing, and the previous reading and message stay
    // in place.
    const std::string_view question = qor::text::trim_white_space(app.ask);
    if (question.empty()) return;
    compute::QuestionOutcome outcome = compute::read_question_in_words(question);
    if (auto* reading = std::get_if<compute::QuestionReading>(&outcome)) {
        app.not_read.reset();
        app.reading = std::move(*reading);
        // The hit is copied because open_capability receives string views into it and must not see
        // them change while it works.
        const compute::SearchHit hit = app.reading->hit;
        open_capability(app, hit.model, hit.key);
    } else {
        app.reading.reset();
        // A question that could not be read drops the reading and keeps the reason in not_read;
        // the shown page is left as it was.
        app.not_read = std::move(std::get<compute::QuestionNotRead>(outcome));
    }
}

}  // namespace torvik::app
