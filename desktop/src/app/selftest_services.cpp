/*
 * Connects the self-test's service table to the program's own data and bridges, and supplies a
 * formula check that typesets every model's formulas without a window. program_selftest_services
 * fills each service with a lambda or function pointer onto the family index, the descriptors and
 * the compute and question bridges. typeset_every_formula walks the model entries by position,
 * pairs each entry with the descriptor at the same index, and counts the results through
 * tally_formulas.
 */
#include "app/selftest_services.h"

#include <span>
#include <thread>
#include <variant>

#include "app/launch.h"
#include "compute/desktop_services.h"
#include "typeset/headless_fonts.h"
#include "typeset/paint_math.h"

namespace torvik::app {

selftest::FormulaTally typeset_every_formula() {
    // One windowless font context serves every formula and lives for the whole walk.
    const typeset::HeadlessFonts gui;
    const std::span<const valmora::ModelEntry> models = valmora::model_entries();
    selftest::FormulaTally tally;
    for (std::size_t index = 0; index < models.size(); ++index) {
        selftest::tally_formulas(tally, models[index].id, data::model_descriptor(index),
                                 [&](const selftest::FormulaTree& formula) -> std::optional<std::string> {
                                     auto checked = typeset::typeset_check(gui.fonts(), formula.tree, formula.size);
                                     // A typesetting failure becomes that formula's message;
                                     // success is reported as no message.
                                     if (auto* message = std::get_if<std::string>(&checked)) return std::move(*message);
                                     return std::nullopt;
                                 });
    }
    return tally;
}

selftest::SelftestServices program_selftest_services() {
    const std::span<const valmora::ModelEntry> models = valmora::model_entries();
    return {
        .title = window_title(),
        .version = std::string(application_version),
        .models = {models.begin(), models.end()},
        .index_entry = [](std::string_view model_id) { return data::find_index_model(data::family_index(), model_id); },
        .descriptor = [](std::size_t model_index) -> const data::ModelDescriptor& {
            return data::model_descriptor(model_index);
        },
        .capability_form = [](std::string_view key) { return compute::capability_form(key); },
        .run_computation = &compute::run_computation,
        .figures_for_result = &compute::figures_for_result,
        .read_question = [](std::string_view question) { return compute::read_question_in_words(question); },
        .typeset_formulas = &typeset_every_formula,
        .processor_count = [] { return std::thread::hardware_concurrency(); },
        .now = [] { return std::chrono::steady_clock::now(); },
    };
}

}  // namespace torvik::app
