/*
 * Turns a unit text into a Unit holding a dimension, a scale to SI and an offset. A UnitTokens
 * object trims the text, rewrites the special characters into its own fixed buffer and splits it
 * into tokens. parse_unit then reads those tokens by recursive descent. unit_product reads factors
 * joined by "*" and "/" from the left, and parse_unit_factor reads one factor with at most one
 * power, calling back into unit_product for a parenthesised group. A name is looked up first as a
 * table row, then as a name outside the table, then as an SI prefix before a prefixable row; every
 * failure becomes a message string.
 */
#include <unicode/uchar.h>

#include <cmath>

#include "text/utf8.h"
#include "units/unit.h"
#include "units/unit_table.h"

namespace qor::units {
namespace {

std::unexpected<std::string> failure(std::string_view message) { return std::unexpected(std::string(message)); }

// Builds a message followed by the text it names, e.g. "not a unit: " and "m m" give "not a unit:
// m m".
std::unexpected<std::string> failure(std::string_view message, std::string_view subject) {
    std::string text;
    text.reserve(message.size() + subject.size());
    text.append(message).append(subject);
    return std::unexpected(std::move(text));
}

bool is_ascii_letter(char32_t c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) noexcept { return c >= '0' && c <= '9'; }

// Letters or digits as Unicode counts them: Alphabetic, or a number (Nd, Nl, No).
bool is_unicode_letter_or_digit(char32_t c) noexcept {
    // ICU decides both tests, so letters and digits from any script count, not only ASCII.
    const auto code_point = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(code_point, UCHAR_ALPHABETIC)) return true;
    const auto category = u_charType(code_point);
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

// The only code points outside ASCII that may stand in a name. Digits and "_" are never name
// characters, so "m2" is refused: tokenize reaches '2', which is neither "1" nor a name character.
constexpr char32_t degree_sign = 0x00B0;
constexpr char32_t micro_sign = 0x00B5;
constexpr char32_t capital_omega = 0x03A9;
constexpr char32_t small_mu = 0x03BC;

// "°C" and "µm" each form one name token, because the degree and micro signs join the ASCII
// letters after them.
bool is_name_character(char32_t c) noexcept {
    return is_ascii_letter(c) || c == degree_sign || c == micro_sign || c == capital_omega || c == small_mu;
}

// What may not follow a "1" token: "1m", "10", "1.5" and "1_" are not the dimensionless unit.
bool continues_a_number_or_word(char32_t c) noexcept {
    // Below 0x80 only ".", "_", letters and digits count. So "1 m", "1/s" and "1)" leave "1" as
    // its own token, while "1m" and "1.5" refuse the whole text.
    if (c == '.' || c == '_' || is_ascii_letter(c) || is_ascii_digit(c)) return true;
    return c >= 0x80 && is_unicode_letter_or_digit(c);
}

// Reading position over the rewritten text, one code point at a time.
class Cursor {
public:
    explicit Cursor(std::string_view text) noexcept : text_(text) {}

