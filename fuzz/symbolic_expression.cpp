// Formula text read by the symbolic module's reader and printed: any text gives an exact
// expression or one of the reader's messages, a read expression holds neither zoo nor nan and
// prints the same text every time. (A printed text need not read back as the same tree: read
// left to right, -10*(-x - 22)*... first builds the two-factor product -10*(-x - 22), which
// the builders spread into 10*x + 220.)
//
// Input: the formula text as it is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "sym/expr_display.h"
#include "sym/to_float.h"
#include "symparse/parse_expression.h"
#include "symparse/reader_messages.h"

using namespace torvik::fuzz;
namespace symparse = qor::symparse;

namespace {

bool is_reader_message(std::string_view message) {
    for (std::string_view fixed : {symparse::missing_or_too_long_message, symparse::too_complex_message,
                                   symparse::undefined_message, symparse::division_by_zero_message,
                                   symparse::exponent_limit_message}) {
        if (message == fixed) return true;
    }
    return message.starts_with("cannot read the expression ") || message.starts_with("unsupported syntax in ") ||
           message.starts_with("unknown name ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto reading = symparse::parse_expression(text);
    if (!reading) {
        require(is_reader_message(reading.error()), "a refused text gets one of the reader's messages", reading.error());
        return 0;
    }
    const std::string printed = qor::sym::expr_display(*reading);
    require(!printed.empty(), "an expression prints as some text");
    require(printed.find("zoo") == std::string::npos && printed.find("nan") == std::string::npos,
            "a read expression is defined", printed);
    require(qor::sym::expr_display(*reading) == printed, "an expression prints the same text every time", printed);
    (void)qor::sym::expr_to_float(*reading);
    return 0;
}
