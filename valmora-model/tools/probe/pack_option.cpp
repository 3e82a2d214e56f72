/*
 * Splits a command's arguments into the --pack FILE option and the rest, keeping the rest in
 * order, and reads FILE whole and hands its text to the engine's pack loader. Any failure prints a
 * message and yields nothing, and main then exits with status 2.
 */
#include "pack_option.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace probe {

std::optional<PackArguments> read_pack_arguments(std::string_view command, std::span<const std::string_view> arguments) {
    PackArguments read;
    std::optional<std::string_view> path;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--pack") {
            read.rest.push_back(arguments[i]);
            continue;
        }
        // A second --pack, or a --pack with no FILE after it, is rejected.
        if (path || i + 1 >= arguments.size()) {
            std::cerr << "qor-probe " << command << ": --pack takes one FILE\n";
            return std::nullopt;
        }
        path = arguments[++i];
    }
    if (!path) return read;

    std::ifstream in{std::string(*path), std::ios::binary};
    if (!in) {
        std::cerr << "qor-probe " << command << ": cannot read " << *path << '\n';
        return std::nullopt;
    }
    const std::string text(std::istreambuf_iterator<char>(in), {});
    auto pack = qor::pack::load_pack_text(text);
    if (!pack) {
        std::cerr << pack.error() << '\n';
        return std::nullopt;
    }
    read.loaded = std::move(*pack);
    return read;
}

}  // namespace probe
