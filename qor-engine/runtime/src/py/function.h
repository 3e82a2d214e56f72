#pragma once

#include <span>
#include <type_traits>
#include <utility>

#include "py/heap_object.h"
#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// The callable behind a function value. Procedures make these from closures (an
// objective function for a root finder, a payoff) and call them with one argument.
class PyFunction : public HeapObject {
public:
    virtual PyResult<PyValue> call(std::span<const PyValue> arguments) const = 0;
};

namespace detail {

template <class Callable>
class ClosureFunction final : public PyFunction {
public:
    explicit ClosureFunction(Callable callable) : callable_(std::move(callable)) {}
    PyResult<PyValue> call(std::span<const PyValue> arguments) const override { return callable_(arguments); }

private:
    Callable callable_;
};

}  // namespace detail

// A function value from a closure taking `std::span<const PyValue>` and returning a
// `PyResult<PyValue>`. The captured state is released with the last reference.
template <class Callable>
PyValue make_function(Callable callable) {
    using Closure = detail::ClosureFunction<std::decay_t<Callable>>;
    return PyValue::adopt(Kind::Function, make_rc<Closure>(std::move(callable)));
}

inline const PyFunction& PyValue::as_function() const noexcept {
    return *static_cast<const PyFunction*>(payload_.heap);
}

}  // namespace qor::py
