// The str methods against python3 on the calls where they follow Python exactly; see
// scripts/fixtures/gen_str_methods.py for the field forms.

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "py/objects.h"
#include "pystr/str_methods.h"
#include "support/fixture.h"

namespace qor::py {
namespace {

// Reads two hex digits per byte. An odd trailing digit is dropped by the loop bound, so "4a6"
// yields the single byte 0x4a.
std::string from_hex(std::string_view hex) {
    std::string text;
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
        unsigned byte = 0;
        std::from_chars(hex.data() + k, hex.data() + k + 2, byte, 16);
        text += static_cast<char>(byte);
    }
    return text;
}

// The inverse of from_hex, with the "h" tag in front. Each byte becomes two lowercase digits, high
// nibble first.
std::string to_hex(std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex = "h";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// "h..." texts joined by "." (the empty field is the empty list).
std::vector<PyValue> texts_of(std::string_view field) {
    std::vector<PyValue> items;
    while (!field.empty()) {
        const std::size_t dot = field.find('.');
        // Each item skips its one-character tag. The length dot - 1 stops at the dot, and npos
        // passes through so that the last item runs to the end.
        items.push_back(make_str(from_hex(field.substr(1, dot == std::string_view::npos ? dot : dot - 1))));
        field = dot == std::string_view::npos ? std::string_view() : field.substr(dot + 1);
    }
    return items;
}

void append_argument(std::vector<PyValue>& arguments, std::string_view field) {
    // The field's first character picks the argument: "-" adds nothing, "n" adds None, "i" a
    // decimal integer, "l" a list of texts, and anything else is hex text. field must be
    // non-empty.
    switch (field[0]) {
        case '-': return;
        case 'n': arguments.push_back(PyValue::none()); return;
        case 'i': arguments.push_back(PyValue::integer(std::stoll(std::string(field.substr(1))))); return;
        case 'l': arguments.push_back(make_list(texts_of(field.substr(1)))); return;
        default: arguments.push_back(make_str(from_hex(field.substr(1))));
    }
}

std::string encoded(const PyResult<PyValue>& result) {
    // Results are encoded in the fixture's own field forms so that they compare as text. Value
    // errors match by kind alone, and other errors by message.
    if (!result) return result.error().kind == ErrorKind::Value ? "e:Value" : "e:" + result.error().message;
    switch (result->kind()) {
        case Kind::Int: return "i" + std::to_string(result->as_int());
        case Kind::Str: return to_hex(result->as_str());
        case Kind::List: {
            std::string out = "l";
            for (const PyValue& item : result->as_list().items) out += (out.size() > 1 ? "." : "") + to_hex(item.as_str());
            return out;
        }
        default: return "unexpected kind";
    }
}

TEST(StrMethodsFixture, MatchesPython) {
    testing::check_fixture("str_methods.txt", 5, 5000, [](const testing::FixtureRow& row) {
        std::vector<PyValue> arguments;
        append_argument(arguments, row[2]);
        append_argument(arguments, row[3]);
        return encoded(call_str_method(make_str(from_hex(std::string_view(row[1]).substr(1))), row[0], arguments));
    });
}

}  // namespace
}  // namespace qor::py
