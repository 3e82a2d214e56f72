/*
 * Checks one capability through the self-test services and folds the outcome into a model report.
 * check_capability maps a missing worked example to NotInData and any exception except a thread
 * cancellation to Crashed. Otherwise it returns the computation, with figures drawn only when
 * solved. record_outcome updates the report's counts and lists according to that variant.
 */
#include "selftest/capability_check.h"

#include <cxxabi.h>
#include <utility>

namespace torvik::selftest {

namespace {

// This is passed as figures_for_result's dark flag, so false draws the light theme.
constexpr bool light_theme = false;  // the dark flag

}  // namespace

CapabilityOutcome check_capability(const SelftestServices& services, const valmora::ModelEntry& model,
                                   std::string_view key) {
    try {
        const std::optional<compute::CapabilityForm> form = services.capability_form(key);
        if (!form) return NotInData{};
        Computed computed{services.run_computation(model, *form), {}};
        if (computed.result.solved) {
            computed.figures =
                services.figures_for_result(model.pack, computed.result.request, light_theme, selftest_figure_scale);
        }
        return computed;
    } catch (abi::__forced_unwind&) {
        throw;  // a cancelled thread must unwind to its end
    } catch (...) {
        return Crashed{std::current_exception()};
    }
}

void record_outcome(ModelReport& report, const std::string& label, const CapabilityOutcome& outcome) {
    if (std::holds_alternative<NotInData>(outcome)) {
        report.not_answered.push_back(label + ": not in the model's data");
        return;
    }
    if (std::holds_alternative<Crashed>(outcome)) {
        report.crashed.push_back(label);
        return;
    }
    const auto& [result, figures] = std::get<Computed>(outcome);
    if (result.solved) {
        ++report.solved;
        if (result.explanation) ++report.explained;
    } else {
        report.not_answered.push_back(label + ": " + result.outcome + " " + result.message);
    }
    // A capability counts as having figures even when some failed to draw. Each figure without a
    // raster is listed as label#slug.
    if (figures.empty()) return;
    ++report.capabilities_with_figures;
    for (const compute::RenderedFigure& figure : figures) {
        ++report.figures;
        if (!figure.raster) report.figures_not_drawn.push_back(label + "#" + figure.slug);
    }
}

}  // namespace torvik::selftest
