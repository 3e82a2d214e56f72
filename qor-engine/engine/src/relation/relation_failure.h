#pragma once

// The outcome of solving a relation for one unknown: a value with a bound on its absolute
// error, or the reason why no single admissible value exists.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace qor::relation {

struct RelationFailure {
    enum class Kind : std::uint8_t {
        InputViolatesSign,    // a given or defaulted value breaks its own symbol's sign (`value`)
        ImpossibleValues,     // every candidate broke the unknown's sign (`values`, in the order found)
        NoRealValue,          // no real candidate survived
        SeveralValues,        // two or more distinct admissible values (`values`, in the order found)
        OutOfRange,           // beyond double range; `magnitude` is the decimal logarithm
        Unreliable,           // no digit of the value can be trusted
        ImpossibleAtExtreme,  // beyond double range with a forbidden `sign` (+1 or -1), at `magnitude`
    };

    Kind kind = Kind::NoRealValue;
    std::string name;  // the symbol the failure concerns
    double value = 0.0;
    std::vector<double> values;
    double sign = 0.0;
    double magnitude = 0.0;
};

struct RelationValue {
    double value = 0.0;
    double error = 0.0;  // absolute error bound; +infinity when unknown
};

using RelationSolution = std::expected<RelationValue, RelationFailure>;

}  // namespace qor::relation
