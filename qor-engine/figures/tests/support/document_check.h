#pragma once

// Checks a figure document the way a viewer meets it: well-formed XML (xmllint) that librsvg
// can render (rsvg-convert). Both tools come with the install script; where one is missing the
// check says so instead of failing.

#include <string>
#include <string_view>

namespace qor::figures::testing {

// Empty when the document reads and renders; otherwise what the tools said.
std::string document_problems(std::string_view svg);

}  // namespace qor::figures::testing
