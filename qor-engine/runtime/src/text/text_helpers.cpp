#include "text/text_helpers.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>

#include <cstdint>

#include "text/utf8.h"

namespace qor::text {

namespace {

bool is_scalar_value(char32_t code_point) noexcept {
    return code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
}

// The text as ICU accepts it: the decoder reads a stray byte as U+FFFD but still hands back
// surrogates and overlong forms, so every code point is written again and those that are
// not Unicode scalar values become U+FFFD. A mapped text then lines up code point for
// code point with what the rest of the runtime reads.
std::string scalar_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const char32_t code_point = next_code_point(text, position);
        append_utf8(out, is_scalar_value(code_point) ? code_point : replacement_character);
    }
    return out;
}

std::string map_case(std::string_view text, CaseMapping mapping) {
    const std::string source = scalar_text(text);
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<std::int32_t>(source.size()));
    UErrorCode status = U_ZERO_ERROR;
    // Runtime texts stay far below 2^31 bytes: every builder of long texts is capped.
    const auto length = static_cast<std::int32_t>(source.size());
    // "" is the root locale: no Turkish dotless i, no Greek accent removal.
    if (mapping == CaseMapping::Upper) {
        icu::CaseMap::utf8ToUpper("", 0, {source.data(), length}, sink, nullptr, status);
    } else {
        icu::CaseMap::utf8ToLower("", 0, {source.data(), length}, sink, nullptr, status);
    }
    return U_SUCCESS(status) ? out : source;
}

std::string with_first_mapped(std::string_view text, CaseMapping mapping) {
    if (text.empty()) return {};
    std::size_t rest = 0;
    const char32_t first = next_code_point(text, rest);
    std::string out = case_mapping_to_text(first, mapping);
    out.append(text.substr(rest));
    return out;
}

}  // namespace

std::size_t trim_end(std::string_view text) noexcept {
    std::size_t end = 0;
    for (std::size_t position = 0; position < text.size();) {
        if (!is_white_space(next_code_point(text, position))) end = position;
    }
    return end;
}

std::string case_mapping_to_text(char32_t code_point, CaseMapping mapping) {
    std::string single;
    append_utf8(single, is_scalar_value(code_point) ? code_point : replacement_character);
    return map_case(single, mapping);
}

std::string upper_case_text(std::string_view text) { return map_case(text, CaseMapping::Upper); }

std::string lower_case_text(std::string_view text) { return map_case(text, CaseMapping::Lower); }

std::string capitalize_first(std::string_view text) { return with_first_mapped(text, CaseMapping::Upper); }

std::string with_lowercase_first(std::string_view text) { return with_first_mapped(text, CaseMapping::Lower); }

std::string truncate_text(std::string_view text, std::size_t max_characters) {
    const std::size_t kept = max_characters > 3 ? max_characters - 3 : 0;
    std::size_t position = 0;
    std::size_t kept_end = 0;
    for (std::size_t count = 0; position < text.size(); ++count) {
        if (count == kept) kept_end = position;
        if (count == max_characters) break;
        next_code_point(text, position);
    }
    if (position >= text.size()) return std::string(text);
    const std::string_view head = text.substr(0, kept_end);
    return std::string(head.substr(0, trim_end(head))) + "...";
}

}  // namespace qor::text
