#pragma once

#include "pack/model_pack.h"

namespace bench {

// The catalogue as it will be: the procedures of the real pack (however many have been
// written) repeated under new keys to 96, each with a dozen words of its own, and its
// documented questions repeated to 212. Built once.
const qor::pack::ModelPack& full_size_pack();

}  // namespace bench