    bool at_end() const noexcept { return position_ >= text_.size(); }
    std::size_t position() const noexcept { return position_; }
    // Decodes from a copy of the position, so looking ahead never moves the cursor; it gives 0 at
    // the end.
    char32_t peek() const noexcept {
        if (at_end()) return 0;
        std::size_t next = position_;
        return text::next_code_point(text_, next);
    }
    // Callers check at_end first; every loop below stops at the end before calling take.
    char32_t take() noexcept { return text::next_code_point(text_, position_); }
    bool take_if(char32_t c) noexcept {
        if (at_end() || peek() != c) return false;
        take();
        return true;
    }
    void skip_white_space() noexcept {
        while (!at_end() && text::is_white_space(peek())) take();
    }
    // One or more ASCII digits.
    bool take_digits() noexcept {
        // Compares raw bytes, which is enough because ASCII digits never occur inside a multi-byte
        // sequence.
        const std::size_t start = position_;
        while (!at_end() && is_ascii_digit(static_cast<unsigned char>(text_[position_]))) ++position_;
        return position_ > start;
    }
    // The text read since `start`, used as a token's own text so that a power token keeps its
    // exponent as written.
    std::string_view since(std::size_t start) const noexcept { return text_.substr(start, position_ - start); }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// After the "^": "(" [ws] ["-"] digits [ws] ["/" [ws] digits [ws]] ")", or ["-"] digits
// ["." digits]. The denominator inside parentheses is optional so that "^(-1)" reads.
bool scan_power(Cursor& cursor) noexcept {
    // Traces: "^(1/2)" reads "(", "1", "/", "2", ")"; "^-2" reads "-", "2". Outside parentheses no
    // space is skipped, so "^ 2" and a bare "^" at the end are refused.
    if (cursor.take_if('(')) {
        cursor.skip_white_space();
        cursor.take_if('-');
        if (!cursor.take_digits()) return false;
        cursor.skip_white_space();
        if (cursor.take_if('/')) {
            cursor.skip_white_space();
            if (!cursor.take_digits()) return false;
            cursor.skip_white_space();
        }
        return cursor.take_if(')');
    }
    cursor.take_if('-');
    if (!cursor.take_digits()) return false;
    // Reads the fraction on a copy. For "^2." the "." is left unread, and tokenize then refuses it
    // as a character that cannot start a token.
    Cursor after_point = cursor;
    if (after_point.take_if('.') && after_point.take_digits()) cursor = after_point;
    return true;
}

// The exponent of a power token: the text after "^" without the spaces and parentheses
// around it and without any space inside.
std::optional<DimExponent> power_exponent(std::string_view power_text) noexcept {
    // Drops the "^"; e.g. "^( 1 / 2 )" is stripped to "1 / 2" and compacted to "1/2", and "^(-1)"
    // gives "-1".
    std::string_view inner = power_text.substr(1);
    const auto is_frame = [](char c) { return c == ' ' || c == '(' || c == ')'; };
    while (!inner.empty() && is_frame(inner.front())) inner.remove_prefix(1);
    while (!inner.empty() && is_frame(inner.back())) inner.remove_suffix(1);
    // A token is at most the whole rewritten text of 60 characters, at up to 4 bytes each, which
    // is 240 bytes; the check on the next lines refuses anything longer rather than writing past
    // the array.
    char compact[4 * UnitTokens::max_characters];
    std::size_t length = 0;
    for (char c : inner) {
        if (c == ' ') continue;
        if (length == sizeof compact) return std::nullopt;
        compact[length++] = c;
    }
    return rational_from_text(std::string_view(compact, length));
}

// A scale that is infinite or zero would turn every value into infinity, zero or NaN.
bool usable_scale(double scale) noexcept { return std::isfinite(scale) && scale != 0.0; }

// Table rows hold whole exponents and no offset, so the result always has offset 0. The scale is
// passed in separately so that a prefix factor can be folded into it.
Unit unit_of_entry(const UnitEntry& entry, double scale) noexcept {
    Unit unit;
    for (std::size_t k = 0; k < base_quantity_count; ++k) unit.dim.exponents[k] = DimExponent::whole(entry.exponents[k]);
    unit.scale = scale;
    return unit;
}

// A table row, then a name outside the table, then an SI prefix before a row that takes one.
std::optional<Unit> unit_of_name(std::string_view name) noexcept {
    // The order matters: "min", "mi", "kg", "cd" and "Pa" are found as rows before they could be
    // split into a prefix and a rest. "mg" has no row, so it becomes prefix "m" (1e-3) times "g"
    // (1e-3), giving scale 1e-6.
    if (const auto entry = unit_by_name(name)) return unit_of_entry(*entry, entry->scale);
    if (const auto named = unit_outside_table(name)) return Unit{named->dim, named->scale, named->offset};
    // Only the single prefix that si_prefix_of returns is tried; names outside the table never
    // take one, because unit_by_name does not know them, so "k°C" is unknown.
    if (const auto prefix = si_prefix_of(name)) {
        const auto entry = unit_by_name(name.substr(prefix->length));
        if (entry && entry->prefixable) return unit_of_entry(*entry, prefix->factor * entry->scale);
    }
    return std::nullopt;
}

bool next_is(std::span<const UnitToken> tokens, std::size_t position, UnitTokenKind kind) noexcept {
    return position < tokens.size() && tokens[position].kind == kind;
}

}  // namespace

// On failure length_ is reset, because rewrite may already have written part of buffer_; this
// keeps normalized() empty as the header promises.
UnitTokens::UnitTokens(std::string_view text) noexcept {
    if (!rewrite(text::trim_white_space(text))) {
        status_ = Status::empty_or_oversized;
        length_ = 0;
        return;
    }
    // A refused text drops its partial tokens, so tokens() is empty unless the status is ok.
    status_ = tokenize() ? Status::ok : Status::refused;
    if (status_ != Status::ok) token_count_ = 0;
}

// The character replacements, then "**" to "^". The replacements neither make nor remove
// white space, so trimming first gives the same text and bounds the work by the limit.
bool UnitTokens::rewrite(std::string_view trimmed) noexcept {
    // Counts characters as they will be after replacement: "²" and "³" each count 2 because they
    // become "^2" and "^3"; every other code point counts 1.
    std::size_t characters = 0;
    std::size_t position = 0;
    while (position < trimmed.size()) {
        const std::size_t start = position;
        std::string_view replacement;
        std::size_t added = 1;
        switch (text::next_code_point(trimmed, position)) {
            case 0x00B2: replacement = "^2", added = 2; break;
            case 0x00B3: replacement = "^3", added = 2; break;
            case 0x00B7:
            case 0x22C5: replacement = "*"; break;
            case 0x2212: replacement = "-"; break;
            default: replacement = trimmed.substr(start, position - start); break;
        }
        characters += added;
        // Checked before writing, so buffer_ never receives text beyond rewrite_character_limit
        // counted characters.
        if (characters > rewrite_character_limit) return false;
        for (char c : replacement) buffer_[length_++] = c;
    }
    // '*' never occurs inside a multi-byte sequence, so bytes can be compared directly.
    std::size_t kept = 0;
    // Collapses each "**" pair from the left, e.g. "m**2" becomes "m^2" and "***" becomes "^*".
    for (std::size_t k = 0; k < length_; ++k) {
        if (buffer_[k] == '*' && k + 1 < length_ && buffer_[k + 1] == '*') {
            buffer_[kept++] = '^';
            ++k;
        } else {
            buffer_[kept++] = buffer_[k];
        }
    }
    length_ = kept;
    // The real limit is applied after the collapse. A 70-character text passes the first check (70
    // ≤ 120) but fails here (70 > 60); an empty trimmed text fails with 0.
    characters = text::code_point_count(normalized());
    return characters > 0 && characters <= max_characters;
}

bool UnitTokens::tokenize() noexcept {
    Cursor cursor(normalized());
    while (!cursor.at_end()) {
        const std::size_t start = cursor.position();
        const char32_t c = cursor.take();
        UnitTokenKind kind;
        switch (c) {
            case '(': kind = UnitTokenKind::open; break;
            case ')': kind = UnitTokenKind::close; break;
            case '*': kind = UnitTokenKind::times; break;
            case '/': kind = UnitTokenKind::divide; break;
            case '%': kind = UnitTokenKind::percent; break;
            // Digits other than "1" cannot start a token, so "2/s" is refused here, while the "2"
            // in "^2" is read by scan_power.
            case '1':
                if (!cursor.at_end() && continues_a_number_or_word(cursor.peek())) return false;
                kind = UnitTokenKind::one;
                break;
            case '^':
                if (!scan_power(cursor)) return false;
                kind = UnitTokenKind::power;
                break;
            default:
                // White space makes no token; it only separates tokens, and two names side by side
                // are refused later by the parser.
                if (text::is_white_space(c)) continue;
                if (!is_name_character(c)) return false;
                while (!cursor.at_end() && is_name_character(cursor.peek())) cursor.take();
                kind = UnitTokenKind::name;
                break;
        }
        // Every token holds at least one of the at most max_characters characters.
        tokens_.items[token_count_++] = UnitToken{kind, cursor.since(start)};
    }
    return true;
}

// Each status maps to its own message; only a refused text is quoted back.
UnitResult parse_unit(std::string_view text) {
    const UnitTokens tokens(text);
    switch (tokens.status()) {
        case UnitTokens::Status::empty_or_oversized: return failure(unit_messages::empty_or_oversized);
        case UnitTokens::Status::refused: return failure(unit_messages::not_a_unit, text);
        case UnitTokens::Status::ok: break;
    }
    std::size_t position = 0;
    UnitResult unit = unit_product(tokens.tokens(), position, text);
    // Tokens left over make the whole text fail: "m)" stops before ")", "m m" stops after the
    // first "m", and "m^2^3" leaves the second power.
    if (unit && position != tokens.tokens().size()) return failure(unit_messages::not_a_unit, text);
    return unit;
}

// Groups from the left: "m/s*s" is (m/s)*s, so its dimension is that of m.
UnitResult unit_product(std::span<const UnitToken> tokens, std::size_t& position, std::string_view caller_text) {
    UnitResult unit = parse_unit_factor(tokens, position, caller_text);
    if (!unit) return unit;
    while (next_is(tokens, position, UnitTokenKind::times) || next_is(tokens, position, UnitTokenKind::divide)) {
        const bool dividing = tokens[position].kind == UnitTokenKind::divide;
        ++position;
        const UnitResult factor = parse_unit_factor(tokens, position, caller_text);
        if (!factor) return factor;
        // Any offset on either side refuses the combination, so "°C/s" fails while "°C" alone
        // reads.
        if (unit->offset != 0.0 || factor->offset != 0.0) return failure(unit_messages::offset_combined);
        const auto dim = dividing ? dimension_difference(unit->dim, factor->dim) : dimension_sum(unit->dim, factor->dim);
        // For "km/h" this gives 1000 / 3600 ≈ 0.2778.
        const double scale = dividing ? unit->scale / factor->scale : unit->scale * factor->scale;
        if (!dim || !usable_scale(scale)) return failure(unit_messages::out_of_range, caller_text);
        *unit = Unit{*dim, scale, 0.0};
    }
    return unit;
}

UnitResult parse_unit_factor(std::span<const UnitToken> tokens, std::size_t& position,
                             std::string_view caller_text) {
    // Reached for a product that ends after an operator, such as "m/", or for "()".
    if (position >= tokens.size()) return failure(unit_messages::not_a_unit, caller_text);
    const UnitToken& token = tokens[position++];
    Unit unit;
    switch (token.kind) {
        // "1" keeps the default Unit: scale 1, offset 0, default dimension.
        case UnitTokenKind::one: break;
        case UnitTokenKind::open: {
            UnitResult group = unit_product(tokens, position, caller_text);
            if (!group) return group;
            // "(m" or "(m/s" ends without ")" and gets the parenthesis message.
            if (!next_is(tokens, position, UnitTokenKind::close)) return failure(unit_messages::unbalanced_parenthesis);
            ++position;
            unit = *group;
            break;
        }
        case UnitTokenKind::close:
        case UnitTokenKind::times:
        case UnitTokenKind::divide:
        // A token that cannot start a factor, as in "/s", "*m" or "^2" at the start.
        case UnitTokenKind::power: return failure(unit_messages::not_a_unit, caller_text);
        case UnitTokenKind::percent:
        // "%" goes through the same lookup as a name and finds the table row with scale 0.01.
        case UnitTokenKind::name: {
            const auto named = unit_of_name(token.text);
            // The message quotes only the unknown token, not the whole text.
            if (!named) return failure(unit_messages::unknown_unit, token.text);
            unit = *named;
            break;
        }
    }
    // One power at most: a second one is left for the caller, which refuses it.
    if (!next_is(tokens, position, UnitTokenKind::power)) return unit;
    const auto exponent = power_exponent(tokens[position++].text);
    if (!exponent) return failure(unit_messages::not_a_unit, caller_text);
    // "°C^2" and "(°C)^2" both fail here, since a group keeps the offset of its only factor.
    if (unit.offset != 0.0) return failure(unit_messages::offset_power);
    const auto dim = dimension_times(unit.dim, *exponent);
    // The scale is raised to num/den: "km^2" gives 1e6 and "cm^(1/2)" gives 0.1, while "km^400"
    // overflows to infinity and is refused as out of range.
    const double scale =
        std::pow(unit.scale, static_cast<double>(exponent->num) / static_cast<double>(exponent->den));
    if (!dim || !usable_scale(scale)) return failure(unit_messages::out_of_range, caller_text);
    return Unit{*dim, scale, 0.0};
}

}  // namespace qor::units
