#pragma once

// Checks a figure document the way a viewer meets it: well-formed XML (xmllint) that librsvg
// can render (rsvg-convert). Both tools come with the install script; without them every
// check reports that they are missing.

#include <span>
#include <string>
#include <string_view>

namespace qor::figures::testing {

// Empty when the document reads and renders; otherwise what the tools said.
std::string document_problems(std::string_view svg);

// The same for many documents at once, in one run of each tool; what is wrong with any of them.
std::string documents_problems(std::span<const std::string> svgs);

// The same for a chart body wrapped into its figure document, as the planner wraps it.
std::string body_document_problems(std::string body, std::string title = "Title", std::string caption = "Caption.");

}  // namespace qor::figures::testing
