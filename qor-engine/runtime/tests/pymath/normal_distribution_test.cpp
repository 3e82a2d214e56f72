#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "num/rational.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "pymath/normal_distribution.h"
#include "support/fixture.h"

namespace qor::py {
namespace {

std::string describe(const PyResult<PyValue>& result) {
    if (!result) return error_kind_debug(result.error());
    return std::string(type_name(result->kind())) + " " + value_repr(*result);
}

std::string quantile(const PyValue& p) { return describe(normal_inverse_cdf(p)); }

TEST(NormalInverseCdf, KnownQuantilesAndRange) {
    const std::string out_of_range = R"(Value("p must be in the range 0.0 < p < 1.0"))";
    const struct {
        PyValue p;
        std::string expected;
    } cases[] = {
        {PyValue::floating(0.5), "float 0.0"},
        // 1.959963984540054 is the true quantile's shortest text; AS 241 lands two units
        // in the last place below it, as Python's does.
        {PyValue::floating(0.975), "float 1.9599639845400536"},
        {PyValue::floating(0.025), "float -1.9599639845400538"},  // the doubles 0.025 and 0.975 are not symmetric about 0.5
        {make_fraction_value(num::Rational(num::BigInteger(1), num::BigInteger(4))), "float -0.6744897501960817"},
        {PyValue::floating(5e-324), "float -38.46740561714434"},
        {PyValue::floating(0.0), out_of_range},
        {PyValue::floating(1.0), out_of_range},
        {PyValue::integer(1), out_of_range},
        {PyValue::floating(-0.5), out_of_range},
        {PyValue::floating(std::numeric_limits<double>::infinity()), out_of_range},
        {PyValue::floating(std::numeric_limits<double>::quiet_NaN()), "float nan"},
        {make_str("0.5"), R"(Type("a number is required"))"},
    };
    for (const auto& c : cases) EXPECT_EQ(quantile(c.p), c.expected) << value_repr(c.p);
    const double at_975 = normal_inverse_cdf(PyValue::floating(0.975))->as_float();
    EXPECT_NEAR(at_975, 1.959963984540054, 3 * (std::nextafter(at_975, 2.0) - at_975));
}

// statistics.NormalDist().inv_cdf over all three regions of the approximation, the
// boundaries between them, subnormal p and p just below 1 (scripts/fixtures/gen_math.py).
TEST(NormalInverseCdf, MatchesPython) {
    testing::check_fixture("normal_inv_cdf.txt", 2, 2500, [](const auto& row) {
        return testing::to_bits(normal_inverse_cdf(PyValue::floating(testing::from_bits(row[0])))->as_float());
    });
}

}  // namespace
}  // namespace qor::py
