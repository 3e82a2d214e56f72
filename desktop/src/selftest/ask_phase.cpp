/*
 * Counts, over every model and every capability whose descriptor gives a question, how that
 * question is read back. It can be read as this very capability, or only find it among the
 * reading's alternatives. An outcome that is not a QuestionReading counts only as a question
 * asked.
 */
#include "selftest/ask_phase.h"

#include <algorithm>
#include <variant>

namespace torvik::selftest {

AskCounts ask_phase(const SelftestServices& services) {
    AskCounts counts;
    for (std::size_t index = 0; index < services.models.size(); ++index) {
        const std::string_view model_id = services.models[index].id;
        for (const auto& [key, cap] : services.descriptor(index).caps) {
            if (cap.question.empty()) continue;
            ++counts.example_questions;
            const compute::QuestionOutcome outcome = services.read_question(cap.question);
            const auto* reading = std::get_if<compute::QuestionReading>(&outcome);
            if (!reading) continue;
            const bool own = reading->hit.names(model_id, key);
            if (own) ++counts.read_as_own_capability;
            // Own hits count here too, so own_in_top6 is never below read_as_own_capability.
            if (own || std::ranges::any_of(reading->alternatives, [&](const compute::SearchHit& alternative) {
                    return alternative.names(model_id, key);
                })) {
                ++counts.own_in_top6;
            }
        }
    }
    return counts;
}

}  // namespace torvik::selftest
