#pragma once

// The program's arguments. Where the system hands over one command-line text (UTF-16), it
// is split by the rules below; where it hands over an argument vector, that is used as is.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvik::platform {

// Splits a command line the way the system's own programs do: the first argument (the
// program's path) knows quoting only; later ones are separated by runs of blanks and tabs,
// quotes group and "" inside quotes is a quote, n backslashes before a quote give n/2 and an
// odd one makes the quote literal. An empty line gives one empty program path.
std::vector<std::u16string> split_command_line(std::u16string_view line);

// The arguments after the program's own path, as UTF-8 texts.
std::vector<std::string> process_arguments(int argc, char** argv);

// Where a program started from a console must attach to it before it prints; nothing to do
// on this system, whose programs inherit their parent's streams.
void attach_parent_console() noexcept;

}  // namespace torvik::platform
