#include "procedures/dispatch.h"

namespace valmora {

// The rows of the model's procedures, in key order. They arrive with the procedures.
std::span<const ProcedureRow> procedure_table() { return {}; }

}  // namespace valmora
