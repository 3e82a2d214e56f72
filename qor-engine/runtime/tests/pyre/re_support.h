#pragma once

// Helpers shared by the regular-expression tests: one-line outcomes that tables compare.

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "py/error.h"
#include "py/heap_object.h"
#include "py/result.h"
#include "py/text_forms.h"
#include "py/value.h"
#include "pyre/pattern.h"

namespace qor::testing {

// The repr of a value, or "Kind: message" for an error (the message unescaped, so tables
// read as the text a user would see).
inline std::string re_outcome(const py::PyResult<py::PyValue>& result) {
    if (result) return py::value_repr(*result);
    static constexpr std::array<std::string_view, 8> kinds = {"Value", "ZeroDivision", "Overflow",   "Type",
                                                              "Key",   "Index",        "Unsupported", "Other"};
    std::string text(kinds[static_cast<std::size_t>(result.error().kind)]);
    if (!result.error().message.empty()) text += ": " + result.error().message;
    return text;
}

// A pattern that must compile; the test stops with the engine's complaint otherwise.
inline py::Rc<py::CompiledPattern> compiled(std::string_view pattern, std::int64_t flags = 0) {
    py::PyResult<py::Rc<py::CompiledPattern>> result = py::re_compile(pattern, flags);
    if (!result) throw std::runtime_error(std::string(pattern) + ": " + result.error().message);
    return *result;
}

}  // namespace qor::testing
