#include "symparse/reader_messages.h"

#include "py/text_forms.h"
#include "text/char_vec.h"

namespace qor::symparse {

namespace {

// The text as a str literal. Texts from the runtime are valid UTF-8; a stray byte from any
// other caller is quoted as U+FFFD, so that a message is always valid text to show or write.
std::string quoted(std::string_view text) { return py::str_repr(text::from_char_vec(text::to_char_vec(text))); }

}  // namespace

std::string cannot_read_message(std::string_view text) { return "cannot read the expression " + quoted(text); }

std::string unsupported_syntax_message(std::string_view text) { return "unsupported syntax in " + quoted(text); }

std::string unknown_name_message(std::string_view name) {
    return "unknown name " + quoted(name) + " (this capability uses x, y, z, t)";
}

}  // namespace qor::symparse
