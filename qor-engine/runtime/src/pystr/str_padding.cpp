// center, ljust, rjust and zfill.

#include <string>

#include "py/objects.h"
#include "pystr/str_method_parts.h"
#include "text/utf8.h"

namespace qor::py::str_methods {

namespace {

// `left_count` fill characters, then `text`, then `right_count` more.
std::string padded(std::string_view text, std::string_view fill, std::size_t left_count, std::size_t right_count) {
    std::string out;
    out.reserve(text.size() + (left_count + right_count) * fill.size());
    for (std::size_t i = 0; i < left_count; ++i) out += fill;
    out += text;
    for (std::size_t i = 0; i < right_count; ++i) out += fill;
    return out;
}

// How many code points padding to `width` must add; 0 when the text is already that wide.
std::size_t padding_for(std::string_view text, std::int64_t width) {
    const std::size_t length = text::code_point_count(text);
    return width > 0 && static_cast<std::size_t>(width) > length ? static_cast<std::size_t>(width) - length : 0;
}

}  // namespace

PyResult<PyValue> justify(std::string_view text, Arguments arguments, Alignment alignment) {
    if (arguments.empty()) return type_error("width");
    const std::int64_t width = TRY(to_machine_int(arguments[0]));
    const std::optional<std::string_view> fill_text = TRY(optional_text_argument(arguments, 1));
    // A fill text of any length is taken: its first code point fills, a space when it is empty.
    std::string_view fill = " ";
    if (fill_text && !fill_text->empty()) {
        std::size_t first_end = 0;
        text::next_code_point(*fill_text, first_end);
        fill = fill_text->substr(0, first_end);
    }
    const std::size_t padding = padding_for(text, width);
    if (padding == 0) return make_str(text);
    TRY(check_built_length(text.size(), padding, fill.size()));
    std::size_t left = 0;
    switch (alignment) {
        case Alignment::Left: left = 0; break;
        case Alignment::Right: left = padding; break;
        // The odd one of an odd padding goes left when the width is odd too.
        case Alignment::Center: left = padding / 2 + (padding & static_cast<std::size_t>(width) & 1); break;
    }
    return make_str(padded(text, fill, left, padding - left));
}

PyResult<PyValue> zfill(std::string_view text, Arguments arguments) {
    if (arguments.empty()) return type_error("zfill");
    const std::int64_t width = TRY(to_machine_int(arguments[0]));
    const std::size_t padding = padding_for(text, width);
    if (padding == 0) return make_str(text);
    TRY(check_built_length(text.size(), padding, 1));
    // The zeros go after a leading sign.
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    std::string out;
    out.reserve(text.size() + padding);
    out += text.substr(0, sign);
    out.append(padding, '0');
    out += text.substr(sign);
    return make_str(out);
}

}  // namespace qor::py::str_methods
