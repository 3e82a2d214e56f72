// The unit reader on any text: a unit with a finite, positive scale and a finite offset, or
// one of the reader's own messages.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_checks.h"
#include "units/unit.h"

using namespace torvik::fuzz;
namespace messages = qor::units::unit_messages;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qor::units::UnitResult unit = qor::units::parse_unit(text);
    if (unit) {
        require(std::isfinite(unit->scale) && unit->scale > 0, "a unit's scale is finite and positive");
        require(std::isfinite(unit->offset), "a unit's offset is finite");
        return 0;
    }
    const std::string_view message = unit.error();
    bool known = false;
    for (std::string_view start : {messages::empty_or_oversized, messages::not_a_unit, messages::unknown_unit,
                                   messages::unbalanced_parenthesis, messages::offset_power, messages::offset_combined,
                                   messages::out_of_range}) {
        known = known || message.starts_with(start);
    }
    require(known, "a refused unit gives one of the reader's messages", message);
    return 0;
}
