// upper, lower, title and the character-class predicates, on ICU's Unicode data.

#include <unicode/uchar.h>

#include <algorithm>
#include <string>

#include "py/objects.h"
#include "pystr/str_method_parts.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::py::str_methods {

namespace {

bool has_property(char32_t code_point, UProperty property) {
    return u_hasBinaryProperty(static_cast<UChar32>(code_point), property) != 0;
}

// One space-separated word: its first code point upper-cased, the rest lower-cased.
void append_title_word(std::string& out, std::string_view word) {
    std::size_t rest = 0;
    const char32_t first = text::next_code_point(word, rest);
    out += text::case_mapping_to_text(first, text::CaseMapping::Upper);
    // The rest is lower-cased together with the first code point, so that a capital sigma
    // ending the word sees the letters before it and becomes the final sigma. Nothing
    // before the first code point can change its own lower-case mapping, so that mapping
    // is exactly what the lowered word starts with.
    const std::string lowered = text::lower_case_text(word);
    const std::size_t first_lowered = text::case_mapping_to_text(first, text::CaseMapping::Lower).size();
    out.append(lowered, std::min(first_lowered, lowered.size()));
}

}  // namespace

PyValue upper(std::string_view text) { return make_str(text::upper_case_text(text)); }

PyValue lower(std::string_view text) { return make_str(text::lower_case_text(text)); }

// Words are cut at single spaces only, so the receiver's spacing survives exactly and a
// letter after a hyphen or an apostrophe stays lower case.
PyValue title(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t word_start = 0;;) {
        const std::size_t space = text.find(' ', word_start);
        const std::string_view word = text.substr(word_start, space - word_start);
        if (!word.empty()) append_title_word(out, word);
        if (space == std::string_view::npos) break;
        out += ' ';
        word_start = space + 1;
    }
    return make_str(out);
}

PyValue character_test(std::string_view text, CharacterTest test) {
    bool all = true;             // every code point passes the test's own class
    bool any_alphabetic = false;  // for isupper and islower
    for (std::size_t position = 0; position < text.size() && all;) {
        const char32_t code_point = text::next_code_point(text, position);
        switch (test) {
            case CharacterTest::Digit: all = code_point >= U'0' && code_point <= U'9'; break;
            case CharacterTest::Ascii: all = code_point < 0x80; break;
            case CharacterTest::Alpha: all = has_property(code_point, UCHAR_ALPHABETIC); break;
            case CharacterTest::Space: all = text::is_white_space(code_point); break;
            case CharacterTest::Upper:
            case CharacterTest::Lower:
                // Uncased letters (Chinese) count as the alphabetic one and as neither case.
                any_alphabetic = any_alphabetic || has_property(code_point, UCHAR_ALPHABETIC);
                all = !has_property(code_point, test == CharacterTest::Upper ? UCHAR_LOWERCASE : UCHAR_UPPERCASE);
                break;
        }
    }
    switch (test) {
        case CharacterTest::Ascii: return PyValue::boolean(all);
        case CharacterTest::Upper:
        case CharacterTest::Lower: return PyValue::boolean(all && any_alphabetic);
        default: return PyValue::boolean(all && !text.empty());
    }
}

}  // namespace qor::py::str_methods
