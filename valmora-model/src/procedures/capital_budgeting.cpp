#include "procedures/capital_budgeting.h"

namespace valmora {

std::span<const ProcedureRow> capital_budgeting_rows() { return {}; }

}  // namespace valmora
