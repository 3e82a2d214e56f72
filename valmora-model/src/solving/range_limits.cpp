#include "solving/range_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/answer.h"
#include "pymath/math_module.h"

namespace valmora {

std::string beyond_largest_sentence(const RangeLimit& limit) {
    std::string sentence = "with these inputs, " + std::string(limit.quantity) + " comes out " +
                           std::string(qor::engine::beyond_the_doubles);
    if (!limit.cause.empty()) sentence += ": " + std::string(limit.cause);
    return sentence;
}

qor::py::Failure beyond_largest(const RangeLimit& limit) { return qor::py::value_error(beyond_largest_sentence(limit)); }

qor::py::PyResult<qor::py::PyValue> within_doubles(std::string_view quantity,
                                                   qor::py::PyResult<qor::py::PyValue> value) {
    if (value && past_largest(*value)) return beyond_largest({quantity});
    return value;
}

qor::py::Failure vanished(std::string_view quantity, double decade, std::string_view consequence) {
    // An order of magnitude the sentence cannot write is left out rather than made up.
    const bool writable = std::isfinite(decade) && std::fabs(decade) < 1e15;
    const std::string magnitude =
        writable ? " at about 1e" + std::to_string(static_cast<long long>(std::floor(decade))) + "," : "";
    std::string sentence = "with these inputs, " + std::string(quantity) + " comes out" + magnitude + " " +
                           std::string(qor::engine::below_the_doubles);
    if (!consequence.empty()) sentence += ", and " + std::string(consequence);
    return qor::py::value_error(std::move(sentence));
}

bool lost_digits_below_normal(double product, double a, double b) {
    // Below the smallest normal double a product keeps its value only where all its digits
    // fit there: the mantissas' product is exact when its rounding error is 0, and it keeps
    // its digits down there when scaling it back up gives it again.
    int ea = 0;
    int eb = 0;
    const double ma = std::frexp(a, &ea);
    const double mb = std::frexp(b, &eb);
    const double high = ma * mb;
    return std::fma(ma, mb, -high) != 0.0 || std::ldexp(product, -(ea + eb)) != high;
}

qor::py::PyResult<bool> step_left_the_doubles(const qor::py::PyResult<qor::py::PyValue>& step) {
    if (overflowed(step)) return true;
    if (!step) return std::unexpected(step.error());
    return !TRY(qor::py::math_isfinite(*step)) || below_normal(*step);
}

qor::py::PyResult<std::optional<qor::py::PyValue>> sum_within_doubles(std::span<const double> terms) {
    qor::py::PyResult<qor::py::PyValue> sum = qor::py::math_fsum(terms);
    if (overflowed(sum)) return std::nullopt;
    return std::optional{TRY(std::move(sum))};
}

double decade_of_sum(std::span<const double> decades) {
    const double largest = decades.empty() ? -std::numeric_limits<double>::infinity() : std::ranges::max(decades);
    if (!std::isfinite(largest)) return largest;
    double scaled = 0.0;
    for (const double decade : decades) scaled += std::pow(10.0, decade - largest);
    return largest + std::log10(scaled);
}

}  // namespace valmora
