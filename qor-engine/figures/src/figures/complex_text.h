#pragma once

// Complex numbers as answers hold them ({"re": x, "im": y}, or a plain real number) and as
// labels and captions write them ("1 - 2i").

#include <optional>
#include <string>

#include "json/json.h"

namespace qor::figures {

struct ComplexValue {
    double re = 0.0;
    double im = 0.0;
    friend bool operator==(const ComplexValue&, const ComplexValue&) = default;
};

// A finite JSON number x as (x, 0); an object whose "re" and "im" are finite numbers as
// (re, im); anything else none.
std::optional<ComplexValue> complex_from_json(const json::JsonValue& value);

// re to 4 significant digits when im is 0, else "{re} {+|-} {|im|}i".
std::string complex_text(double re, double im);

}  // namespace qor::figures
