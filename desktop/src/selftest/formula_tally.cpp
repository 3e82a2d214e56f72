/*
 * Counts one model's formulas into a shared tally. The capability keys are gathered from the
 * descriptor and sorted. Each capability's equation tree and each of its present condition trees
 * is passed to the handed-in typesetter. Each refusal becomes a failure text labelled "model/key".
 */
#include "selftest/formula_tally.h"

#include <algorithm>

#include "selftest/model_report.h"

namespace torvik::selftest {

void tally_formulas(FormulaTally& tally, std::string_view model_id, const data::ModelDescriptor& descriptor,
                    const TypesetTree& typeset) {
    std::vector<std::string_view> keys;
    keys.reserve(descriptor.caps.size());
    for (const auto& entry : descriptor.caps) keys.push_back(entry.first);
    std::ranges::sort(keys);  // byte order: strings compare their chars as unsigned
    for (const std::string_view key : keys) {
        const data::CapData& cap = *descriptor.find_cap(key);
        // A capability counts once as a formula whether it has a linear equation text, an equation
        // tree or both; only the tree is typeset.
        if (!cap.eq.empty() || cap.math) ++tally.formulas;
        if (cap.math) {
            if (std::optional<std::string> message = typeset({key, std::nullopt, *cap.math, equation_size})) {
                tally.failures.push_back(capability_label(model_id, key) + ": " + *message);
            } else {
                ++tally.typeset;
            }
        }
        // Conditions are counted in full, but only entries of cond_math that hold a tree are
        // typeset, so conditions can exceed conditions_with_typeset_math without any failure.
        tally.conditions += cap.conditions.size();
        for (std::size_t at = 0; at < cap.cond_math.size(); ++at) {
            if (!cap.cond_math[at]) continue;
            // The condition's position `at` goes with the tree, so the typesetter can tell which
            // condition of the capability it is laying out.
            if (std::optional<std::string> message = typeset({key, at, *cap.cond_math[at], condition_size})) {
                tally.failures.push_back(capability_label(model_id, key) + " (condition): " + *message);
            } else {
                ++tally.conditions_with_typeset_math;
            }
        }
    }
}

}  // namespace torvik::selftest
