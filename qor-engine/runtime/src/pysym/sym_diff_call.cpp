#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "num/big_integer.h"
#include "py/objects.h"
#include "pysym/sym_call.h"
#include "pysym/sym_call_parts.h"
#include "pysym/value_bridge.h"
#include "pysym/variables.h"
#include "sym/expr_diff.h"

namespace qor::pysym::detail {

namespace {

constexpr std::string_view needs_variable_message = "diff() needs a variable";
constexpr std::string_view count_limit_message = "diff() repeat count is limited to 1000";
constexpr std::string_view too_large_message = "diff() result is too large";

bool is_count(const py::PyValue& value) noexcept {
    return value.is(py::Kind::Int) || value.is(py::Kind::BigInt) || value.is(py::Kind::Float);
}

// A count is the number's value truncated toward zero; negative counts and nan mean none.
// Counts past the limit are refused before any work is done.
py::PyResult<std::uint64_t> read_count(const py::PyValue& value) {
    double number = 0.0;
    switch (value.kind()) {
        case py::Kind::Int: number = static_cast<double>(value.as_int()); break;
        // A big int lies beyond 64 bits: past the limit when positive, none when negative.
        case py::Kind::BigInt: number = value.as_big_int().sign() > 0 ? std::numeric_limits<double>::infinity() : 0.0; break;
        default: number = value.as_float(); break;
    }
    if (!(number > 0.0)) return std::uint64_t{0};
    const double truncated = std::trunc(number);
    if (truncated > static_cast<double>(max_diff_count)) return py::value_error(std::string(count_limit_message));
    return static_cast<std::uint64_t>(truncated);
}

// The number of nodes of x written out as a tree (a shared subtree counts each time it
// occurs), counted no further than `limit` + 1, so that the count costs at most that much
// even when sharing hides an exponential tree.
std::size_t tree_size_past(const sym::SymExpr& x, std::size_t limit) {
    std::size_t size = 0;
    std::vector<const sym::SymExpr*> pending = {&x};
    while (!pending.empty() && size <= limit) {
        const sym::SymExpr& node = *pending.back();
        pending.pop_back();
        ++size;
        switch (node.kind()) {
            case sym::ExprKind::Add:
            case sym::ExprKind::Mul:
                for (const sym::SymExpr& child : node.children()) pending.push_back(&child);
                break;
            case sym::ExprKind::Pow:
                pending.push_back(&node.base());
                pending.push_back(&node.exponent());
                break;
            case sym::ExprKind::Func: pending.push_back(&node.argument()); break;
            default: break;
        }
    }
    return size;
}

}  // namespace

py::PyResult<py::PyValue> call_diff(std::span<const py::PyValue> arguments) {
    sym::SymExpr expression = TRY(require_expr(arguments[0]));
    if (arguments.size() < 2) return py::type_error(std::string(needs_variable_message));
    // Every variable and count is read before any work, so a bad argument late in the list
    // costs nothing.
    struct Step {
        std::string variable;
        std::uint64_t count;
    };
    std::vector<Step> steps;
    std::size_t next = 1;
    while (next < arguments.size()) {
        std::string variable = TRY(value_to_variable_name(arguments[next]));
        ++next;
        std::uint64_t count = 1;
        if (next < arguments.size() && is_count(arguments[next])) {
            count = TRY(read_count(arguments[next]));
            ++next;
        }
        steps.push_back({std::move(variable), count});
    }
    // Repeated derivatives can grow without bound (each one of x**x is several times the
    // last), so one call forms at most max_diff_nodes nodes in all.
    std::size_t formed = 0;
    for (const Step& step : steps) {
        // Once the expression is 0 every further derivative is 0 too.
        for (std::uint64_t k = 0; k < step.count && !sym::is_exact_zero(expression); ++k) {
            expression = sym::expr_diff(expression, step.variable);
            formed += tree_size_past(expression, max_diff_nodes - formed);
            if (formed > max_diff_nodes) return py::value_error(std::string(too_large_message));
        }
    }
    return expr_value(std::move(expression));
}

}  // namespace qor::pysym::detail
