#pragma once

#include <span>

#include "procedures/procedure_row.h"

namespace valmora {

// The rows of this group's procedures, for the dispatcher's table.
std::span<const ProcedureRow> growth_rows();

}  // namespace valmora
