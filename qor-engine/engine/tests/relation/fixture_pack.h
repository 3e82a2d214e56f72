#pragma once

// The relation fixture pack, read once for the relation tests.

#include <gtest/gtest.h>

#include "pack/model_pack.h"
#include "support/relation_pack.h"

namespace qor::relation_testing {

inline const pack::ModelPack& fixture_pack() {
    static const pack::ModelPack pack = [] {
        auto loaded = pack::load_pack_text(testing::relation_pack_text());
        if (!loaded) {
            ADD_FAILURE() << "the relation fixture pack does not load: " << loaded.error();
            return pack::ModelPack{};
        }
        return std::move(*loaded);
    }();
    return pack;
}

}  // namespace qor::relation_testing
