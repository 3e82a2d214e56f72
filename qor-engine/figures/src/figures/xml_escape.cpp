#include "figures/xml_escape.h"

#include "text/utf8.h"

namespace qor::figures {

namespace {

// XML 1.0's Char production.
bool xml_can_hold(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

}  // namespace

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t c = text::next_code_point(text, at);
        // A stray byte decodes as U+FFFD over one byte; a real U+FFFD takes three.
        const bool stray = c == text::replacement_character && at - start == 1;
        if (stray || !xml_can_hold(c)) continue;
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // Written anew rather than copied, so an over-long encoding comes out as UTF-8.
            default: text::append_utf8(out, c);
        }
    }
    return out;
}

}  // namespace qor::figures
