#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "procedures/kernels/summed_terms.h"
#include "py/builtins.h"
#include "py/objects.h"
#include "py/text_forms.h"

namespace valmora {
namespace {

using qor::py::PyResult;
using qor::py::PyValue;

std::string shown(const PyResult<PyValue>& r) { return r ? qor::py::value_repr(*r) : r.error().message; }

PyValue F(double x) { return PyValue::floating(x); }
PyValue I(std::int64_t n) { return PyValue::integer(n); }

std::string summed(const std::vector<PyValue>& terms) {
    SummedTerms gathered(terms.size());
    for (const PyValue& term : terms) gathered.add(term);
    return shown(gathered.sum());
}

// Gathered terms sum as sum() sums a list of them: ints exactly, floats compensated, and a
// term that cannot be added fails as it would there.
TEST(SummedTerms, SumAsTheRuntimeSumsAList) {
    const std::vector<PyValue> cases[] = {
        {},
        {I(1), I(2), PyValue::boolean(true)},
        {F(0.1), F(0.1), F(0.1), F(0.1), F(0.1), F(0.1), F(0.1), F(0.1), F(0.1), F(0.1)},
        {I(1), F(1e100), F(1.0), F(-1e100)},
        {F(1.5), qor::py::make_str("x")},
    };
    for (const std::vector<PyValue>& terms : cases) {
        EXPECT_EQ(summed(terms), shown(qor::py::sum_values(terms))) << qor::py::value_repr(qor::py::make_list(terms));
    }
}

// A sum taken while another is being gathered, and the sums after both, keep their own terms
// although the thread hands its storage from one sum to the next.
TEST(SummedTerms, SumsInsideSumsKeepTheirOwnTerms) {
    SummedTerms outer(3);
    outer.add(F(1.0));
    {
        SummedTerms inner(2);
        inner.add(F(10.0));
        inner.add(F(20.0));
        outer.add(*inner.sum());
    }
    outer.add(F(2.0));
    EXPECT_EQ(shown(outer.sum()), "33.0");
    SummedTerms after(1);
    EXPECT_TRUE(after.terms().empty());
    after.add(I(7));
    EXPECT_EQ(shown(after.sum()), "7");
}

}  // namespace
}  // namespace valmora
