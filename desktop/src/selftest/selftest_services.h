#pragma once

// Everything the self-test asks of the rest of the program, as one table: the program's own
// (wired by the shell, which owns the GUI toolkit the formulas are typeset with) or fakes in
// tests.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/capability_form.h"
#include "compute/compute_result.h"
#include "compute/question_bridge.h"
#include "compute/rendered_figure.h"
#include "data/family_index.h"
#include "data/model_descriptor.h"
#include "lib/model.h"
#include "pack/model_pack.h"
#include "selftest/elapsed.h"
#include "selftest/formula_tally.h"

namespace torvik::selftest {

struct SelftestServices {
    std::string title;    // "TORVIK Valmora"
    std::string version;  // "1.2.0"
    // The models checked, in order: a model's position here is its model index.
    std::vector<valmora::ModelEntry> models;
    // The model's family index entry; nullptr when the index has none.
    std::function<const data::IndexModel*(std::string_view model_id)> index_entry;
    // The model's descriptor, by model index.
    std::function<const data::ModelDescriptor&(std::size_t model_index)> descriptor;
    // A capability's worked example as a form; none when the model's data lacks the capability.
    std::function<std::optional<compute::CapabilityForm>(std::string_view key)> capability_form;
    std::function<compute::ComputeResult(const valmora::ModelEntry&, const compute::CapabilityForm&)> run_computation;
    using ModelAccessor = const qor::pack::ModelPack& (*)();
    std::function<std::vector<compute::RenderedFigure>(ModelAccessor, std::string_view request, bool dark, float scale)>
        figures_for_result;
    std::function<compute::QuestionOutcome(std::string_view question)> read_question;
    // Every formula of every model typeset, in a GUI context of its own.
    std::function<FormulaTally()> typeset_formulas;
    // The processors the system reports; 0 when it does not tell.
    std::function<unsigned()> processor_count;
    std::function<MonotonicTime()> now;
};

}  // namespace torvik::selftest
