/*
 * Fixture procedure that solves a x^2 + b x + c = 0 with the quadratic formula. It returns both
 * roots as objects with re and im parts, plus the larger of their moduli. A negative discriminant
 * gives a complex conjugate pair, and a zero leading coefficient is refused with a message.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/testing/diagram_fixtures.h"
#include "figures/testing/fixture_pack.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "quadratic_roots", "name": "Roots of a quadratic", "method": "x = (-b +- sqrt(b^2 - 4ac)) / 2a",
     "primary": "root_1", "native": true,
     "inputs": [
       {"symbol": "a", "kind": "number", "meaning": "coefficient of x squared", "type": "number"},
       {"symbol": "b", "kind": "number", "meaning": "coefficient of x", "type": "number"},
       {"symbol": "c", "kind": "number", "meaning": "constant term", "type": "number"}
     ],
     "outputs": [{"symbol": "root_1", "kind": "number", "meaning": "root with the positive square root"},
                 {"symbol": "root_2", "kind": "number", "meaning": "root with the negative square root"},
                 {"symbol": "radius", "kind": "number", "meaning": "largest root modulus (radius)"}]})json";

// Builds a {re, im} object; when fixture_number gives none for either part, there is no object and
// the caller gives no answer.
std::optional<json::JsonValue> complex_json(double re, double im) {
    std::optional<json::JsonValue> re_value = fixture_number(re);
    std::optional<json::JsonValue> im_value = fixture_number(im);
    if (!re_value || !im_value) return std::nullopt;
    json::JsonValue value = json::JsonValue::object();
    value.set("re", std::move(*re_value));
    value.set("im", std::move(*im_value));
    return value;
}

engine::ProcedureOutcome quadratic_roots(const engine::CoercedInputs& inputs) {
    const double a = inputs.at("a").as_number();
    const double b = inputs.at("b").as_number();
    const double c = inputs.at("c").as_number();
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    if (a == 0.0) return engine::ProcedureOutcome::message("a must not be 0");
    const double discriminant = b * b - 4.0 * a * c;
    // The square root of the absolute discriminant serves both cases. It is the real offset from
    // the centre when the discriminant is non-negative and the imaginary part otherwise. Its sign
    // follows the sign of a because of the division by 2a.
    const double root = std::sqrt(std::fabs(discriminant)) / (2.0 * a);
    const double centre = -b / (2.0 * a);
    const bool real = discriminant >= 0.0;
    const double re_1 = real ? centre + root : centre;
    const double re_2 = real ? centre - root : centre;
    const double im = real ? 0.0 : root;
    std::optional<json::JsonValue> first = complex_json(re_1, im);
    std::optional<json::JsonValue> second = complex_json(re_2, -im);
    // Example: a = 1, b = 0, c = 1 gives discriminant -4, root 1 and centre 0, so the roots are 0
    // + 1i and 0 - 1i and the radius is hypot(0, 1) = 1. For real roots im is 0, so the radius is
    // the larger absolute root.
    std::optional<json::JsonValue> radius = fixture_number(std::max(std::hypot(re_1, im), std::hypot(re_2, im)));
    if (!first || !second || !radius) return engine::ProcedureOutcome::no_answer();
    std::vector<engine::OutputPair> outputs;
    outputs.emplace_back("root_1", std::move(*first));
    outputs.emplace_back("root_2", std::move(*second));
    outputs.emplace_back("radius", std::move(*radius));
    return fixture_outputs(std::move(outputs));
}

}  // namespace

FixtureProcedure quadratic_roots_procedure() { return {quadratic_roots_key, record, quadratic_roots}; }

}  // namespace qor::figures::testing
