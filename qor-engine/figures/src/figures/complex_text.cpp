/*
 * Reads complex answers from JSON and writes them as text. complex_from_json takes a plain finite
 * number as a real value, or an object whose "re" and "im" are both finite. complex_text prints
 * each part to 4 significant digits.
 */
#include "figures/complex_text.h"

#include <cmath>

#include "figures/outputs.h"
#include "json/map_find.h"
#include "num/float_text.h"

namespace qor::figures {
namespace {

std::optional<double> finite_member(const json::JsonValue& object, std::string_view key) {
    const std::optional<std::size_t> position = json::json_map_find(object, key);
    if (!position) return std::nullopt;
    return finite_json_number(object.members()[*position].second);
}

}  // namespace

std::optional<ComplexValue> complex_from_json(const json::JsonValue& value) {
    // A plain number is tried first, so an object is examined only when the value is not a finite
    // number.
    if (const std::optional<double> real = finite_json_number(value)) return ComplexValue{*real, 0.0};
    if (!value.is_object()) return std::nullopt;
    const std::optional<double> re = finite_member(value, "re");
    const std::optional<double> im = finite_member(value, "im");
    if (!re || !im) return std::nullopt;
    return ComplexValue{*re, *im};
}

std::string complex_text(double re, double im) {
    std::string text = num::format_significant(re, 4);
    if (im == 0.0) return text;
    // The sign goes into the separator and the magnitude after it: re 1 with im -2 gives "1 - 2i".
    text += im < 0.0 ? " - " : " + ";
    text += num::format_significant(std::fabs(im), 4);
    text += 'i';
    return text;
}

}  // namespace qor::figures
