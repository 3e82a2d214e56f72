/*
 * Checks that floats_at_least answers each input exactly as the validator needs_at_least does, for
 * minimum counts of 1 and 2. Inputs cover lists of floats, ints, bools, inf and NaN, a tuple, a
 * string, the empty list and a default PyValue.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "procedures/kernels/float_lists.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "solving/validators.h"

namespace valmora {
namespace {

using qor::py::PyResult;
using qor::py::PyValue;

// An error is shown by its message alone, so only the text has to agree, not the error kind.
std::string shown(const PyResult<PyValue>& r) { return r ? qor::py::value_repr(*r) : r.error().message; }

// Whatever comes in, the answer is the validator's: the same floats or the same message.
TEST(FloatLists, AnswerAsTheValidator) {
    const double inf = std::numeric_limits<double>::infinity();
    const auto f = [](double x) { return PyValue::floating(x); };
    const PyValue inputs[] = {
        qor::py::make_list({f(1.5), f(-2), f(0)}),
        qor::py::make_list({f(1.5)}),
        qor::py::make_list({}),
        qor::py::make_list({f(1.5), PyValue::integer(2)}),
        qor::py::make_list({f(1.5), PyValue::boolean(true)}),
        qor::py::make_list({f(1.5), f(inf)}),
        qor::py::make_list({f(1.5), f(std::numeric_limits<double>::quiet_NaN())}),
        qor::py::make_tuple({f(1.5), f(2.5)}),
        qor::py::make_str("1.5, 2.5"),
        PyValue(),
    };
    for (const PyValue& xs : inputs) {
        // With n = 2, the one-item and empty lists fall short, so the messages for too few values
        // are compared too.
        for (const std::int64_t n : {1, 2}) {
            EXPECT_EQ(shown(floats_at_least("xs", xs, n)), shown(needs_at_least("xs", xs, n))) << qor::py::value_repr(xs) << " " << n;
        }
    }
}

}  // namespace
}  // namespace valmora
