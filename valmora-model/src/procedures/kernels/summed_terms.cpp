#include "procedures/kernels/summed_terms.h"

#include <utility>

#include "py/builtins.h"

namespace valmora {

namespace {

// Storage kept for the thread's next sum; a sum inside a sum finds it taken and makes its own.
// Past this many terms (a list of a million returns) the storage is not kept.
constexpr std::size_t largest_kept = std::size_t{1} << 17;

thread_local std::vector<qor::py::PyValue> spare_terms;

}  // namespace

SummedTerms::SummedTerms(std::size_t count) : terms_(std::exchange(spare_terms, {})) { terms_.reserve(count); }

SummedTerms::~SummedTerms() {
    terms_.clear();
    if (terms_.capacity() <= largest_kept && terms_.capacity() > spare_terms.capacity()) spare_terms = std::move(terms_);
}

qor::py::PyResult<qor::py::PyValue> SummedTerms::sum() const { return qor::py::sum_values(terms_); }

}  // namespace valmora
