#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "py/heap_object.h"
#include "py/kind.h"
#include "py/result.h"

namespace qor::num {
class BigInteger;
class Rational;
}  // namespace qor::num

namespace qor::sym {
class SymExpr;
}  // namespace qor::sym

namespace qor::py {

class PyList;
class PyTuple;
class PyDict;
class PyFunction;
class StrObject;
class BigIntObject;
class FractionObject;
class CompiledPattern;
class PyMatch;
class Poly;
class MpfFloat;

struct ComplexParts {
    double real;
    double imag;
};

// The engine's dynamic value: a kind and a payload. Scalars (None, bool, int, float,
// complex) sit in the value, so making, copying and dropping them never allocates; every
// other payload is shared, and a copy of the value is one more reference to the same
// payload (so all copies see the same list).
class PyValue {
public:
    PyValue() noexcept : kind_(Kind::None) { payload_.integer = 0; }
    static PyValue none() noexcept { return PyValue(); }
    static PyValue boolean(bool flag) noexcept {
        PyValue v(Kind::Bool);
        v.payload_.flag = flag;
        return v;
    }
    static PyValue integer(std::int64_t number) noexcept {
        PyValue v(Kind::Int);
        v.payload_.integer = number;
        return v;
    }
    static PyValue floating(double number) noexcept {
        PyValue v(Kind::Float);
        v.payload_.real = number;
        return v;
    }
    static PyValue complex(double real, double imag) noexcept {
        PyValue v(Kind::Complex);
        v.payload_.complex = {real, imag};
        return v;
    }
    // Takes over a payload made for a shared kind; the value owns that reference.
    template <class T>
    static PyValue adopt(Kind kind, Rc<T> payload) noexcept {
        PyValue v(kind);
        v.payload_.heap = payload.leak();
        return v;
    }

    PyValue(const PyValue& other) noexcept : kind_(other.kind_), payload_(other.payload_) {
        if (is_shared_kind(kind_)) payload_.heap->retain();
    }
    PyValue(PyValue&& other) noexcept : kind_(other.kind_), payload_(other.payload_) { other.kind_ = Kind::None; }
    PyValue& operator=(const PyValue& other) noexcept {
        PyValue copy(other);
        swap(copy);
        return *this;
    }
    PyValue& operator=(PyValue&& other) noexcept {
        PyValue taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~PyValue() {
        if (is_shared_kind(kind_)) payload_.heap->release();
    }
    void swap(PyValue& other) noexcept {
        std::swap(kind_, other.kind_);
        std::swap(payload_, other.payload_);
    }

    Kind kind() const noexcept { return kind_; }
    bool is(Kind kind) const noexcept { return kind_ == kind; }
    bool is_none() const noexcept { return kind_ == Kind::None; }
    // bool or int: the kinds whose value is a machine integer.
    bool is_integer_like() const noexcept { return kind_ == Kind::Bool || kind_ == Kind::Int; }
    // bool, int, big int or float: the real kinds that convert to doubles directly.
    bool is_real_number() const noexcept { return is_integer_like() || kind_ == Kind::BigInt || kind_ == Kind::Float; }

    // Payload accessors; each requires the matching kind.
    bool as_bool() const noexcept { return payload_.flag; }
    std::int64_t as_int() const noexcept { return payload_.integer; }
    // The machine integer of a bool or an int.
    std::int64_t integer_like_value() const noexcept {
        return kind_ == Kind::Bool ? std::int64_t{payload_.flag} : payload_.integer;
    }
    double as_float() const noexcept { return payload_.real; }
    ComplexParts as_complex() const noexcept { return payload_.complex; }
    const num::BigInteger& as_big_int() const noexcept;
    const num::Rational& as_fraction() const noexcept;
    const std::string& as_str() const noexcept;
    PyList& as_list() const noexcept;  // list and set
    const PyTuple& as_tuple() const noexcept;
    PyDict& as_dict() const noexcept;
    const PyFunction& as_function() const noexcept;
    const CompiledPattern& as_pattern() const noexcept;
    const PyMatch& as_match() const noexcept;
    // The root of an expression value's tree.
    const sym::SymExpr& as_expr() const noexcept;
    const Poly& as_poly() const noexcept;
    const MpfFloat& as_mpf() const noexcept;

    // The shared payload of a shared kind; two values with the same one are the same object.
    const HeapObject* shared_payload() const noexcept { return is_shared_kind(kind_) ? payload_.heap : nullptr; }

private:
    explicit PyValue(Kind kind) noexcept : kind_(kind) {}

    Kind kind_;
    union Payload {
        bool flag;
        std::int64_t integer;
        double real;
        ComplexParts complex;
        HeapObject* heap;
    } payload_;
};

inline void swap(PyValue& a, PyValue& b) noexcept { a.swap(b); }

using ValuePair = std::pair<PyValue, PyValue>;

// A copy of the value: shared kinds take one more reference to the same payload.
inline PyValue clone_value(const PyValue& value) noexcept { return value; }

// The value's runtime type name ("int" for both integer kinds, "Expr" for expressions).
inline std::string_view type_name(const PyValue& value) noexcept { return type_name(value.kind()); }

PyValue make_str(std::string_view text);
PyValue make_list(std::vector<PyValue> items);
PyValue make_float_list(std::span<const double> numbers);
// The caller supplies distinct keys.
PyValue make_dict(std::vector<ValuePair> pairs);
PyValue make_tuple(std::vector<PyValue> items);
// The caller supplies distinct items, in first-insertion order.
PyValue make_set(std::vector<PyValue> items);
// An integer in normal form: an int when it fits in 64 bits, else a big int.
PyValue int_from_big(num::BigInteger number);
PyValue make_fraction_value(num::Rational fraction);

// The machine integer of a bool or an int; a count, index or repeat must be one.
PyResult<std::int64_t> to_machine_int(const PyValue& value);

// Python truthiness.
bool truth_value(const PyValue& value);

}  // namespace qor::py
