#include "procedures/loans.h"

namespace valmora {

std::span<const ProcedureRow> loans_rows() { return {}; }

}  // namespace valmora
