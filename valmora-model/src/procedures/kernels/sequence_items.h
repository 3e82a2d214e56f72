#pragma once

// The items of a list or tuple read where they stand, without copying them: the kernels read
// the same rows and lists many times in one solve. Any other iterable is listed once.

#include <cstddef>
#include <span>
#include <vector>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

class SequenceItems {
public:
    // The runtime's "object is not iterable" for a value that cannot be iterated.
    static PyResult<SequenceItems> of(const PyValue& value);

    // A move keeps the view: a listed vector's buffer moves with it.
    SequenceItems(SequenceItems&&) noexcept = default;
    SequenceItems& operator=(SequenceItems&&) noexcept = default;
    SequenceItems(const SequenceItems&) = delete;
    SequenceItems& operator=(const SequenceItems&) = delete;

    std::span<const PyValue> items() const { return view_; }
    std::size_t size() const { return view_.size(); }
    const PyValue& operator[](std::size_t k) const { return view_[k]; }

private:
    SequenceItems() = default;

    PyValue holder_;               // keeps a viewed list or tuple alive
    std::vector<PyValue> listed_;  // the items of any other iterable
    std::span<const PyValue> view_;
};

}  // namespace valmora
