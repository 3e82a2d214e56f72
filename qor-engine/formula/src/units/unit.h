#pragma once

// Reading a unit text ("12 %" has "%", "3 km/h" has "km/h", "25 °C" has "°C") into an exact
// dimension, a scale to SI and an offset, so that callers can check that a unit fits the
// kind of a quantity and convert the value to SI.
//
// Grammar, tightest first: a power ("^2", "^-1", "^0.5", "^(1/2)"; "**" is the same as "^")
// binds to the one factor before it; "*" and "/" share one precedence and group from the
// left; parentheses group. "1" is the dimensionless factor. White space between tokens is
// ignored, but two factors side by side are refused rather than multiplied. "²", "³", "·",
// "⋅" and "−" are read as "^2", "^3", "*", "*" and "-".
//
// Parsing is pure and, when it succeeds, allocates nothing: the text is rewritten into a
// fixed buffer (a unit text holds at most 60 characters) and names are matched against
// static tables. Only a failure builds its message.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "units/dimension.h"

namespace qor::units {

struct Unit {
    Dimension dim;
    double scale = 1.0;   // the SI value of one of the unit
    double offset = 0.0;  // added after scaling: 273.15 for Celsius alone, else 0

    friend bool operator==(const Unit&, const Unit&) = default;
};

// A unit, or the message for the user that says why the text is not one.
using UnitResult = std::expected<Unit, std::string>;

// The messages. Those ending in ": " are followed by the text they name.
namespace unit_messages {
inline constexpr std::string_view empty_or_oversized = "empty or oversized unit";
inline constexpr std::string_view not_a_unit = "not a unit: ";
inline constexpr std::string_view unknown_unit = "unknown unit: ";
inline constexpr std::string_view unbalanced_parenthesis = "unbalanced parenthesis";
inline constexpr std::string_view offset_power = "an offset unit cannot be raised to a power";
inline constexpr std::string_view offset_combined = "an offset unit cannot be combined with another unit";
// An exponent or a scale that leaves the range of numbers a unit can carry: an exponent
// beyond 64 bits, or a scale that overflows to infinity or underflows to zero ("km^400").
inline constexpr std::string_view out_of_range = "unit out of range: ";
}  // namespace unit_messages

UnitResult parse_unit(std::string_view text);

enum class UnitTokenKind : std::uint8_t {
    open,     // "("
    close,    // ")"
    times,    // "*"
    divide,   // "/"
    one,      // "1"
    percent,  // "%"
    power,    // "^" with its exponent as written: "^-2", "^0.5", "^( 1 / 2 )"
    name,     // a run of ASCII letters and "°", "µ", "Ω", "μ"
};

struct UnitToken {
    UnitTokenKind kind;
    std::string_view text;
};

// A unit text after the character replacements and trimming, split into tokens. The tokens
// view this object's own buffer, so it can be neither copied nor moved.
class UnitTokens {
public:
    static constexpr std::size_t max_characters = 60;

    enum class Status : std::uint8_t { ok, empty_or_oversized, refused };

    explicit UnitTokens(std::string_view text) noexcept;
    UnitTokens(const UnitTokens&) = delete;
    UnitTokens& operator=(const UnitTokens&) = delete;

    Status status() const noexcept { return status_; }
    // The rewritten text; empty unless the length check passed.
    std::string_view normalized() const noexcept { return {buffer_, length_}; }
    // Empty unless status() is ok.
    std::span<const UnitToken> tokens() const noexcept { return {tokens_.items, token_count_}; }

private:
    // "**" shrinks to "^" after the character replacements, so a rewritten text of more than
    // twice the limit cannot come back within it. Four bytes per character at most.
    static constexpr std::size_t rewrite_character_limit = 2 * max_characters;
    static constexpr std::size_t buffer_bytes = 4 * rewrite_character_limit + 8;

    bool rewrite(std::string_view trimmed) noexcept;
    bool tokenize() noexcept;

    // Left uninitialised: only the first token_count_ slots are ever read.
    union TokenSlots {
        TokenSlots() noexcept {}
        UnitToken items[max_characters];
    };

    char buffer_[buffer_bytes];
    std::size_t length_ = 0;
    TokenSlots tokens_;
    std::size_t token_count_ = 0;
    Status status_ = Status::refused;
};

// A run of factors joined by "*" and "/", from tokens[position]; advances position past
// what it read and stops before any other token. `caller_text` is the text given to
// parse_unit and serves only for messages.
UnitResult unit_product(std::span<const UnitToken> tokens, std::size_t& position, std::string_view caller_text);
// One factor ("1", a name, "%" or a parenthesised product) with at most one power.
UnitResult parse_unit_factor(std::span<const UnitToken> tokens, std::size_t& position,
                             std::string_view caller_text);

// A unit fits a kind of quantity when their dimensions agree exponent by exponent.
inline bool unit_fits(const Unit& unit, const Dimension& kind_dimension) noexcept {
    return unit.dim == kind_dimension;
}

// A value given in a fitting unit, in SI. A difference (a temperature change, say) takes
// the scale but not the offset.
inline double value_in_si(double value, const Unit& unit, bool difference) noexcept {
    const double scaled = value * unit.scale;
    return difference ? scaled : scaled + unit.offset;
}

}  // namespace qor::units
