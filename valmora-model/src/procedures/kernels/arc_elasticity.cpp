#include "procedures/kernels/arc_elasticity.h"

#include <string>

#include "methods/call_method.h"
#include "py/objects.h"
#include "pyfmt/format.h"
#include "pyfrac/fraction.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

std::string numbered(std::string_view name, std::string_view suffix) {
    std::string symbol(name);
    symbol += suffix;
    return symbol;
}

// "the two prices must differ": the driver's name read as words, made plural.
PyResult<PyValue> equal_drivers_message(std::string_view driver) {
    const PyValue replace_arguments[] = {qor::py::make_str("_"), qor::py::make_str(" ")};
    const PyValue words = TRY(qor::py::call_method(qor::py::make_str(driver), "replace", replace_arguments));
    return concat_strs(qor::py::make_str("the two "), TRY(qor::py::format_value(words, "")), qor::py::make_str("s must differ"));
}

}  // namespace

PyResult<ArcElasticity> arc_elasticity(const PyValue& x1_in, const PyValue& q1_in, const PyValue& x2_in,
                                       const PyValue& q2_in, std::string_view driver, std::string_view quantity) {
    const PyValue x1 = TRY(require_positive(numbered(driver, "_1"), x1_in));
    const PyValue q1 = TRY(require_positive(numbered(quantity, "_1"), q1_in));
    const PyValue x2 = TRY(require_positive(numbered(driver, "_2"), x2_in));
    const PyValue q2 = TRY(require_positive(numbered(quantity, "_2"), q2_in));
    // The message is only read when the drivers are equal.
    if (x1 == x2) TRY(message_if_false(PyValue::boolean(false), TRY(equal_drivers_message(driver))));

    const PyValue dq = TRY(q2 - q1);
    const PyValue mean_q = TRY((q1 + q2) / 2);
    const PyValue relative_dq = TRY(dq / mean_q);
    const PyValue dx = TRY(x2 - x1);
    const PyValue mean_x = TRY((x1 + x2) / 2);
    const PyValue relative_dx = TRY(dx / mean_x);
    const PyValue e = TRY(relative_dq / relative_dx);

    // The halvings of the two means cancel, so the exact ratio leaves them out.
    const PyValue fx1 = TRY(qor::py::make_fraction(x1));
    const PyValue fq1 = TRY(qor::py::make_fraction(q1));
    const PyValue fx2 = TRY(qor::py::make_fraction(x2));
    const PyValue fq2 = TRY(qor::py::make_fraction(q2));
    const PyValue exact = TRY(((fq2 - fq1) / (fq1 + fq2)) / ((fx2 - fx1) / (fx1 + fx2)));
    return ArcElasticity{e, exact};
}

}  // namespace valmora
