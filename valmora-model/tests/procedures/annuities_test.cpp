/*
 * Tests eight annuity procedures, from the present and future values of level payments to the rate
 * and the count of periods that solve them, through the shared helpers of procedure_tests. Fixed
 * tables check solved values against expected numbers. A second test builds its expected values at
 * high precision from the closed formulas near a zero rate. Round trips check that the rate and
 * sinking fund answers undo the value procedures. Further tables check refusal messages and their
 * order, refusals by the solvers called directly, outcomes at the edges of the double range, the
 * work limit and the documented forms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "procedures/kernels/annuity_factors.h"
#include "support/high_precision.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using qor::py::make_str;

// Each case names a procedure, its inputs and the outputs it expects. A case that leaves out
// "timing" expects the same answer as "ordinary": the sinking fund pair with and without it both
// expect 1846.2711349303381.
TEST(Annuities, SolvedValues) {
    // Worked numbers: the due present value 810.782 is the ordinary 772.173 times 1.05, and the
    // due future value 1320.679 is 1257.789 times 1.05. A sinking fund of 10000 at 4% over 5
    // periods pays 10000 × 0.04 / (1.04^5 − 1) = 400 / 0.21665 ≈ 1846.27, and paying it due
    // divides that by 1.04 to give 1775.26. At −50% the same form gives 10000 × −0.5 / (0.03125 −
    // 1) ≈ 5161.29. At −99% over 100000 periods the power vanishes and leaves 9900.
    const ValueCase cases[] = {
        {"present_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10)},
         {{"present_value", 772.1734929184818}}},
        {"present_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10), text("timing", "due")},
         {{"present_value", 810.7821675644059}}},
        {"present_value_annuity", {num("payment", 100), num("rate", 0), num("periods", 10)}, {{"present_value", 1000}}},
        // So small a rate leaves 1 + rate at 1: the annuity is worth its payments, not 0.
        {"present_value_annuity", {num("payment", 100), num("rate", 1e-20), num("periods", 10)}, {{"present_value", 1000}}},
        // A rate that barely moves 1 + rate: the payments keep their worth, where the closed
        // form's cancellation made them about 1110.22.
        {"present_value_annuity", {num("payment", 100), num("rate", 1e-15), num("periods", 10)}, {{"present_value", 1000.0}}},
        {"present_value_annuity", {num("payment", -100), num("rate", 0.05), num("periods", 10)},
         {{"present_value", -772.1734929184818}}},
        {"present_value_annuity", {num("payment", 0), num("rate", 0.05), num("periods", 10)}, {{"present_value", 0}}},
        {"present_value_annuity", {num("payment", 100), num("rate", 0.99), num("periods", 100000)},
         {{"present_value", 101.01010101010101}}},

        {"future_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10)}, {{"future_value", 1257.789253554884}}},
        {"future_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10), text("timing", "due")},
         {{"future_value", 1320.6787162326282}}},
        {"future_value_annuity", {num("payment", 100), num("rate", 0), num("periods", 10)}, {{"future_value", 1000}}, true},
        {"future_value_annuity", {num("payment", 100), num("rate", 1e-20), num("periods", 10), text("timing", "due")},
         {{"future_value", 1000}}, true},
        {"future_value_annuity", {num("payment", 100), num("rate", -0.99), num("periods", 100000)},
         {{"future_value", 101.01010101010101}}},
        {"future_value_annuity", {num("payment", -100), num("rate", 0.05), num("periods", 10)}, {{"future_value", -1257.789253554884}}},

        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 5)}, {{"payment", 1846.2711349303381}}},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 5), text("timing", "ordinary")},
         {{"payment", 1846.2711349303381}}},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 5), text("timing", "due")},
         {{"payment", 1775.2607066637868}}},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0), num("periods", 5)}, {{"payment", 2000}}},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0), num("periods", 5), text("timing", "due")},
         {{"payment", 2000}}},
        {"sinking_fund", {num("future_value", 10000), num("rate", -0.5), num("periods", 5)}, {{"payment", 5161.290322580645}}},
        {"sinking_fund", {num("future_value", 10000), num("rate", -0.99), num("periods", 100000)}, {{"payment", 9900}}},

        {"annuity_rate", {num("present_value", 1000), num("payment", 263.8), num("periods", 4)}, {{"rate", 0.021844019077514466}}},
        {"annuity_rate", {num("present_value", 1000), num("payment", 263.8), num("periods", 4), text("timing", "due")},
         {{"rate", 0.03704083696593806}}},
        {"annuity_rate", {num("present_value", 1000), num("payment", 1000), num("periods", 2)}, {{"rate", 0.6180339887498949}}},
        {"annuity_rate", {num("present_value", 1000), num("payment", 1), num("periods", 100000)}, {{"rate", 0.001}}},
        // No interest at all: the gap at the first midpoint 0.0 is exactly 0, which moves the
        // upper end; the search then settles where the computed present value crosses, a
        // hair below zero. Near zero the present value keeps all its digits, so that hair is
        // within a few doubles of 0 (the closed form alone settled at -2.757e-10).
        {"annuity_rate", {num("present_value", 1000), num("payment", 250), num("periods", 4)}, {{"rate", -3.9252311467094373e-17}}},
        {"annuity_rate", {num("present_value", 1000), num("payment", 500), num("periods", 2), text("timing", "due")},
         {{"rate", -7.8504622934188746e-17}}},

        {"growing_annuity", {num("first_payment", 1), num("rate", 0.08), num("growth", 0.03), num("periods", 10)},
         {{"present_value", 7.550133691149121}, {"future_value", 16.300172358573302}}},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.08), num("growth", 0.03), num("periods", 10)},
         {{"present_value", 7550.133691149122}, {"future_value", 16300.172358573303}}},
        {"growing_annuity", {num("first_payment", -1000), num("rate", 0.08), num("growth", 0.03), num("periods", 10)},
         {{"present_value", -7550.133691149122}, {"future_value", -16300.172358573303}}},
        // Equal rates, and rates within 1e-15 of each other, take n C / (1 + r).
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.05), num("growth", 0.05), num("periods", 10)},
         {{"present_value", 9523.809523809523}, {"future_value", 15513.28215978516}}},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.05), num("growth", 0.05 + 5e-16), num("periods", 10)},
         {{"present_value", 9523.809523809523}, {"future_value", 15513.28215978516}}},
        {"growing_annuity", {num("first_payment", 1000), num("rate", -0.5), num("growth", 0.5), num("periods", 10)},
         {{"present_value", 59048000.0}, {"future_value", 57664.0625}}},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.9), num("growth", 0), num("periods", 1000)},
         {{"present_value", 1111.111111111111}, {"future_value", 6.30025957990293e+281}}},

        {"perpetuity", {num("payment", 100), num("rate", 0.05)}, {{"present_value", 2000}}},
        {"perpetuity", {num("payment", 100), num("rate", 0.05), text("timing", "due")}, {{"present_value", 2100}}},
        {"perpetuity", {num("payment", 100), num("rate", 0.9999999999999999), text("timing", "due")},
         {{"present_value", 200.00000000000003}}},

        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0.08), num("growth", 0.03)}, {{"present_value", 2000}}, true},
        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0.9999999999999999), num("growth", -0.9999999999999999)},
         {{"present_value", 50.00000000000001}}},

        {"number_of_periods", {num("present_value", 10000), num("payment", 500), num("rate", 0.01)},
         {{"periods", 22.425741878036437}}},
        {"number_of_periods", {num("present_value", 10000), num("payment", 500), num("rate", 0.01), text("timing", "due")},
         {{"periods", 22.177288918846447}}},
        // Exactly the interest, but paid a period early: it covers the interest and more.
        {"number_of_periods", {num("present_value", 10000), num("payment", 100), num("rate", 0.01), text("timing", "due")},
         {{"periods", 463.8157851175218}}},
        {"number_of_periods", {num("present_value", 1e308), num("payment", 1e308), num("rate", 0.99)},
         {{"periods", 6.69225167104569}}},
    };
    // More traced values from the table. Present value 1000 against two payments of 1000 solves
    // 1/(1+r) + 1/(1+r)² = 1, whose root 0.618 is the golden ratio less 1. A growing annuity at
    // −50% with 50% growth has ratio 1.5/0.5 = 3, so its present value is 1000 × (3^10 − 1) =
    // 59048000, and that times 0.5^10 gives 57664.0625. number_of_periods gives −ln(1 − 10000 ×
    // 0.01 / 500) / ln 1.01 = −ln 0.8 / ln 1.01 ≈ 22.43.
    for (const ValueCase& c : cases) expect_solved_values(c);
}

// The answers of related procedures undo each other: the rate found for an annuity values
// the payments at the present value it was given, and the future value of an annuity calls
// for the same payment from a sinking fund.
// Near a zero rate 1 + rate keeps few of the rate's digits, and the factors of level and
// growing payments are differences of nearly equal numbers. Each answer agrees with the
// formula worked at 200 bits on the same inputs, over 1, 12 and 360 periods; a growth takes
// each rate less 1e-14, 1e-10 and 1e-6, or none at all.
TEST(Annuities, AgreesWithAHighPrecisionReferenceNearZero) {
    // The positive rates run from 1e-15, where 1 + rate in doubles keeps almost none of the rate's
    // digits, up to 1e-6. The value −1e-9 approaches zero from below.
    const double rates[] = {1e-15, 1e-12, 1e-9, 1e-6, -1e-9};
    // Each gap is subtracted from the rate to make a growth just below it. This keeps rate −
    // growth tiny, so the growing forms divide a small difference by a small difference.
    const double below_the_rate[] = {1e-14, 1e-10, 1e-6};
    const double payment = 1000;
    // Starting each expression from Precise one, as in one + r, evaluates it at high precision.
    // The reference therefore keeps the digits of r that 1 + r in doubles would drop.
    const Precise one = 1.0;
    std::vector<ReferenceCase> cases;
    for (const double r : rates) {
        for (const double n : {1.0, 12.0, 360.0}) {
            // (1 + r)^n, shared by both level factors and by the growing annuity's future value
            // below.
            const Precise growth_factor = pow(one + r, Precise(n));
            const Precise present_factor = (one - one / growth_factor) / r;
            const Precise future_factor = (growth_factor - one) / r;
            // A due annuity pays each payment one period earlier, so every expected value is the
            // ordinary one times 1 + r. The sinking fund instead divides by that factor.
            for (const auto& [timing, due_factor] : {std::pair{"ordinary", one}, std::pair{"due", one + r}}) {
                cases.push_back({"present_value_annuity",
                                 {num("payment", payment), num("rate", r), num("periods", n), text("timing", timing)},
                                 {{"present_value", payment * present_factor * due_factor}}});
                cases.push_back({"future_value_annuity",
                                 {num("payment", payment), num("rate", r), num("periods", n), text("timing", timing)},
                                 {{"future_value", payment * future_factor * due_factor}}});
                // The sinking fund reuses 1000 as the future value to reach. Its expected payment
                // is 1000 over the future factor, and also over 1 + r when due.
                cases.push_back({"sinking_fund",
                                 {num("future_value", payment), num("rate", r), num("periods", n), text("timing", timing)},
                                 {{"payment", payment / (future_factor * due_factor)}}});
            }
            // Growth 0 is always included, so each rate also checks a growing annuity that reduces
            // to level payments. The other growths lie 1e-14, 1e-10 and 1e-6 below r, and for r =
            // 1e-15 or −1e-9 they are negative.
            std::vector<double> growths = {0.0};
            for (const double d : below_the_rate) growths.push_back(r - d);
            for (const double g : growths) {
                // r is widened to Precise before the subtraction. g, though, is the double r − d
                // that the solver itself receives, so reference and solver start from the same
                // rounded growth.
                const Precise present_value =
                    payment / (Precise(r) - g) * (one - pow((one + g) / (one + r), Precise(n)));
                // The future value carries the present value forward by growth_factor, the (1 +
                // r)^n of this rate and count.
                cases.push_back({"growing_annuity",
                                 {num("first_payment", payment), num("rate", r), num("growth", g), num("periods", n)},
                                 {{"present_value", present_value}, {"future_value", present_value * growth_factor}}});
            }
        }
        if (r <= 0) continue;  // a perpetuity and a count of periods need a positive rate
        for (const double d : below_the_rate) {
            // With growth r − d the denominator is about d, so the expected present value is near
            // 1000 / d: about 1e9 for the 1e-6 gap and 1e17 for the 1e-14 gap.
            cases.push_back({"growing_perpetuity",
                             {num("first_payment", payment), num("rate", r), num("growth", r - d)},
                             {{"present_value", payment / (Precise(r) - (r - d))}}});
        }
        // A loan of 10000 repaid by 500 a period, counted for ordinary and for due payments.
        for (const auto& [timing, due_factor] : {std::pair{"ordinary", one}, std::pair{"due", one + r}}) {
            const double present_value = 10000;
            // One period's interest as a share of the payment; a due payment counts 1 + r times as
            // much. At these rates the share stays tiny, e.g. 10000 × 1e-6 / 500 = 2e-5, so the
            // logarithm below stays finite.
            const Precise interest_share = Precise(present_value) * r / (Precise(500.0) * due_factor);
            // Solving the present value equation for n gives n = −ln(1 − share) / ln(1 + r). For r
            // = 1e-6 that is close to share / r = 20 periods.
            cases.push_back({"number_of_periods",
                             {num("present_value", present_value), num("payment", 500), num("rate", r), text("timing", timing)},
                             {{"periods", -log(one - interest_share) / log(one + r)}}});
        }
    }
    // Over 100000 periods a rate that 1 + rate cannot tell from zero, and over 10000 rates
    // within 1e-15 of each other, still change the values by some 1e-12 of them or more.
    const double long_horizon = 100000;
    // 1e-17 is below half the spacing of doubles next to 1, so 1 + tiny_rate rounds to exactly 1
    // in doubles. It does not round in the Precise expressions below.
    const double tiny_rate = 1e-17;
    // Expected present value: 1000 times a factor just under the 100000 payments, as (1 − (1 +
    // r)^−n) / r falls below n for any positive r.
    cases.push_back({"present_value_annuity",
                     {num("payment", payment), num("rate", tiny_rate), num("periods", long_horizon)},
                     {{"present_value", payment * (one - pow(one + tiny_rate, -Precise(long_horizon))) / tiny_rate}}});
    // Mirror case: (1 + r)^n − 1 over r lies just above n, so the expected future value sits
    // slightly above 1e8.
    cases.push_back({"future_value_annuity",
                     {num("payment", payment), num("rate", tiny_rate), num("periods", long_horizon)},
                     {{"future_value", payment * (pow(one + tiny_rate, Precise(long_horizon)) - one) / tiny_rate}}});
    // Rate and growth 5e-16 apart. The reference keeps the closed form rather than the equal-rate
    // form n C / (1 + r). Over 10000 periods the two differ by about n(r − g)/(2(1 + r)) ≈ 2.4e-12
    // of the value of roughly 9.52 million.
    const double rate = 0.05;
    const double growth = 0.05 - 5e-16;
    const double periods = 10000;
    cases.push_back({"growing_annuity",
                     {num("first_payment", payment), num("rate", rate), num("growth", growth), num("periods", periods)},
                     {{"present_value",
                       payment / (Precise(rate) - growth) * (one - pow((one + growth) / (one + rate), Precise(periods)))}}});
    for (const ReferenceCase& c : cases) expect_reference_values(c);
}

// Round trips: a rate solved from a present value must price the same payments back within 1e-9 of
// that value. A sinking fund given a computed future value must ask for the original payment of
// 250 within 1e-12 of it.
TEST(Annuities, AnswersAgreeWithTheirInverses) {
    // One rate round trip; timing is carried as text, as it is in a request.
    struct RateCase {
        double present_value, payment, periods;
        const char* timing;
    };
    // The cases cover a four-period loan in both timings, 120 and 1000 periods, and a 50-period
    // loan; the first is the table case whose ordinary rate is about 2.18%.
    for (const RateCase& c : {RateCase{1000, 263.8, 4, "ordinary"}, RateCase{1000, 263.8, 4, "due"},
                              RateCase{25000, 300, 120, "ordinary"}, RateCase{500, 1, 1000, "due"},
                              RateCase{1000, 10, 50, "ordinary"}}) {
        const std::vector<InputEntry> given = {num("present_value", c.present_value), num("payment", c.payment),
                                               num("periods", c.periods), text("timing", c.timing)};
        // The size must be 1 before indexing. A refused request fails this fatal assertion, which
        // ends the test with the request's text, and rate[0] is never read from an empty vector.
        const std::vector<double> rate = solved_outputs("annuity_rate", given, {"rate"});
        ASSERT_EQ(rate.size(), 1u) << request_text("annuity_rate", given);
        const std::vector<double> value = solved_outputs(
            "present_value_annuity",
            {num("payment", c.payment), num("rate", rate[0]), num("periods", c.periods), text("timing", c.timing)},
            {"present_value"});
        ASSERT_EQ(value.size(), 1u);
        // The tolerance scales with the present value, e.g. 1e-9 × 25000 = 2.5e-5 for the
        // 120-period loan.
        EXPECT_NEAR(value[0], c.present_value, 1e-9 * c.present_value) << request_text("annuity_rate", given);
    }

    // The due future value is larger by a factor of 1.04, and the due sinking fund divides by the
    // same 1.04. The payment should come back as 250 under either timing.
    for (const char* timing : {"ordinary", "due"}) {
        const std::vector<double> future_value = solved_outputs(
            "future_value_annuity", {num("payment", 250), num("rate", 0.04), num("periods", 30), text("timing", timing)},
            {"future_value"});
        ASSERT_EQ(future_value.size(), 1u);
        const std::vector<double> payment = solved_outputs(
            "sinking_fund", {num("future_value", future_value[0]), num("rate", 0.04), num("periods", 30), text("timing", timing)},
            {"payment"});
        ASSERT_EQ(payment.size(), 1u);
        // 1e-12 × 250 = 2.5e-10, a far tighter bound than the rate round trip's.
        EXPECT_NEAR(payment[0], 250, 1e-12 * 250) << timing;
    }
}

// Where it can, a case breaks several rules at once, so its expected message shows which check
// comes first. Amounts (payment, present or future value) come before the rate, the rate before
// growth, and growth before periods. For example, future_value 0 with rate 1 and 5.5 periods is
// refused for the future value.
TEST(Annuities, RefusalsInTheOrderOfTheChecks) {
    // Each expected message is a procedure's title followed by the rule it broke.
    const std::string annuity = "Present value of an annuity: ";
    const std::string fva = "Future value of an annuity: ";
    const std::string sinking = "Sinking fund payment: ";
    const std::string rate_of = "Interest rate of an annuity: ";
    const std::string growing = "Present and future value of a growing annuity: ";
    const std::string perpetuity = "Present value of a perpetuity: ";
    const std::string growing_perpetuity = "Present value of a growing perpetuity: ";
    const std::string nper = "Number of payments to repay a loan: ";
    // Rates of exactly 1 and −1 are both refused for level annuities, so the accepted range is
    // open at both ends. rate_0_1 likewise refuses 0, 1 and −0.05 for perpetuities and the count
    // of periods.
    const std::string rate_m1_1 = "rate must be a decimal rate between -1 and 1 (write 5% or 0.05).";
    const std::string rate_0_1 = "rate must be a decimal rate between 0 and 1 (write 5% or 0.05).";
    const std::string growth_m1_1 = "growth must be a decimal rate between -1 and 1 (write 5% or 0.05).";
    // Text expected when annuity_rate finds no rate inside its search range of −99% to 99% per
    // period.
    const std::string no_rate = rate_of + "no rate between -99% and 99% per period gives this present value.";
    // Growth equal to the rate (0.05 and 0.05) is refused just like growth above it (0.08 against
    // 0.03).
    const std::string infinite =
        growing_perpetuity + "the discount rate must exceed the growth rate (otherwise the value is infinite).";
    // The payment must exceed one period's interest. 100 on 10000 at 1% only equals it, and 99
    // paid due is worth 99 × 1.01 = 99.99, still short of 100.
    const std::string never_repaid = nper + "the payment does not even cover the interest: the loan is never repaid.";
    const RefusalCase cases[] = {
        {"present_value_annuity", {num("payment", 100), num("rate", 1), num("periods", 10.5)}, annuity + rate_m1_1},
        {"present_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10.5)},
         annuity + "periods must be a whole number."},
        {"present_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", -3)}, annuity + "periods must be at least 1."},

        {"future_value_annuity", {num("payment", 100), num("rate", 1), num("periods", 0)}, fva + rate_m1_1},
        {"future_value_annuity", {num("payment", 100), num("rate", -1), num("periods", 10)}, fva + rate_m1_1},
        {"future_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 0)}, fva + "periods must be at least 1."},
        {"future_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10.5)},
         fva + "periods must be a whole number."},

        {"sinking_fund", {num("future_value", 0), num("rate", 1), num("periods", 5.5)}, sinking + "future_value must be positive."},
        {"sinking_fund", {num("future_value", 10000), num("rate", -1), num("periods", 5.5)}, sinking + rate_m1_1},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 5.5)}, sinking + "periods must be a whole number."},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 0)}, sinking + "periods must be at least 1."},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 100001)},
         sinking + "periods must be at most 100000."},

        {"annuity_rate", {num("present_value", 0), num("payment", 263.8), num("periods", 0)},
         rate_of + "present_value must be positive."},
        {"annuity_rate", {num("present_value", 1000), num("payment", -1), num("periods", 0)}, rate_of + "payment must be positive."},
        {"annuity_rate", {num("present_value", 1000), num("payment", 263.8), num("periods", 0)},
         rate_of + "periods must be at least 1."},
        {"annuity_rate", {num("present_value", 1000), num("payment", 263.8), num("periods", 4.5)},
         rate_of + "periods must be a whole number."},
        {"annuity_rate", {num("present_value", 1000), num("payment", 263.8), num("periods", 100001)},
         rate_of + "periods must be at most 100000."},
        // Even at -99% one payment of 1 is worth only 100.
        {"annuity_rate", {num("present_value", 1000), num("payment", 1), num("periods", 1)}, no_rate},
        // Even at 99% the payments are worth more than 1000.
        {"annuity_rate", {num("present_value", 1000), num("payment", 1000), num("periods", 100000)}, no_rate},
        // A single payment due now is worth itself at every rate: no rate is singled out.
        {"annuity_rate", {num("present_value", 1000), num("payment", 1000), num("periods", 1), text("timing", "due")}, no_rate},
        {"annuity_rate", {num("present_value", 5e-324), num("payment", 1e308), num("periods", 100000), text("timing", "due")},
         no_rate},

        {"growing_annuity", {num("first_payment", 1000), num("rate", 1), num("growth", 1), num("periods", 10)}, growing + rate_m1_1},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.08), num("growth", -1), num("periods", 10)},
         growing + growth_m1_1},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.08), num("growth", 0.03), num("periods", 100001)},
         growing + "periods must be at most 100000."},

        {"perpetuity", {num("payment", 100), num("rate", 0)}, perpetuity + rate_0_1},
        {"perpetuity", {num("payment", 100), num("rate", 1), text("timing", "due")}, perpetuity + rate_0_1},
        {"perpetuity", {num("payment", 100), num("rate", -0.05)}, perpetuity + rate_0_1},

        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0), num("growth", 0.08)}, growing_perpetuity + rate_0_1},
        {"growing_perpetuity", {num("first_payment", 100), num("rate", 1), num("growth", 0.08)}, growing_perpetuity + rate_0_1},
        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0.5), num("growth", 1)}, growing_perpetuity + growth_m1_1},
        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0.03), num("growth", 0.08)}, infinite},
        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0.05), num("growth", 0.05)}, infinite},

        {"number_of_periods", {num("present_value", 0), num("payment", 0), num("rate", 0)}, nper + "present_value must be positive."},
        {"number_of_periods", {num("present_value", 10000), num("payment", -5), num("rate", 0)}, nper + "payment must be positive."},
        {"number_of_periods", {num("present_value", 10000), num("payment", 500), num("rate", 0)}, nper + rate_0_1},
        {"number_of_periods", {num("present_value", 10000), num("payment", 50), num("rate", 0.01)}, never_repaid},
        {"number_of_periods", {num("present_value", 10000), num("payment", 100), num("rate", 0.01)}, never_repaid},
        {"number_of_periods", {num("present_value", 10000), num("payment", 99), num("rate", 0.01), text("timing", "due")},
         never_repaid},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
}

// What the engine's input reading keeps from the solvers (non-finite numbers, counts below
// the declared minimum or not whole, other timings) the solvers still refuse when called
// directly, in the order of their inputs.
TEST(Annuities, SolversRefuseWhatTheInputReadingWouldStop) {
    // Every bad timing expects this same message: an unknown word, a capitalised "Due", an empty
    // string, or a value given where the timing text belongs.
    const std::string timing(timing_message);
    // Here inputs go to the solvers by position rather than by name. A periods value of infinity
    // is refused as not whole rather than as not finite, and "Due" is refused while "due" is
    // accepted elsewhere, so timing text must match exactly.
    const SolverRefusal cases[] = {
        {"present_value_annuity", {F(100.0), F(0.05), F(10.0), make_str("end")}, timing},
        {"present_value_annuity", {F(inf), F(0.05), F(10.0), make_str("due")}, "payment must be a finite number"},
        {"future_value_annuity", {F(-inf), F(0.05), I(10), make_str("due")}, "payment must be a finite number"},
        {"future_value_annuity", {F(100.0), F(nan), I(10), make_str("due")}, "rate must be a finite number"},
        {"future_value_annuity", {F(100.0), F(0.05), I(10), make_str("sometimes")}, timing},
        {"future_value_annuity", {F(100.0), F(0.05), I(10), make_str("Due")}, timing},
        {"sinking_fund", {F(10000.0), F(0.04), F(5.0), make_str("Due")}, timing},
        {"sinking_fund", {F(nan), F(0.04), F(5.0), make_str("due")}, "future_value must be a finite number"},
        {"annuity_rate", {F(nan), F(263.8), I(4), make_str("ordinary")}, "present_value must be a finite number"},
        {"annuity_rate", {F(1000.0), F(inf), I(4), make_str("ordinary")}, "payment must be a finite number"},
        {"annuity_rate", {F(1000.0), F(263.8), F(inf), make_str("ordinary")}, "periods must be a whole number"},
        {"annuity_rate", {F(1000.0), F(263.8), I(4), make_str("sometimes")}, timing},
        {"growing_annuity", {F(nan), F(0.08), F(0.03), I(10)}, "first_payment must be a finite number"},
        {"growing_annuity", {F(1.0), F(inf), F(0.03), I(10)}, "rate must be a finite number"},
        {"growing_annuity", {F(1.0), F(0.08), F(-inf), I(10)}, "growth must be a finite number"},
        {"growing_annuity", {F(1.0), F(0.08), F(0.03), I(0)}, "periods must be at least 1"},
        {"growing_annuity", {F(1.0), F(0.08), F(0.03), F(2.5)}, "periods must be a whole number"},
        {"perpetuity", {F(100.0), F(0.05), I(1)}, timing},
        {"perpetuity", {F(nan), F(0.05), make_str("due")}, "payment must be a finite number"},
        {"growing_perpetuity", {F(inf), F(0.08), F(0.03)}, "first_payment must be a finite number"},
        {"growing_perpetuity", {F(100.0), F(nan), F(0.03)}, "rate must be a finite number"},
        {"growing_perpetuity", {F(100.0), F(0.08), F(nan)}, "growth must be a finite number"},
        {"number_of_periods", {F(10000.0), F(500.0), F(0.01), make_str("")}, timing},
        {"number_of_periods", {F(10000.0), F(inf), F(0.01), make_str("due")}, "payment must be a finite number"},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

// Inputs at the edges of the double range end in an answer or a refusal, never in a result
// that leaves the double range, and never hang.
TEST(Annuities, ExtremeInputs) {
    // Only the outcome is checked: "SOLVED" for an answer and "INVALID_INPUT" for a refusal. At
    // −50% each period doubles a payment's present value, so 1e308 over 10 periods goes far past
    // the largest double, about 1.8e308. A sinking fund for 1e308 over one period pays that same
    // 1e308, which fits.
    const OutcomeCase cases[] = {
        // Present and future values beyond the largest double: the answer names them.
        {"present_value_annuity", {num("payment", 1e308), num("rate", -0.5), num("periods", 10)}, "INVALID_INPUT"},
        {"future_value_annuity", {num("payment", 1e308), num("rate", 0.5), num("periods", 10)}, "INVALID_INPUT"},
        {"perpetuity", {num("payment", 1e308), num("rate", 1e-300)}, "INVALID_INPUT"},
        {"growing_perpetuity", {num("first_payment", 1e308), num("rate", 0.5), num("growth", 0.49)}, "INVALID_INPUT"},
        {"sinking_fund", {num("future_value", 1e308), num("rate", 0.5), num("periods", 1)}, "SOLVED"},
        // Powers that leave the double range: the answer says the result passes the largest
        // number.
        {"present_value_annuity", {num("payment", 100), num("rate", -0.99), num("periods", 155)}, "INVALID_INPUT"},
        {"future_value_annuity", {num("payment", 100), num("rate", 0.99), num("periods", 2000)}, "INVALID_INPUT"},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.99), num("periods", 100000)}, "INVALID_INPUT"},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.9), num("growth", 0), num("periods", 2000)},
         "INVALID_INPUT"},
        {"growing_annuity", {num("first_payment", 1e308), num("rate", -0.9999999999999999), num("growth", 0.9999999999999999),
                             num("periods", 100000)},
         "INVALID_INPUT"},
        // A rate too small to change 1 + rate counts as no interest at all.
        {"sinking_fund", {num("future_value", 10000), num("rate", 1e-20), num("periods", 5)}, "SOLVED"},
        // Both logarithms keep so small a rate as log1p does: 10000 / 500 is 20 periods.
        {"number_of_periods", {num("present_value", 10000), num("payment", 500), num("rate", 1e-300)}, "SOLVED"},
        // A payment that one period's growth carries past the double range would cover any
        // interest at once and give 0 periods; it is refused instead.
        {"number_of_periods", {num("present_value", 1e308), num("payment", 1e308), num("rate", 0.99), text("timing", "due")},
         "INVALID_INPUT"},
        {"number_of_periods", {num("present_value", 1e308), num("payment", 9e307), num("rate", 0.99), text("timing", "due")},
         "SOLVED"},
        // The search for a rate is bounded whatever the sizes: an overflowing present value
        // only tells it that the rate lies higher.
        {"annuity_rate", {num("present_value", 1e308), num("payment", 1e308), num("periods", 1)}, "SOLVED"},
        {"annuity_rate", {num("present_value", 1e308), num("payment", 1e306), num("periods", 100000)}, "SOLVED"},
        {"annuity_rate", {num("present_value", 1e-300), num("payment", 1e-302), num("periods", 1000), text("timing", "due")},
         "SOLVED"},
        // The first payment due now is the whole present value: only an infinite rate would do.
        {"annuity_rate", {num("present_value", 1e-300), num("payment", 1e-300), num("periods", 100000), text("timing", "due")},
         "INVALID_INPUT"},
        // Subnormal sums round the present value at 99% back up to the one given.
        {"annuity_rate", {num("present_value", 5e-324), num("payment", 5e-324), num("periods", 1)}, "INVALID_INPUT"},
    };
    // Traced: at rate 1e-300 the count of periods is −ln(1 − 2e-299) / ln(1 + 1e-300) ≈ 2e-299 /
    // 1e-300 = 20. For the due loan of 1e308 at 99%, a payment of 9e307 grows to 9e307 × 1.99 ≈
    // 1.79e308, which still fits, with interest share 0.99e308 / 1.79e308 ≈ 0.55. A payment of
    // 1e308 grows past the largest double instead.
    for (const OutcomeCase& c : cases) expect_outcome(c);
}

// The rate search included: a budget that runs out anywhere is never an answer.
TEST(Annuities, WorkLimitNeverBecomesAnAnswer) {
    // One request per procedure, using due timing wherever the procedure takes one. Each is a
    // request that the solved-value table answers without a limit.
    const Request requests[] = {
        {"present_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10), text("timing", "due")}},
        {"future_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10), text("timing", "due")}},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 5), text("timing", "due")}},
        {"annuity_rate", {num("present_value", 1000), num("payment", 263.8), num("periods", 4), text("timing", "due")}},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.08), num("growth", 0.03), num("periods", 10)}},
        {"perpetuity", {num("payment", 100), num("rate", 0.05), text("timing", "due")}},
        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0.08), num("growth", 0.03)}},
        {"number_of_periods", {num("present_value", 10000), num("payment", 500), num("rate", 0.01), text("timing", "due")}},
    };
    for (const Request& request : requests) expect_work_limit_never_answers(request);
}

// The eight keys are the procedures exercised above, listed alphabetically; each one's documented
// forms are checked against its record.
TEST(Annuities, DocumentedFormsMatchTheirRecords) {
    for (const char* key : {"annuity_rate", "future_value_annuity", "growing_annuity", "growing_perpetuity",
                            "number_of_periods", "perpetuity", "present_value_annuity", "sinking_fund"}) {
        expect_documented_forms_match_record(key);
    }
}

}  // namespace
}  // namespace valmora
