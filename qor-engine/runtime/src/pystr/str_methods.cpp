/*
 * Defines the argument readers shared by the str method groups, and dispatches a str method call
 * by name to those groups. Each name becomes one 64-bit key holding its length and its bytes, so a
 * single switch on constant keys picks the routine. str_replace builds a two-element argument list
 * and goes through the same replace routine, so its results and errors match the dispatched call.
 */
#include "pystr/str_methods.h"

#include <cstdint>
#include <string>

#include "py/limits.h"
#include "py/objects.h"
#include "pystr/str_method_parts.h"

namespace qor::py {

namespace str_methods {

PyResult<std::string_view> text_argument(Arguments arguments, std::size_t index) {
    if (index >= arguments.size()) return type_error("missing argument");
    const PyValue& argument = arguments[index];
    if (!argument.is(Kind::Str)) return type_error("a str is required");
    return std::string_view(argument.as_str());
}

PyResult<std::optional<std::string_view>> optional_text_argument(Arguments arguments, std::size_t index) {
    if (index >= arguments.size()) return std::nullopt;
    // TRY passes on a type error, so a present argument that is not a str fails; only an absent
    // one becomes nullopt.
    return TRY(text_argument(arguments, index));
}

PyResult<void> check_built_length(std::size_t base, std::size_t count, std::size_t unit) {
    // The limit is checked by division, so base + count * unit is never computed and cannot
    // overflow. base is refused first so the subtraction cannot wrap. With unit 3 and base 10,
    // count may be at most (max_sequence_length - 10) / 3. A unit of 0 never adds bytes, so any
    // count passes.
    if (base > max_sequence_length || (unit != 0 && count > (max_sequence_length - base) / unit)) {
        return unsupported_error(std::string(sequence_too_long_message));
    }
    return {};
}

}  // namespace str_methods

namespace {

// A method name as one number: its length in the top byte, then its bytes. Names longer
// than seven bytes get 0, which no method has, so one switch dispatches by length and
// bytes together.
constexpr std::uint64_t name_key(std::string_view name) noexcept {
    if (name.size() > 7) return 0;
    std::uint64_t key = name.size();
    for (const char byte : name) key = (key << 8) | static_cast<unsigned char>(byte);
    // The shift moves the length byte to the top. For "find", the key is 4 followed by the bytes
    // 'f', 'i', 'n', 'd', then 24 zero bits. The length byte keeps a short name apart from a
    // longer one that shares its bytes and ends in zero bytes.
    return key << (8 * (7 - name.size()));
}

}  // namespace

PyResult<PyValue> call_str_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> arguments) {
    using namespace str_methods;
    // The receiver's kind is checked before as_str reads it.
    if (!receiver.is(Kind::Str)) return type_error("a str is required");
    const std::string_view text = receiver.as_str();
    switch (name_key(name)) {
        case name_key("join"): return join(text, arguments);
        case name_key("find"): return find(text, arguments);
        case name_key("index"): return index(text, arguments);
        case name_key("count"): return count(text, arguments);
        case name_key("split"): return split(text, arguments);
        case name_key("strip"): return strip(text, arguments, StripSide::Both);
        case name_key("upper"): return upper(text);
        case name_key("lower"): return lower(text);
        case name_key("title"): return title(text);
        case name_key("ljust"): return justify(text, arguments, Alignment::Left);
        case name_key("rjust"): return justify(text, arguments, Alignment::Right);
        case name_key("zfill"): return zfill(text, arguments);
        case name_key("lstrip"): return strip(text, arguments, StripSide::Left);
        case name_key("rstrip"): return strip(text, arguments, StripSide::Right);
        case name_key("center"): return justify(text, arguments, Alignment::Center);
        case name_key("replace"): return replace(text, arguments);
        case name_key("isdigit"): return character_test(text, CharacterTest::Digit);
        case name_key("isascii"): return character_test(text, CharacterTest::Ascii);
        case name_key("isalpha"): return character_test(text, CharacterTest::Alpha);
        case name_key("isupper"): return character_test(text, CharacterTest::Upper);
        case name_key("islower"): return character_test(text, CharacterTest::Lower);
        case name_key("isspace"): return character_test(text, CharacterTest::Space);
        // Any name longer than seven bytes has key 0. No case label is 0, since each has a nonzero
        // length byte, so such names always end up here.
        default: return unsupported_error("str." + std::string(name));
    }
}

PyResult<PyValue> str_replace(const PyValue& text, const PyValue& old_text, const PyValue& new_text) {
    if (!text.is(Kind::Str)) return type_error("a str is required");
    const PyValue arguments[] = {old_text, new_text};
    return str_methods::replace(text.as_str(), arguments);
}

}  // namespace qor::py
