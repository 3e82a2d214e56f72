// join, split and the strip family.

#include <algorithm>
#include <string>
#include <vector>

#include "py/iterate.h"
#include "py/limits.h"
#include "py/objects.h"
#include "pystr/str_method_parts.h"
#include "text/utf8.h"

namespace qor::py::str_methods {

namespace {

// Runs of white-space code points separate the parts, so leading, trailing and repeated white
// space make no empty parts: "  a  b " gives ["a", "b"]. Empty or all-white-space text gives [].
// part_start is npos while outside a part.
PyValue split_at_white_space(std::string_view text) {
    std::vector<PyValue> parts;
    std::size_t part_start = std::string_view::npos;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        // next_code_point advances position past one code point; start keeps the byte offset where
        // it began.
        if (text::is_white_space(text::next_code_point(text, position))) {
            if (part_start != std::string_view::npos) parts.push_back(make_str(text.substr(part_start, start - part_start)));
            part_start = std::string_view::npos;
        } else if (part_start == std::string_view::npos) {
            part_start = start;
        }
    }
    // Text that ends inside a part still has that part to add.
    if (part_start != std::string_view::npos) parts.push_back(make_str(text.substr(part_start)));
    return make_list(std::move(parts));
}

// The empty separator cuts before every code point and at the end: "ab" gives
// ["", "a", "b", ""].
PyValue split_between_code_points(std::string_view text) {
    // Empty text gives ["", ""].
    std::vector<PyValue> parts{make_str("")};
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        text::next_code_point(text, position);
        parts.push_back(make_str(text.substr(start, position - start)));
    }
    parts.push_back(make_str(""));
    return make_list(std::move(parts));
}

// The separator must be non-empty, or find would match at part_start forever; split sends the
// empty case elsewhere. The search resumes after each match, so matches never overlap: "aaa" split
// on "aa" gives ["", "a"]. Text without the separator gives [text].
PyValue split_at(std::string_view text, std::string_view separator) {
    std::vector<PyValue> parts;
    std::size_t part_start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, part_start)) {
        parts.push_back(make_str(text.substr(part_start, at - part_start)));
        part_start = at + separator.size();
    }
    parts.push_back(make_str(text.substr(part_start)));
    return make_list(std::move(parts));
}

template <class Removable>
std::string_view strip_where(std::string_view text, StripSide side, Removable removable) {
    std::size_t start = 0;
    if (side != StripSide::Right) {
        // start moves past a code point only once it is known to be removable, so it stops at the
        // first code point to keep.
        for (std::size_t next = 0; start < text.size(); start = next) {
            if (!removable(text::next_code_point(text, next))) break;
        }
    }
    std::size_t end = text.size();
    if (side != StripSide::Left) {
        // end begins at start, so a remainder that is all removable gives "". "xaxbx" stripped of
        // "x" gives start 1 and end 4, that is "axb".
        end = start;
        for (std::size_t position = start; position < text.size();) {
            // position is already past the code point, so end lands just after the last code point
            // kept.
            if (!removable(text::next_code_point(text, position))) end = position;
        }
    }
    return text.substr(start, end - start);
}

}  // namespace

PyResult<PyValue> join(std::string_view separator, Arguments arguments) {
    if (arguments.empty()) return type_error("join");
    const std::vector<PyValue> items = TRY(value_iterate(arguments[0]));
    std::size_t total = 0;
    for (const PyValue& item : items) {
        if (!item.is(Kind::Str)) return type_error("a str is required");
        // Checked item by item so that the sum cannot wrap around.
        total += item.as_str().size();
        // Each partial sum is checked against the limit before the next size is added.
        TRY(check_built_length(total, 0, 0));
    }
    // Adds the n - 1 separators between n items; an empty iterable skips the check and gives "".
    if (!items.empty()) TRY(check_built_length(total, items.size() - 1, separator.size()));
    std::string out;
    // Reserves the exact final size, so the appends below do not reallocate.
    out.reserve(total + (items.empty() ? 0 : (items.size() - 1) * separator.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0) out += separator;
        out += items[i].as_str();
    }
    return make_str(out);
}

PyResult<PyValue> split(std::string_view text, Arguments arguments) {
    const std::optional<std::string_view> separator = TRY(optional_text_argument(arguments, 0));
    // With no separator, split on white space.
    if (!separator) return split_at_white_space(text);
    if (separator->empty()) return split_between_code_points(text);
    return split_at(text, *separator);
}

PyResult<PyValue> strip(std::string_view text, Arguments arguments, StripSide side) {
    const std::optional<std::string_view> characters = TRY(optional_text_argument(arguments, 0));
    if (!characters) return make_str(strip_where(text, side, text::is_white_space));
    std::vector<char32_t> removable;
    // The characters are decoded into code points and sorted for binary_search; duplicates do no
    // harm, and an empty set strips nothing.
    for (std::size_t position = 0; position < characters->size();) removable.push_back(text::next_code_point(*characters, position));
    std::ranges::sort(removable);
    const auto is_removable = [&](char32_t code_point) { return std::ranges::binary_search(removable, code_point); };
    return make_str(strip_where(text, side, is_removable));
}

}  // namespace qor::py::str_methods
