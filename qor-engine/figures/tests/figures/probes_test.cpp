/*
 * Tests which probes a varied input gets and which of their points are evaluated. variation_probes
 * returns pairs placed around the entered value, fixed-step pairs, a wide probe, a logarithmic
 * probe and, for plain whole numbers, eighty unit steps; each kind appears only for some
 * variations. variation_range then bounds the points that probe_points keeps. The helpers write
 * each probe as short text, so a case reads as one list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/number_text.h"
#include "figures/probes.h"
#include "figures/variation.h"

namespace qor::figures {
namespace {

// A whole-number variation of the input count; the other fields keep their defaults.
Variation whole(double value) {
    Variation variation;
    variation.input_name = "count";
    variation.value = value;
    variation.whole_number = true;
    return variation;
}

// The same for the non-whole input rate.
Variation number(double value) {
    Variation variation;
    variation.input_name = "rate";
    variation.value = value;
    return variation;
}

// A number to three decimals without trailing zeros: 2.475, 0.833, -3.
std::string short_text(double x) {
    std::string text = fixed_number_text(x, 3);
    while (text.back() == '0') text.pop_back();
    // The loop halts at the decimal point, so 10.000 keeps the zero of 10 and ends as 10.
    if (text.back() == '.') text.pop_back();
    return text;
}

// Each probe written as its kind, its fixed step (when it has one) and its points.
std::vector<std::string> described(const std::vector<Probe>& probes) {
    // Names are looked up by the kind's integer value, so their order follows the declaration
    // order of ProbeKind.
    static constexpr const char* kinds[] = {"pair", "wide", "log", "unit"};
    std::vector<std::string> texts;
    for (const Probe& probe : probes) {
        std::string text = kinds[static_cast<int>(probe.kind)];
        if (probe.fixed_step) text += " step " + short_text(probe.step);
        // Unit-step probes carry eighty points, so only their count is written.
        if (probe.kind == ProbeKind::unit_steps) {
            text += " " + std::to_string(probe.points.size());
        } else {
            for (const double x : probe.points) text += " " + short_text(x);
        }
        texts.push_back(text);
    }
    return texts;
}

std::vector<std::vector<double>> evaluated_points(const Variation& variation) {
    const VariationRange range = variation_range(variation);
    std::vector<std::vector<double>> points;
    // Each inner list is what probe_points keeps of one probe, in probe order.
    for (const Probe& probe : variation_probes(variation)) points.push_back(probe_points(probe, variation, range));
    return points;
}

TEST(VariationProbes, GoOutwardsFromTheEnteredValueByItsKind) {
    Variation text_number = whole(12);
    // A whole number taken from a template text.
    text_number.template_text = "12 apples";
    Variation list_entry = whole(12);
    // entry_mode 1 is what the cases below call a list entry.
    list_entry.entry_mode = 1;
    Variation matrix_entry = number(2);
    matrix_entry.entry_mode = 1;
    matrix_entry.is_matrix = true;
    Variation templated = number(2);
    templated.template_text = "2 apples";
    Variation list_number = number(2);
    list_number.entry_mode = 1;
    const struct {
        std::string name;
        Variation variation;
        std::vector<std::string> probes;
    } cases[] = {
        {"whole 3: 1.2 rounds to 1",
         whole(3),
         {"pair 2 4", "pair 2 4", "pair 1 5", "pair 0 6", "pair -1 7", "pair -3 9"}},
        {"whole 12 adds unit steps",
         whole(12),
         {"pair 7 17", "pair 11 13", "pair 10 14", "pair 9 15", "pair 8 16", "pair 6 18", "unit 80"}},
        {"whole -10 also",
         whole(-10),
         {"pair -14 -6", "pair -11 -9", "pair -12 -8", "pair -13 -7", "pair -14 -6", "pair -16 -4", "unit 80"}},
        {"a number in a text has no unit steps",
         text_number,
         {"pair 7 17", "pair 11 13", "pair 10 14", "pair 9 15", "pair 8 16", "pair 6 18"}},
        {"nor a list entry",
         list_entry,
         {"pair 7 17", "pair 11 13", "pair 10 14", "pair 9 15", "pair 8 16", "pair 6 18"}},
        {"zero",
         number(0),
         {"pair -0.5 0.5", "pair -0.05 0.05", "pair step 0.5 -0.5 0.5", "pair step 1 -1 1", "wide -3 3"}},
        {"2.5 steps by halves",
         number(2.5),
         {"pair 1.5 3.5", "pair 2.25 2.75", "pair 2.475 2.525", "pair step 0.5 2 3", "pair step 1 1.5 3.5",
          "wide -2.5 7.5", "log 0.25 25 0.833 7.5"}},
        {"0.3 is no half",
         number(0.3),
         {"pair 0.18 0.42", "pair 0.27 0.33", "pair 0.297 0.303", "wide -0.3 0.9", "log 0.03 3 0.1 0.9"}},
        {"negative: no logarithmic probe",
         number(-2),
         {"pair -1.2 -2.8", "pair -1.8 -2.2", "pair -1.98 -2.02", "pair step 0.5 -2.5 -1.5", "pair step 1 -3 -1",
          "wide -6 2"}},
        {"above 50: no half steps",
         number(60),
         {"pair 36 84", "pair 54 66", "pair 59.4 60.6", "wide -60 180", "log 6 600 20 180"}},
        {"a list entry: no steps",
         list_number,
         {"pair 1.2 2.8", "pair 1.8 2.2", "pair 1.98 2.02", "wide -2 6", "log 0.2 20 0.667 6"}},
        {"a matrix cell: no steps, no logarithm",
         matrix_entry,
         {"pair 1.2 2.8", "pair 1.8 2.2", "pair 1.98 2.02", "wide -2 6"}},
        {"a template: no steps, no logarithm",
         templated,
         {"pair 1.2 2.8", "pair 1.8 2.2", "pair 1.98 2.02", "wide -2 6"}},
    };
    // The cases follow one pattern. A nonzero number v gets pairs v(1 - f), v(1 + f) for f of 40%,
    // 10% and 1%, so 2.5 gives 1.5 3.5, 2.25 2.75 and 2.475 2.525, and -2 gives -1.2 -2.8. A whole
    // number gets 40% rounded, then offsets 1, 2, 3, 4 and 6. The wide probe runs from v - 2|v| to
    // v + 2|v|. The log probe holds v/10, v*10, v/3 and v*3.
    for (const auto& c : cases) EXPECT_EQ(described(variation_probes(c.variation)), c.probes) << c.name;
}

TEST(VariationProbes, UnitStepsAlternateOutwardsFortyEachWay) {
    // Points alternate below and above 12 at growing distance: 11, 13, 10, 14, ending with 12 - 40
    // = -28 and 12 + 40 = 52.
    const std::vector<Probe> probes = variation_probes(whole(12));
    const std::vector<double>& points = probes.back().points;
    ASSERT_EQ(points.size(), 80u);
    EXPECT_EQ((std::vector<double>(points.begin(), points.begin() + 4)), (std::vector<double>{11, 13, 10, 14}));
    EXPECT_EQ(points[78], -28.0);
    EXPECT_EQ(points[79], 52.0);
}

TEST(ProbePoints, AWholeNumberSkipsItsValueAndWhatLiesOutsideItsRange) {
    // Whole 3: the range is [0, 7] (w = 4, not below 0), so -1, 9 and -3 are not evaluated.
    EXPECT_EQ(variation_range(whole(3)), (VariationRange{0, 7}));
    // Points outside the range are dropped rather than clamped, so the last two pairs shrink to
    // {7} and to nothing.
    EXPECT_EQ(evaluated_points(whole(3)), (std::vector<std::vector<double>>{{2, 4}, {2, 4}, {1, 5}, {0, 6}, {7}, {}}));

    // A declared minimum narrows the range: whole 12 with min 10 keeps points from 10 up.
    Variation bounded = whole(12);
    bounded.has_min = true;
    bounded.min = 10;
    const std::vector<std::vector<double>> points = evaluated_points(bounded);
    EXPECT_EQ(points[0], (std::vector<double>{17}));
    EXPECT_EQ(points[5], (std::vector<double>{18}));
    // The unit steps stop below 10, so after 10 and 14 the next kept point is 15 rather than 9.
    EXPECT_EQ((std::vector<double>(points[6].begin(), points[6].begin() + 5)),
              (std::vector<double>{11, 13, 10, 14, 15}));
}

TEST(ProbePoints, UnitStepsKeepToTheDeclaredBoundsOnly) {
    // Whole 25 with a maximum of 30: nothing above 30, and below down to -15 (no minimum).
    Variation capped = whole(25);
    capped.has_max = true;
    capped.max = 30;
    // The unit-step probe is the last one returned.
    const std::vector<double> points = evaluated_points(capped).back();
    // Once 30 is reached only points below remain, so 19 and 18 follow one another.
    EXPECT_EQ((std::vector<double>(points.begin(), points.begin() + 12)),
              (std::vector<double>{24, 26, 23, 27, 22, 28, 21, 29, 20, 30, 19, 18}));
    EXPECT_EQ(points.back(), -15.0);
    EXPECT_EQ(points.size(), 45u);  // 40 below, 5 above
    // Its pairs keep to the range [5, 30] instead.
    EXPECT_EQ(evaluated_points(capped).front(), (std::vector<double>{15}));
}

TEST(ProbePoints, OtherVariationsEvaluateEveryPoint) {
    Variation bounded = number(2.5);
    bounded.has_min = true;
    bounded.min = 2;  // not checked here: a point outside the bounds just gets no answer
    // For a non-whole number probe_points returns each probe unchanged, including points below the
    // minimum of 2 such as the wide probe's -2.5.
    for (const Probe& probe : variation_probes(bounded)) {
        EXPECT_EQ(probe_points(probe, bounded, variation_range(bounded)), probe.points);
    }
}

}  // namespace
}  // namespace qor::figures
