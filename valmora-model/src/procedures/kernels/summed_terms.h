#pragma once

// The terms of one sum over a long list, gathered in storage this thread keeps from one sum
// to the next. A root search evaluates a sum of thousands of terms hundreds of times; fresh
// storage for every evaluation costs more in fresh memory than the terms cost to compute.
// The sum itself is the runtime's sum over the gathered terms, so its value, its errors and
// its order of addition are those of sum() over a list of the same terms.

#include <cstddef>
#include <span>
#include <vector>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

class SummedTerms {
public:
    // Room for `count` terms, in the thread's spare storage when it has some.
    explicit SummedTerms(std::size_t count);
    // Gives the storage back to the thread, unless it holds more than a long list needs.
    ~SummedTerms();
    SummedTerms(const SummedTerms&) = delete;
    SummedTerms& operator=(const SummedTerms&) = delete;

    void add(qor::py::PyValue term) { terms_.push_back(std::move(term)); }
    std::span<const qor::py::PyValue> terms() const { return terms_; }

    // sum(terms): exact for ints, a compensated sum for floats.
    qor::py::PyResult<qor::py::PyValue> sum() const;

private:
    std::vector<qor::py::PyValue> terms_;
};

}  // namespace valmora
