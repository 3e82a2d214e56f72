#pragma once

// Runtime values of the symbolic kinds, made as a script would make them: symbols and module
// functions, then the runtime's own operators.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "py/arithmetic.h"
#include "py/power.h"
#include "py/result.h"
#include "py/text_forms.h"
#include "py/value.h"
#include "pysym/poly_construction.h"
#include "pysym/value_bridge.h"
#include "sym/builders.h"

namespace qor::pysym::testing {

inline py::PyValue symbol(const std::string& name) { return expr_value(sym::make_symbol(name)); }
inline py::PyValue integer(std::int64_t n) { return py::PyValue::integer(n); }

inline py::PyValue ok(py::PyResult<py::PyValue> result) {
    EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().message);
    return result ? *result : py::PyValue();
}

inline py::PyValue add(const py::PyValue& a, const py::PyValue& b) { return ok(py::op_add(a, b)); }
inline py::PyValue sub(const py::PyValue& a, const py::PyValue& b) { return ok(py::op_sub(a, b)); }
inline py::PyValue mul(const py::PyValue& a, const py::PyValue& b) { return ok(py::op_mul(a, b)); }
inline py::PyValue div(const py::PyValue& a, const py::PyValue& b) { return ok(py::op_truediv(a, b)); }
inline py::PyValue pow(const py::PyValue& a, const py::PyValue& b) { return ok(py::op_pow(a, b)); }

inline py::PyResult<py::PyValue> try_poly(const std::vector<py::PyValue>& arguments) {
    return construct_poly("Poly", arguments);
}
inline py::PyValue poly(const py::PyValue& subject, const py::PyValue& generator) {
    return ok(try_poly({subject, generator}));
}

// The kind and printed form of a value: "Expr x + 1", "Poly Poly(x, x, domain='QQ')".
inline std::string shown(const py::PyValue& value) {
    return std::string(py::type_name(value)) + " " + py::value_repr(value);
}

}  // namespace qor::pysym::testing
