#include "platform/command_line.h"

#include <cstddef>

namespace torvik::platform {

namespace {

constexpr char16_t quote = u'"';
constexpr char16_t backslash = u'\\';

bool is_blank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

// Reads the program's path from the start of `line`: quotes only toggle quoting, so a path
// with backslashes (a folder) is taken as written. Returns where the arguments begin.
std::size_t read_program_path(std::u16string_view line, std::u16string& path) {
    std::size_t at = 0;
    bool quoted = false;
    for (; at < line.size(); ++at) {
        const char16_t unit = line[at];
        if (unit == quote) {
            quoted = !quoted;
        } else if (is_blank(unit) && !quoted) {
            break;
        } else {
            path.push_back(unit);
        }
    }
    while (at < line.size() && is_blank(line[at])) ++at;
    return at;
}

}  // namespace

std::vector<std::u16string> split_command_line(std::u16string_view line) {
    std::vector<std::u16string> arguments(1);
    if (line.empty()) return arguments;

    std::size_t at = read_program_path(line, arguments.front());
    std::u16string current;
    bool quoted = false;
    while (at < line.size()) {
        const char16_t unit = line[at];
        if (is_blank(unit) && !quoted) {
            // A blank ends the argument even when it is empty ("" followed by a blank).
            arguments.push_back(std::move(current));
            current.clear();
            while (at < line.size() && is_blank(line[at])) ++at;
            continue;
        }
        if (unit == backslash) {
            std::size_t run = 0;
            while (at < line.size() && line[at] == backslash) ++run, ++at;
            const bool before_quote = at < line.size() && line[at] == quote;
            current.append(before_quote ? run / 2 : run, backslash);
            if (before_quote && run % 2 == 1) {
                current.push_back(quote);
                ++at;
            }
            continue;  // an even run leaves its quote to the quoting rules
        }
        if (unit == quote && quoted) {
            if (at + 1 == line.size()) {
                // A closing quote that ends the line still makes an argument, even an
                // empty one: leave quoting open so the end below keeps it.
                ++at;
                break;
            }
            if (line[at + 1] == quote) {
                current.push_back(quote);
                at += 2;
                continue;
            }
            quoted = false;
            ++at;
            continue;
        }
        if (unit == quote) {
            quoted = true;
        } else {
            current.push_back(unit);
        }
        ++at;
    }
    if (!current.empty() || quoted) arguments.push_back(std::move(current));
    return arguments;
}

std::vector<std::string> process_arguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

void attach_parent_console() noexcept {}

}  // namespace torvik::platform
