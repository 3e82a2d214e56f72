// Formula text read by the symbolic module's reader and printed: any text gives an exact
// expression or one of the reader's messages, a read expression holds neither zoo nor nan,
// and it prints.
//
// Input: the formula text as it is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "sym/expr_display.h"
#include "symparse/parse_expression.h"

using namespace torvik::fuzz;

namespace {

bool is_reader_message(std::string_view message) {
    for (std::string_view whole : {"the expression is missing or too long", "the expression is too complex",
                                   "the expression is undefined", "division by zero in the expression",
                                   "exponents are limited to 64 in size"}) {
        if (message == whole) return true;
    }
    for (std::string_view start : {"cannot read the expression ", "unsupported syntax in ", "unknown name "}) {
        if (message.starts_with(start)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qor::symparse::ExpressionReading reading = qor::symparse::parse_expression(text);
    if (!reading) {
        require(is_reader_message(reading.error()), "a refused text gets one of the reader's messages",
                reading.error());
        return 0;
    }
    const std::string printed = qor::sym::expr_display(*reading);
    require(!printed.empty(), "a read expression prints");
    require(printed.find("zoo") == std::string::npos && printed.find("nan") == std::string::npos,
            "a read expression is defined", printed);
    return 0;
}
