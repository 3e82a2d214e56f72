#include "pyre/template.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "text/utf8.h"

namespace qor::py {

namespace {

constexpr std::size_t no_group = static_cast<std::size_t>(-1);

bool is_ascii_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

Failure invalid_group_reference(std::uint64_t number) {
    return other_error("re.error: invalid group reference " + std::to_string(number));
}

// A "\g<...>" name that is a group number: decimal digits, an optional leading "+", and a
// value that fits 64 bits.
std::optional<std::uint64_t> group_number(std::string_view name) {
    if (name.starts_with('+')) name.remove_prefix(1);
    if (name.empty()) return std::nullopt;
    for (char c : name)
        if (!is_ascii_digit(c)) return std::nullopt;
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return number;
}

char control_character(char letter) noexcept {
    switch (letter) {
        case 'a': return '\a';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case 'v': return '\v';
        default: return 0;
    }
}

}  // namespace

PyResult<ReplacementTemplate> ReplacementTemplate::read(std::string_view text, const CompiledPattern& pattern) {
    ReplacementTemplate result;
    std::size_t literal_start = 0;
    auto end_literal = [&] {
        if (result.literals_.size() > literal_start)
            result.segments_.push_back({literal_start, result.literals_.size() - literal_start, no_group});
        literal_start = result.literals_.size();
    };
    auto reference = [&](std::uint64_t group) -> PyResult<void> {
        if (group > pattern.group_count) return invalid_group_reference(group);
        end_literal();
        result.segments_.push_back({0, 0, static_cast<std::size_t>(group)});
        return {};
    };

    // Every character with a meaning here is ASCII, so the text is read byte by byte: the
    // bytes of other characters are never mistaken for one and are copied as they are.
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {  // a final backslash stands for itself
            result.literals_ += c;
            ++i;
            continue;
        }
        const char d = text[i + 1];
        if (is_ascii_digit(d)) {
            // At most two digits: \12 is group 12, \123 is group 12 and a "3".
            std::uint64_t group = static_cast<std::uint64_t>(d - '0');
            i += 2;
            if (i < text.size() && is_ascii_digit(text[i])) group = group * 10 + static_cast<std::uint64_t>(text[i++] - '0');
            TRY(reference(group));
        } else if (d == '\\') {
            result.literals_ += '\\';
            i += 2;
        } else if (const char control = control_character(d)) {
            result.literals_ += control;
            i += 2;
        } else if (d == 'g') {
            // The character after "g" stands where "<" belongs and is skipped unread; the name
            // runs up to the next ">".
            std::size_t name_start = i + 2;
            if (name_start < text.size())
                name_start = std::min(text.size(), name_start + text::code_point_width(static_cast<unsigned char>(text[name_start])));
            const std::size_t close = name_start < text.size() ? text.find('>', name_start) : std::string_view::npos;
            if (close == std::string_view::npos) return other_error("re.error: missing >");
            const std::string_view name = text.substr(name_start, close - name_start);
            if (const std::optional<std::uint64_t> number = group_number(name)) {
                TRY(reference(*number));
            } else if (const std::size_t* group = pattern.names->find(name)) {
                TRY(reference(*group));
            } else {
                return other_error("re.error: unknown group name '" + std::string(name) + "'");
            }
            i = close + 1;
        } else if (is_ascii_letter(d)) {
            return other_error(std::string("re.error: bad escape \\") + d);
        } else {
            // Any other escaped character keeps its backslash; the character itself is
            // copied on the next step.
            result.literals_ += '\\';
            ++i;
        }
    }
    end_literal();
    return result;
}

void ReplacementTemplate::expand(std::span<const GroupSpan> captures, std::string_view subject,
                                 std::string& out) const {
    for (const Segment& segment : segments_) {
        if (segment.group == no_group) {
            out.append(literals_, segment.literal_start, segment.literal_length);
        } else if (const GroupSpan& span = captures[segment.group]; span.took_part) {
            out.append(subject.substr(span.start, span.end - span.start));
        }
    }
}

}  // namespace qor::py
