#include "compute/svg_rewrite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "compute/svg_number_text.h"
#include "compute/svg_path_clip.h"

namespace torvik::compute {

namespace {

// Attribute numbers beyond this are written as this; a path with a coordinate beyond
// path_reach is rebuilt within the clip rectangle.
constexpr double clamp_limit = 100000.0;
constexpr double path_reach = 3000.0;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_exponent_letter(char c) { return c == 'e' || c == 'E'; }
bool is_name_char(char c) { return is_ascii_letter(c) || is_digit(c) || c == '-' || c == '_'; }

// Whether `c` joins the number token collected so far.
bool joins_number(char c, std::string_view token) {
    if (is_digit(c) || c == '.') return true;
    if (c == '+' || c == '-') return token.empty() || is_exponent_letter(token.back());
    return is_exponent_letter(c) && !token.empty();
}

// Appends a number token, held to the limit when it reads as a number beyond it.
void append_held_number(std::string_view token, std::string& out) {
    // Most numbers of a figure are plainly within the limit: those are kept without reading.
    if (below_power_of_ten(token, 5)) {
        out += token;
        return;
    }
    const std::optional<double> value = read_svg_number(token);
    if (!value || std::fabs(*value) <= clamp_limit) {
        out += token;
    } else if (!std::isfinite(*value)) {
        out += '0';
    } else {
        append_short_number(std::clamp(*value, -clamp_limit, clamp_limit), out);
    }
}

void append_clamped_numbers(std::string_view text, std::string& pending, std::string& out) {
    for (const char c : text) {
        if (joins_number(c, pending)) {
            pending += c;
        } else {
            flush_svg_number(pending, out);
            out += c;
        }
    }
    flush_svg_number(pending, out);
}

// Walks a "d" value as commands and numbers: an ASCII letter other than "e" and "E" is a
// command; a space or a comma ends a number; a "-" starts a new number unless it is the
// first character of one or follows its exponent letter; anything else belongs to the
// current number. Each number is a run of the value's own characters. Stops when a
// callback returns false and says whether the walk went to the end.
template <class OnCommand, class OnNumber>
bool walk_path(std::string_view d, OnCommand on_command, OnNumber on_number) {
    std::size_t number_start = std::string_view::npos;
    const auto end_number = [&](std::size_t at) {
        if (number_start == std::string_view::npos) return true;
        const std::string_view number = d.substr(number_start, at - number_start);
        number_start = std::string_view::npos;
        return on_number(number);
    };
    for (std::size_t at = 0; at < d.size(); ++at) {
        const char c = d[at];
        if (is_ascii_letter(c) && !is_exponent_letter(c)) {
            if (!end_number(at) || !on_command(c)) return false;
        } else if (c == ' ' || c == ',') {
            if (!end_number(at)) return false;
        } else if (c == '-' && number_start != std::string_view::npos && !is_exponent_letter(d[at - 1])) {
            if (!end_number(at)) return false;
            number_start = at;
        } else if (number_start == std::string_view::npos) {
            number_start = at;
        }
    }
    return end_number(d.size());
}

enum class PathShape { other, near, far };

// A path is simple when it has only "M" and "L" commands, each with pairs of numbers that
// all read, and no number before its first command; a simple one is near when none of its
// numbers is beyond path_reach.
PathShape path_shape(std::string_view d) {
    char command = 0;
    std::size_t numbers = 0;
    bool far = false;
    const auto on_command = [&](char letter) {
        if (numbers % 2 != 0 || (letter != 'M' && letter != 'L')) return false;
        command = letter;
        numbers = 0;
        return true;
    };
    const auto on_number = [&](std::string_view text) {
        if (command == 0 || !is_svg_number(text)) return false;
        // Most coordinates are plainly small: only the others are read.
        if (!far && !below_power_of_ten(text, 3)) far = std::fabs(*read_svg_number(text)) > path_reach;
        ++numbers;
        return true;
    };
    if (!walk_path(d, on_command, on_number) || numbers % 2 != 0) return PathShape::other;
    return far ? PathShape::far : PathShape::near;
}

// Rebuilds a simple path from its point pairs, each segment clipped to the rectangle.
void append_clipped_path(std::string_view d, std::string& out) {
    ClippedPathWriter writer(out);
    char command = 0;
    std::size_t index = 0;  // of the number within its command
    double x = 0.0;
    const auto on_command = [&](char letter) {
        command = letter;
        index = 0;
        return true;
    };
    const auto on_number = [&](std::string_view text) {
        const double value = *read_svg_number(text);  // the shape check read every number
        if (index % 2 == 0) {
            x = value;
        } else if (command == 'M' && index == 1) {
            writer.move_to({x, value});
        } else {
            writer.line_to({x, value});
        }
        ++index;
        return true;
    };
    walk_path(d, on_command, on_number);
    writer.finish();
}

void append_rewritten_path(std::string_view d, std::string& pending, std::string& out) {
    switch (path_shape(d)) {
        case PathShape::near: out += d; break;
        case PathShape::far: append_clipped_path(d, out); break;
        case PathShape::other: append_clamped_numbers(d, pending, out); break;
    }
}

// The coordinate and size attributes whose numbers are held in range ("d" has its own rule).
bool is_geometry_attribute(std::string_view name) {
    switch (name.size()) {
        case 1: return name == "x" || name == "y" || name == "r";
        case 2:
            return name == "cx" || name == "cy" || name == "x1" || name == "y1" || name == "x2" || name == "y2" ||
                   name == "rx" || name == "ry";
        case 5: return name == "width";
        case 6: return name == "height" || name == "points";
        default: return false;
    }
}

}  // namespace

std::string short_number(double value) {
    std::string text;
    append_short_number(value, text);
    return text;
}

void flush_svg_number(std::string& pending, std::string& out) {
    if (pending.empty()) return;
    append_held_number(pending, out);
    pending.clear();
}

std::string clamp_numbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::string pending;
    append_clamped_numbers(text, pending, out);
    return out;
}

