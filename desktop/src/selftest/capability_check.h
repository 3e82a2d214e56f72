#pragma once

// One capability's check: its worked example computed and, when solved, its figures drawn as
// the window draws them but in the light theme at scale 1.0; and what the check adds to the
// model's report.

#include <exception>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "compute/compute_result.h"
#include "compute/rendered_figure.h"
#include "lib/model.h"
#include "selftest/model_report.h"
#include "selftest/selftest_services.h"

namespace torvik::selftest {

inline constexpr float selftest_figure_scale = 1.0F;

// The model's data has no worked example for the capability.
struct NotInData {};

// The check threw; whatever it computed is dropped.
struct Crashed {
    std::exception_ptr error;
};

struct Computed {
    compute::ComputeResult result;
    std::vector<compute::RenderedFigure> figures;  // empty unless solved
};

using CapabilityOutcome = std::variant<NotInData, Crashed, Computed>;

// Never throws: an exception of any service is the outcome Crashed.
CapabilityOutcome check_capability(const SelftestServices& services, const valmora::ModelEntry& model,
                                   std::string_view key);

// Adds the outcome to the counts and lists of `report` (not to its capability count or times).
void record_outcome(ModelReport& report, const std::string& label, const CapabilityOutcome& outcome);

}  // namespace torvik::selftest
