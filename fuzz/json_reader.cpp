// The JSON reader on any bytes: it accepts a document or refuses it with a message and an
// offset inside the text; what it accepts, written compactly or indented and read again, is
// the same value, and the compact text is a fixed point of writing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "json/json.h"

using namespace torvik::fuzz;
namespace json = qor::json;

namespace {

void check_round_trip(const json::JsonValue& value, const json::ParseOptions& options = {}) {
    const std::string compact = json::write_json(value);
    const auto again = json::parse_json(compact, options);
    require(again.has_value(), "written JSON reads again", again ? "" : again.error().message);
    require(*again == value, "written JSON reads as the same value", compact);
    require(json::write_json(*again) == compact, "writing is a fixed point", compact);

    const auto pretty = json::parse_json(json::write_json_pretty(value), options);
    require(pretty.has_value() && *pretty == value, "indented JSON reads as the same value", compact);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = json::parse_json(text);
    if (read) {
        check_round_trip(*read);
    } else {
        require(!read.error().message.empty() && !read.error().description.empty(), "a refusal says why");
        require(read.error().offset <= size, "a refusal points inside the text");
    }

    // The reader that keeps repeated keys accepts exactly the same texts.
    std::vector<std::size_t> ends;
    json::ParseOptions keep{.keep_repeated_keys = true, .value_ends = &ends};
    const auto kept = json::parse_json(text, keep);
    require(kept.has_value() == read.has_value(), "keeping repeated keys accepts the same texts");
    if (kept) {
        for (std::size_t end : ends) require(end <= size, "a value ends inside the text");
        check_round_trip(*kept, json::ParseOptions{.keep_repeated_keys = true});
    }
    return 0;
}
