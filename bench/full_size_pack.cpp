/*
 * Builds an enlarged model pack from the real one, once and lazily. The model, version and kinds
 * are kept. The procedures are cycled to 96 copies and the forms to 212, and each copy's key gets
 * a suffix counting how many times its list has wrapped.
 */
#include "full_size_pack.h"

#include <string>
#include <string_view>

#include "lib/model.h"

namespace bench {
namespace {

// A pseudo-word from a number: three of sixteen syllables, so that the vocabulary of the
// generated pack is as large as the real catalogue's (1-2 thousand words).
std::string pseudo_word(unsigned n) {
    static constexpr std::string_view syllables[] = {"ca", "pi", "ta", "lo", "ren", "du", "mo", "vex",
                                                     "sar", "bel", "ti", "qua", "nor", "fi", "zel", "um"};
    std::string word;
    // Reads n as three base-16 digits, lowest first, one syllable each. For example, n = 37 gives
    // digits 5, 2, 0, so "du", "ta", "ca" and the word "dutaca". Bits above the twelfth have no
    // effect.
    for (int i = 0; i < 3; ++i, n /= 16) word += syllables[n % 16];
    return word;
}

}  // namespace

const qor::pack::ModelPack& full_size_pack() {
    static const qor::pack::ModelPack pack = [] {
        const qor::pack::ModelPack& real = valmora::pack_model();
        qor::pack::ModelPack full;
        full.model = real.model;
        full.version = real.version;
        full.kinds = real.kinds;
        // An empty real list skips the loop, and with it the modulo by zero. With 4 procedures, p
        // = 9 copies procedure 1 under the key suffix "_2".
        for (std::size_t p = 0; p < 96 && !real.procedures.empty(); ++p) {
            qor::pack::Procedure procedure = real.procedures[p % real.procedures.size()];
            const std::string copy = "_" + std::to_string(p / real.procedures.size());
            procedure.key += copy;
            procedure.name += " " + pseudo_word(static_cast<unsigned>(p) * 977u + 5u);
            for (unsigned w = 0; w < 12; ++w) procedure.keywords.push_back(pseudo_word(static_cast<unsigned>(p) * 12u + w));
            full.procedures.push_back(std::move(procedure));
        }
        for (std::size_t f = 0; f < 212 && !real.forms.empty(); ++f) {
            qor::json::JsonValue form = real.forms[f % real.forms.size()];
            if (const auto* key = form.find("key"); key != nullptr && key->is_string()) {
                form.set("key", qor::json::JsonValue::from_string(std::string(key->as_string()) + "_" +
                                                                  std::to_string(f / real.forms.size())));
            }
            full.forms.push_back(std::move(form));
        }
        return full;
    }();
    return pack;
}

}  // namespace bench
