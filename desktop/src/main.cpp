// The program: answers its command line or opens its window.

#include <string>
#include <vector>

#include "app/launch.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = torvik::platform::process_arguments(argc, argv);
    return torvik::app::run_app(arguments);
}
