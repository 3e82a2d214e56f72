#pragma once

#include <expected>
#include <utility>

#include "py/error.h"

namespace qor::py {

class PyValue;

// The result of every runtime operation that can fail: its payload or a `PyError`. A
// result dropped unread would drop its error with it, so the compiler flags every one.
template <class T = PyValue>
class [[nodiscard]] PyResult : public std::expected<T, PyError> {
public:
    using std::expected<T, PyError>::expected;
};

}  // namespace qor::py

// Evaluates a PyResult-returning expression; on failure returns its error from the
// enclosing function, otherwise yields the payload. Keeps the happy path flat.
#define TRY(...)                                                        \
    ({                                                                  \
        auto try_result_ = (__VA_ARGS__);                               \
        if (!try_result_) [[unlikely]]                                  \
            return ::std::unexpected(::std::move(try_result_).error()); \
        ::std::move(try_result_).value();                               \
    })
