#pragma once

#include <cstdint>
#include <vector>

#include "py/heap_object.h"
#include "py/value.h"

namespace qor::py {

enum class MpfClass : std::uint8_t { Finite, Nan, Infinity };

// A base-2 float of arbitrary precision. A finite nonzero number equals
// 0.m × 2^exponent with 0.5 <= 0.m < 1: the mantissa words (least significant first)
// have the top bit of the top word set. Zero has every word zero and exponent 0; NaN
// and the infinities keep zero words too. The precision is 64 bits per word.
struct Mpf {
    MpfClass kind = MpfClass::Finite;
    bool negative = false;
    std::int32_t exponent = 0;
    std::vector<std::uint64_t> mantissa;

    std::size_t precision() const noexcept { return mantissa.size() * 64; }
    bool is_finite() const noexcept { return kind == MpfClass::Finite; }
    bool is_nan() const noexcept { return kind == MpfClass::Nan; }
    bool is_infinity() const noexcept { return kind == MpfClass::Infinity; }
    // Finite with no bit set; the sign may still be negative.
    bool is_zero() const noexcept;

    friend bool operator==(const Mpf&, const Mpf&) = default;
};

// Payload of mpf values; never changed after it is made.
class MpfFloat final : public HeapObject {
public:
    explicit MpfFloat(Mpf value) : value(std::move(value)) {}
    const Mpf value;
};

inline const MpfFloat& PyValue::as_mpf() const noexcept { return *static_cast<const MpfFloat*>(payload_.heap); }

// Wraps the number in a new mpf value, whatever its precision.
PyValue make_mpf(Mpf number);

// The exact number of a double, in one word (NaN and the infinities included).
Mpf mpf_from_double(double x);

// The nearest double, ties to even. NaN and infinities map to themselves, zeros to +0.0.
// The top word is rounded to 53 bits first and then scaled, so a result in the
// subnormal range is rounded a second time onto its coarser grid.
double mpf_to_f64(const Mpf& x);

// `x` rounded to its top `p` mantissa bits (ties to even), the dropped bits cleared and
// the word count kept; a carry past the top bit that would leave the i32 exponent range
// gives an infinity. Unchanged when `x` is not finite and nonzero, `p` < 1, or `x` has
// no more than `p` bits.
Mpf mpf_to_precision(const Mpf& x, std::int64_t p);

}  // namespace qor::py
