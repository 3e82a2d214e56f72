/*
 * Tests few_evaluations_sample_points, which, when few evaluations remain, either gives a fixed
 * list of sample points for a variation or gives none. In these cases a whole value of 16 or more
 * with at most two evaluations left gets fractions of the value on a logarithmic axis, a non-whole
 * nonzero value with four or five left gets 0.7 and 1.3 times the value, and values inside a text,
 * list entries and the other counts get no points.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/variations_sample_points.h"

namespace qor::figures {
namespace {

// Builds a plain variation of input x with no bounds, template or entry mode, which each case then
// adjusts.
Variation entered(double value, bool whole_number) {
    Variation variation;
    variation.input_name = "x";
    variation.value = value;
    variation.whole_number = whole_number;
    return variation;
}

TEST(FewEvaluationsSamplePoints, FollowTheValueAndTheEvaluationsLeft) {
    Variation minimum = entered(40, true);
    minimum.has_min = true;
    minimum.min = 6;
    Variation templated = entered(40, true);
    templated.template_text = "40 apples";
    Variation entry = entered(40, true);
    entry.entry_mode = 1;
    // Each case gives the variation, the evaluations left, the expected points or none, and
    // whether the axis is logarithmic.
    const struct {
        std::string name;
        Variation variation;
        std::uint64_t remaining;
        std::optional<std::vector<double>> points;
        bool logarithmic;
    } cases[] = {
        // 0.0625 x 40 = 2.5 rounds away from zero to 3; 0.03125 x 40 = 1.25 to 1.
        {"whole 40, two left", entered(40, true), 2, std::vector<double>{20, 10, 30, 5, 15, 3, 35, 1}, true},
        {"none left", entered(40, true), 0, std::vector<double>{20, 10, 30, 5, 15, 3, 35, 1}, true},
        {"a minimum of 6", minimum, 2, std::vector<double>{20, 10, 30, 15, 35}, true},
        {"whole 16: repeats kept once", entered(16, true), 1, std::vector<double>{8, 4, 12, 2, 6, 1, 14}, true},
        {"whole 15 is too small", entered(15, true), 2, std::nullopt, false},
        {"three left", entered(40, true), 3, std::nullopt, false},
        {"a number in a text", templated, 2, std::nullopt, false},
        {"a list entry", entry, 2, std::nullopt, false},
        {"2.5 with four left", entered(2.5, false), 4, std::vector<double>{1.75, 3.25}, false},
        {"negative", entered(-10, false), 5, std::vector<double>{-7, -13}, false},
        {"six left", entered(2.5, false), 6, std::nullopt, false},
        {"zero", entered(0, false), 4, std::nullopt, false},
        {"whole 5, two left", entered(5, true), 2, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const UnprobedSamples samples = few_evaluations_sample_points(c.variation, c.remaining);
        // Whether points are given is checked first, so sizes and values are only compared when
        // both sides have them.
        ASSERT_EQ(samples.points.has_value(), c.points.has_value()) << c.name;
        if (c.points) {
            ASSERT_EQ(samples.points->size(), c.points->size()) << c.name;
            for (std::size_t i = 0; i < c.points->size(); ++i)
                EXPECT_DOUBLE_EQ((*samples.points)[i], (*c.points)[i]) << c.name;
        }
        EXPECT_EQ(samples.logarithmic, c.logarithmic) << c.name;
    }
}

}  // namespace
}  // namespace qor::figures
