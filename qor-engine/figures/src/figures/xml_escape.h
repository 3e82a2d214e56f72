#pragma once

#include <string>
#include <string_view>

namespace qor::figures {

// Text made safe for SVG content and attribute values: "&", "<", ">" and the double quote
// become entities (the apostrophe stays), and what XML cannot hold at all (control
// characters other than tab, line feed and carriage return, U+FFFE, U+FFFF, and bytes that
// are not UTF-8) is left out, since any text a user typed may reach a caption and a document
// holding one of them would not render.
std::string xml_escape(std::string_view text);

}  // namespace qor::figures
