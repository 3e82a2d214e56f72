// The question reader on any text, against the embedded model: one outcome object with one
// of the system's statuses and its message; a solved reading's answer shows finite values.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ask/read_question.h"
#include "fuzz_checks.h"
#include "json/json.h"
#include "lib/model.h"

using namespace torvik::fuzz;

// The program's warm-up thread builds the model and the search index before the first
// question; so does this, outside the time any one input may take.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)qor::ask::read_question(valmora::pack_model(), "warm up");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view question(reinterpret_cast<const char*>(data), size);
    const qor::json::JsonValue outcome = qor::ask::read_question(valmora::pack_model(), question);
    const std::string written = qor::json::write_json(outcome);

    const std::optional<std::string_view> status = string_member(outcome, "outcome");
    require(status.has_value() && is_system_status(*status), "the outcome is one of the system's statuses", written);
    const std::optional<std::string_view> message = string_member(outcome, "message");
    require(message.has_value(), "the outcome carries a message", written);
    require(*status == "SOLVED" || !message->empty(), "a refusal says why", written);

    if (*status == "SOLVED") {
        const qor::json::JsonValue* answer = outcome.find("answer");
        require(answer != nullptr && answer->is_object(), "a solved reading carries its answer", written);
        require(all_numbers_finite(*answer), "a solved answer shows finite values", written);
    }
    return 0;
}
