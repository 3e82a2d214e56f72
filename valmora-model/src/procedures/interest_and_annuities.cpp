#include "procedures/interest_and_annuities.h"

namespace valmora {

std::span<const ProcedureRow> interest_and_annuities_rows() { return {}; }

}  // namespace valmora
