#pragma once

// Exact symbolic expressions: the node type, the canonical builders, the printer and the
// whole-tree operations.
#include "sym/builders.h"
#include "sym/expand.h"
#include "sym/expr_display.h"
#include "sym/expr_order.h"
#include "sym/powers.h"
#include "sym/subs.h"
#include "sym/sym_expr.h"
#include "sym/to_float.h"
