/*
 * Builds the fixed result shown when a computation throws: only outcome and message are set, and
 * solved stays false.
 */
#include "compute/compute_result.h"

namespace torvik::compute {

ComputeResult internal_error_result() {
    ComputeResult result;
    result.outcome = "INTERNAL_ERROR";
    result.message = "This computation stopped unexpectedly. Try other inputs.";
    return result;
}

}  // namespace torvik::compute