std::string rewrite_path(std::string_view d) {
    std::string out;
    out.reserve(d.size());
    std::string pending;
    append_rewritten_path(d, pending, out);
    return out;
}

std::string rewrite_attributes(std::string_view svg) {
    std::string out;
    out.reserve(svg.size());
    std::string pending;
    std::size_t at = 0;
    while (true) {
        const std::size_t equals = svg.find("=\"", at);
        if (equals == std::string_view::npos) break;
        const std::size_t value_start = equals + 2;
        const std::size_t value_end = svg.find('"', value_start);
        if (value_end == std::string_view::npos) break;
        std::size_t name_start = equals;
        while (name_start > at && is_name_char(svg[name_start - 1])) --name_start;
        const std::string_view name = svg.substr(name_start, equals - name_start);
        const std::string_view value = svg.substr(value_start, value_end - value_start);

        out.append(svg.substr(at, value_start - at));
        // Only a name after a space is an attribute of a tag; one that starts right after the
        // previous value (or at the start of the text) is copied as found.
        const bool after_space = name_start > at && svg[name_start - 1] == ' ';
        if (after_space && name == "d") {
            append_rewritten_path(value, pending, out);
        } else if (after_space && is_geometry_attribute(name)) {
            append_clamped_numbers(value, pending, out);
        } else {
            out.append(value);
        }
        out += '"';
        at = value_end + 1;
    }
    out.append(svg.substr(at));
    return out;
}

void swap_dark_greys(std::string& svg) {
    // Each grey and its replacement have the same length, so every swap is made in place.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> swaps{{
        {"#85828f", "#b4b1bf"},
        {"#7f7c8a", "#b9b6c4"},
        {"#8a8794", "#a19eac"},
    }};
    for (const auto& [grey, lighter] : swaps) {
        for (std::size_t at = svg.find(grey); at != std::string::npos; at = svg.find(grey, at + grey.size()))
            svg.replace(at, grey.size(), lighter);
    }
}

std::string prepare_svg(std::string_view svg, bool dark) {
    std::string text = rewrite_attributes(svg);
    if (dark) swap_dark_greys(text);
    return text;
}

}  // namespace torvik::compute
