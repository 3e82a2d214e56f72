/*
 * Decodes and encodes UTF-8 one code point at a time, counts code points and trims Unicode white
 * space. next_code_point is the one decoder: code_point_width sorts the lead byte, and any byte
 * that cannot start or finish a sequence is consumed alone as U+FFFD. Every path through it
 * advances `position` by at least one byte, so a loop over a text always ends. code_point_count
 * and trim_white_space both walk the text through it, and append_utf8 goes the other way when
 * output is built.
 */
#include "text/utf8.h"

namespace qor::text {

namespace {

// Continuation bytes have the bit form 10xxxxxx, that is 0x80 through 0xBF.
bool is_continuation(unsigned char byte) noexcept { return (byte & 0xC0) == 0x80; }

}  // namespace

// Bare continuation bytes, 0xC0, 0xC1 and 0xF5 and above all fall through to 1, so next_code_point
// reads each of them as one stray byte.
std::size_t code_point_width(unsigned char lead) noexcept {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

char32_t next_code_point(std::string_view text, std::size_t& position) noexcept {
    const auto lead = static_cast<unsigned char>(text[position]);
    const std::size_t width = code_point_width(lead);
    if (width == 1) {
        ++position;
        return lead < 0x80 ? char32_t{lead} : replacement_character;
    }
    if (position + width > text.size()) {
        ++position;
        return replacement_character;
    }
    // The mask keeps the payload bits of the lead byte: width 2 keeps 0x1F, width 3 keeps 0x0F,
    // width 4 keeps 0x07. For C3 A9 the lead gives 0x03, and (0x03 << 6) | 0x29 = 0xE9.
    char32_t code_point = lead & (0xFF >> (width + 1));
    for (std::size_t i = 1; i < width; ++i) {
        const auto byte = static_cast<unsigned char>(text[position + i]);
        if (!is_continuation(byte)) {
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded next
            // on its own.
            ++position;
            return replacement_character;
        }
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    position += width;
    return code_point;
}

std::size_t code_point_count(std::string_view text) noexcept {
    std::size_t count = 0;
    // Each decode step counts once, so each stray byte adds one to the count.
    for (std::size_t position = 0; position < text.size(); ++count) next_code_point(text, position);
    return count;
}

void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        // For example, 0x20AC becomes the three bytes 0xE2, 0x82, 0xAC.
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

bool is_white_space(char32_t c) noexcept {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The result views the bytes of `text`, so it stays usable only as long as they do.
std::string_view trim_white_space(std::string_view text) noexcept {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        if (!is_white_space(next_code_point(text, next))) break;
        start = next;
    }
    std::size_t end = text.size();
    while (end > start) {
        // Step back to the first byte of the last code point.
        std::size_t first = end - 1;
        while (first > start && (static_cast<unsigned char>(text[first]) & 0xC0) == 0x80) --first;
        std::size_t position = first;
        // When position differs from end, the bytes from first to end were not one whole code
        // point, such as a lone continuation byte after an ASCII letter. Trimming stops there
        // rather than split them.
        if (!is_white_space(next_code_point(text, position)) || position != end) break;
        end = first;
    }
    return text.substr(start, end - start);
}

}  // namespace qor::text
