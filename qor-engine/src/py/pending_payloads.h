#pragma once

#include <cstdint>
#include <string>

#include "py/heap_object.h"
#include "py/value.h"

namespace qor::py {

// Payloads of the kinds whose operations arrive with their own modules: compiled
// patterns, matches, symbolic expressions and polynomials.
// Nothing makes a value of these kinds yet; they exist so that every dispatch on the
// kind is complete, and they hold only what the text forms read.

class CompiledPattern final : public HeapObject {
public:
    explicit CompiledPattern(std::string source) : source(std::move(source)) {}
    const std::string source;  // the pattern text as the caller wrote it
};

class PyMatch final : public HeapObject {
public:
    PyMatch(std::int64_t start, std::int64_t end, std::string matched)
        : start(start), end(end), matched(std::move(matched)) {}
    const std::int64_t start;  // character offsets of the whole match in its subject
    const std::int64_t end;
    const std::string matched;
};

class SymExpr final : public HeapObject {};
class Poly final : public HeapObject {};

inline const CompiledPattern& PyValue::as_pattern() const noexcept {
    return *static_cast<const CompiledPattern*>(payload_.heap);
}
inline const PyMatch& PyValue::as_match() const noexcept { return *static_cast<const PyMatch*>(payload_.heap); }
inline const SymExpr& PyValue::as_expr() const noexcept { return *static_cast<const SymExpr*>(payload_.heap); }
inline const Poly& PyValue::as_poly() const noexcept { return *static_cast<const Poly*>(payload_.heap); }

}  // namespace qor::py
