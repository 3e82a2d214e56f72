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
    for (const Step& step : steps) {
        // Once the expression is 0 every further derivative is 0 too.
        for (std::uint64_t k = 0; k < step.count && !sym::is_exact_zero(expression); ++k) {
            expression = sym::expr_diff(expression, step.variable);
        }
    }
    return expr_value(std::move(expression));
}

}  // namespace qor::pysym::detail
