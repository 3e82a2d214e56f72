/*
 * Checks payment_periods, which multiplies a term in years by the payments per year and gives the
 * count of periods as an Int, or a Value error whose message begins with whatever name the caller
 * passes for the term. Products within a small tolerance of a whole number are accepted as that
 * number; others are refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "procedures/kernels/payment_periods.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// Worked counts: 10.25 x 4 = 41 and 0.5 x 2 = 1 are whole. 10.0000000001 x 2 and 30.0000000001 x
// 12 sit just off 20 and 360 and are still taken as those counts.
TEST(PaymentPeriods, WholeCounts) {
    const std::tuple<double, std::int64_t, std::int64_t> cases[] = {
        {10, 2, 20},   {10.25, 4, 41}, {1000, 12, 12000}, {10.0000000001, 2, 20},
        {30.0000000001, 12, 360},     {0.0833333333, 12, 1}, {1000, 365, 365000}, {0.5, 2, 1},
    };
    for (const auto& [years, per_year, expected] : cases) {
        const auto n = payment_periods(F(years), I(per_year), "years");
        ASSERT_TRUE(n) << years << " x " << per_year;
        ASSERT_TRUE(n->is(qor::py::Kind::Int));
        EXPECT_EQ(n->as_int(), expected) << years << " x " << per_year;
    }
}

// The term is passed as "maturity" so that every expected message shows the caller's name, not a
// fixed "years". Each message is that name followed by one of two phrases.
TEST(PaymentPeriods, RefusalsNameTheTerm) {
    const char* not_whole = " times the number of payments per year must be a whole number of periods (at least 1)";
    // 10.25 x 2 = 20.5 is not whole. 1e-10 x 1 lies within the tolerance of a whole number, but
    // that number is 0, so it fails the at-least-1 part. A NaN term gets the at-most-1000 phrase.
    const std::tuple<double, std::int64_t, const char*> cases[] = {
        {10.25, 2, not_whole}, {0.25, 1, not_whole},   {1e-10, 1, not_whole},  // whole, but rounds to 0
        {2.55, 12, not_whole}, {0.05, 12, not_whole},  {1000.5, 12, " must be at most 1000"},
        {1001, 1, " must be at most 1000"},             {nan, 12, " must be at most 1000"},
    };
    for (const auto& [years, per_year, phrase] : cases) {
        const auto n = payment_periods(F(years), I(per_year), "maturity");
        ASSERT_FALSE(n) << years << " x " << per_year;
        EXPECT_EQ(n.error().kind, ErrorKind::Value);
        EXPECT_EQ(n.error().message, std::string("maturity") + phrase);
    }
}

}  // namespace
}  // namespace valmora
