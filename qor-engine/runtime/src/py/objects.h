#pragma once

#include <string>
#include <vector>

#include "num/big_integer.h"
#include "num/rational.h"
#include "py/borrow.h"
#include "py/heap_object.h"
#include "py/value.h"

namespace qor::py {

// Immutable UTF-8 text of a str value.
class StrObject final : public HeapObject {
public:
    explicit StrObject(std::string text) : text(std::move(text)) {}
    const std::string text;
};

class BigIntObject final : public HeapObject {
public:
    explicit BigIntObject(num::BigInteger value) : value(std::move(value)) {}
    const num::BigInteger value;
};

class FractionObject final : public HeapObject {
public:
    explicit FractionObject(num::Rational value) : value(std::move(value)) {}
    const num::Rational value;
};

// Payload of list and set values: items in order, changed in place under the borrow flag.
class PyList final : public HeapObject {
public:
    explicit PyList(std::vector<PyValue> items) : items(std::move(items)) {}
    BorrowFlag borrow;
    std::vector<PyValue> items;
};

// Payload of tuple values: never changed after it is made.
class PyTuple final : public HeapObject {
public:
    explicit PyTuple(std::vector<PyValue> items) : items(std::move(items)) {}
    const std::vector<PyValue> items;
};

// Payload of dict values: pairs in insertion order. There is no hash table: lookups scan
// the pairs with the runtime's equality, so any value can be a key and True finds 1.
class PyDict final : public HeapObject {
public:
    explicit PyDict(std::vector<ValuePair> pairs) : pairs(std::move(pairs)) {}
    BorrowFlag borrow;
    std::vector<ValuePair> pairs;
};

inline const num::BigInteger& PyValue::as_big_int() const noexcept {
    return static_cast<const BigIntObject*>(payload_.heap)->value;
}
inline const num::Rational& PyValue::as_fraction() const noexcept {
    return static_cast<const FractionObject*>(payload_.heap)->value;
}
inline const std::string& PyValue::as_str() const noexcept { return static_cast<const StrObject*>(payload_.heap)->text; }
inline PyList& PyValue::as_list() const noexcept { return *static_cast<PyList*>(payload_.heap); }
inline const PyTuple& PyValue::as_tuple() const noexcept { return *static_cast<const PyTuple*>(payload_.heap); }
inline PyDict& PyValue::as_dict() const noexcept { return *static_cast<PyDict*>(payload_.heap); }

}  // namespace qor::py
