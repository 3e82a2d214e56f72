#include "platform/command_line.h"

namespace torvik::platform {

std::vector<std::u16string> split_command_line(std::u16string_view) { return {}; }

std::vector<std::string> process_arguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

void attach_parent_console() noexcept {}

}  // namespace torvik::platform
