#include "procedures/growth.h"

namespace valmora {

std::span<const ProcedureRow> growth_rows() { return {}; }

}  // namespace valmora
