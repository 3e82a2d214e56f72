// find, index, count and replace. Matching compares bytes: in UTF-8 a whole-character
// pattern can only match at character boundaries, so byte offsets are turned into code
// point indexes only for the results.

#include <algorithm>
#include <string>

#include "py/objects.h"
#include "pystr/str_method_parts.h"
#include "text/utf8.h"

namespace qor::py::str_methods {

namespace {

// The part of the receiver that find, index and count search: from the start argument on.
struct SearchRegion {
    std::size_t byte_start;
    std::int64_t first_index;  // in code points
};

// The start argument: absent or None is 0; a negative start counts from the end and stops
// at 0; a start beyond the end leaves no region.
PyResult<std::optional<SearchRegion>> search_region(std::string_view text, Arguments arguments) {
    std::int64_t start = 0;
    if (arguments.size() >= 2 && !arguments[1].is_none()) start = TRY(to_machine_int(arguments[1]));
    if (start == 0) return SearchRegion{0, 0};
    const auto length = static_cast<std::int64_t>(text::code_point_count(text));
    if (start < 0) start = std::max<std::int64_t>(length + start, 0);
    if (start > length) return std::nullopt;
    std::size_t position = 0;
    for (std::int64_t skipped = 0; skipped < start; ++skipped) text::next_code_point(text, position);
    return SearchRegion{position, start};
}

// The code point index of the first occurrence of `sub` in the region, or -1.
std::int64_t first_occurrence(std::string_view text, std::string_view sub, const SearchRegion& region) {
    const std::size_t found = text.find(sub, region.byte_start);
    if (found == std::string_view::npos) return -1;
    return region.first_index +
           static_cast<std::int64_t>(text::code_point_count(text.substr(region.byte_start, found - region.byte_start)));
}

// Non-overlapping occurrences of a non-empty `sub` from byte `start` on, left to right.
std::size_t occurrences(std::string_view text, std::string_view sub, std::size_t start) {
    std::size_t found = 0;
    for (std::size_t at = text.find(sub, start); at != std::string_view::npos; at = text.find(sub, at + sub.size())) {
        ++found;
    }
    return found;
}

}  // namespace

PyResult<PyValue> find(std::string_view text, Arguments arguments) {
    const std::string_view sub = TRY(text_argument(arguments, 0));
    const std::optional<SearchRegion> region = TRY(search_region(text, arguments));
    return PyValue::integer(region ? first_occurrence(text, sub, *region) : -1);
}

PyResult<PyValue> index(std::string_view text, Arguments arguments) {
    const std::string_view sub = TRY(text_argument(arguments, 0));
    const std::optional<SearchRegion> region = TRY(search_region(text, arguments));
    const std::int64_t found = region ? first_occurrence(text, sub, *region) : -1;
    if (found < 0) return value_error("substring not found");
    return PyValue::integer(found);
}

PyResult<PyValue> count(std::string_view text, Arguments arguments) {
    const std::string_view sub = TRY(text_argument(arguments, 0));
    const std::optional<SearchRegion> region = TRY(search_region(text, arguments));
    if (!region) return PyValue::integer(0);
    // The empty text occurs before every code point of the region and after the last.
    if (sub.empty()) return PyValue::integer(static_cast<std::int64_t>(text::code_point_count(text.substr(region->byte_start))) + 1);
    return PyValue::integer(static_cast<std::int64_t>(occurrences(text, sub, region->byte_start)));
}

PyResult<PyValue> replace(std::string_view text, Arguments arguments) {
    const std::string_view old_text = TRY(text_argument(arguments, 0));
    const std::string_view new_text = TRY(text_argument(arguments, 1));
    std::string out;
    if (old_text.empty()) {
        // The new text goes before every code point and after the last one.
        const std::size_t slots = text::code_point_count(text) + 1;
        TRY(check_built_length(text.size(), slots, new_text.size()));
        out.reserve(text.size() + slots * new_text.size());
        out += new_text;
        for (std::size_t position = 0; position < text.size();) {
            const std::size_t start = position;
            text::next_code_point(text, position);
            out += text.substr(start, position - start);
            out += new_text;
        }
        return make_str(out);
    }
    const std::size_t found = occurrences(text, old_text, 0);
    TRY(check_built_length(text.size() - found * old_text.size(), found, new_text.size()));
    out.reserve(text.size() - found * old_text.size() + found * new_text.size());
    std::size_t copied = 0;
    for (std::size_t at = text.find(old_text); at != std::string_view::npos; at = text.find(old_text, copied)) {
        out += text.substr(copied, at - copied);
        out += new_text;
        copied = at + old_text.size();
    }
    out += text.substr(copied);
    return make_str(out);
}

}  // namespace qor::py::str_methods
