#include "symparse/reader_messages.h"

#include "py/text_forms.h"

namespace qor::symparse {

std::string cannot_read_message(std::string_view text) { return "cannot read the expression " + py::str_repr(text); }

std::string unsupported_syntax_message(std::string_view text) { return "unsupported syntax in " + py::str_repr(text); }

std::string unknown_name_message(std::string_view name) {
    return "unknown name " + py::str_repr(name) + " (this capability uses x, y, z, t)";
}

}  // namespace qor::symparse
