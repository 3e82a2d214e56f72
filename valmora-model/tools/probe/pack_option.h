#pragma once

// The --pack FILE option of the solve and ask commands: they run on the model pack that
// the engine's pack reader reads from FILE (without a native solver) instead of the
// embedded model.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pack/model_pack.h"

namespace probe {

struct PackArguments {
    std::optional<qor::pack::ModelPack> loaded;  // the pack --pack named, once read
    std::vector<std::string_view> rest;          // the other arguments, in order
};

// The arguments with --pack FILE taken out and its pack loaded; nothing, with the reason
// on standard error, when FILE is missing, unreadable or not a pack the reader accepts.
std::optional<PackArguments> read_pack_arguments(std::string_view command, std::span<const std::string_view> arguments);

}  // namespace probe
