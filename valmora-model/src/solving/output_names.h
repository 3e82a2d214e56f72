#pragma once

// How an answer's sentences name an output: "the amount", "the net present value", "the
// leader's quantity", as the procedures' own refusals name what they compute.

#include <string>
#include <string_view>

namespace valmora {

// The output `symbol` in words: its name where a symbol is an abbreviation or reads better
// otherwise, else "the" and the symbol's words, abbreviations written out.
std::string output_name(std::string_view symbol);

}  // namespace valmora
