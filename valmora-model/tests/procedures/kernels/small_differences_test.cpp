#include <gtest/gtest.h>

#include "procedures/kernels/small_differences.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

struct SmallDifferenceCase {
    double difference, larger;
    bool takes_closed_form;
};

// The closed form serves where the difference is below 1e-3 of the larger figure in size,
// whatever the sign of either: a large difference of either sign is kept as the doubles give
// it, and a small one beside a negative figure takes the closed form.
TEST(SmallDifferences, ClosedFormWhereTheDifferenceIsSmallInSize) {
    const double closed_form = 42.0;
    const SmallDifferenceCase cases[] = {
        {1e-5, 1.0, true},     {-1e-5, 1.0, true},   {1e-5, -1.0, true},    {-1e-5, -1.0, true},
        {0.5, 1.0, false},     {-0.5, 1.0, false},   {-5.0, 1.0, false},    {0.5, -1.0, false},
        {0.0, 1.0, true},      {1e-3, 1.0, false},   {-1e-3, -1.0, false},  {0.0, 0.0, false},
    };
    for (const SmallDifferenceCase& c : cases) {
        const auto picked = closed_form_where_small(F(c.difference), F(c.larger), F(closed_form));
        ASSERT_TRUE(picked) << c.difference << " beside " << c.larger;
        EXPECT_EQ(picked->as_float(), c.takes_closed_form ? closed_form : c.difference) << c.difference << " beside " << c.larger;
    }
}

}  // namespace
}  // namespace valmora
