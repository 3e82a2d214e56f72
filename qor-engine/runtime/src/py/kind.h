#pragma once

#include <cstdint>
#include <string_view>

namespace qor::py {

// The kinds of runtime values. The number is the value's identity for every dispatch.
enum class Kind : std::uint8_t {
    None = 0,
    Bool = 1,
    Int = 2,
    BigInt = 3,
    Float = 4,
    Complex = 5,
    Fraction = 6,
    Str = 7,
    List = 8,
    Tuple = 9,
    Dict = 10,
    Set = 11,
    Function = 12,
    Pattern = 13,
    Match = 14,
    Expr = 15,
    Poly = 16,
    Mpf = 17,
};

inline constexpr int kind_count = 18;

// True for the kinds whose payload lives on the heap and is shared by reference count.
constexpr bool is_shared_kind(Kind kind) noexcept {
    constexpr std::uint32_t inline_kinds = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5);
    return ((inline_kinds >> static_cast<unsigned>(kind)) & 1u) == 0;
}

// The runtime type name that messages use for a kind.
std::string_view type_name(Kind kind) noexcept;

}  // namespace qor::py
