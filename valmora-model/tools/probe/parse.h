#pragma once

// The probe's parse command: reads formula text with the symbolic module's reader.

#include <string_view>

namespace probe {

//   parse "TEXT"
// prints {"expr": printed text, "tree": stored tree (as the sym command writes it)}, or
// {"message": the reader's message}.
int parse(std::string_view text);

}  // namespace probe
