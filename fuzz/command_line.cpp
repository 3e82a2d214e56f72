// The command-line splitter on any UTF-16 text (the input's bytes taken two by two, low byte
// first): always the program's path and then the arguments, none longer in total than the
// line itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "platform/command_line.h"

using namespace torvik::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string line(size / 2, u'\0');
    for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const std::vector<std::u16string> arguments = torvik::platform::split_command_line(line);
    require(!arguments.empty(), "a command line always gives the program's path");
    std::size_t total = 0;
    for (const std::u16string& argument : arguments) total += argument.size();
    require(total <= line.size(), "arguments never hold more than the line");
    return 0;
}
