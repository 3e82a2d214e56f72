// The capability search on any query, against the embedded model's index, at the Ask box's
// limit and at a large one: JSON results, best first, within the limit, with finite scores
// and snippets held to their length.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ask/search.h"
#include "fuzz_checks.h"
#include "json/json.h"
#include "lib/model.h"
#include "text/utf8.h"

using namespace torvik::fuzz;

namespace {

void check_results(std::string_view query, std::size_t limit) {
    const std::string text = qor::ask::search_capabilities(valmora::pack_model(), query, limit);
    const auto results = qor::json::parse_json(text);
    require(results.has_value() && results->is_array(), "the search answers a JSON array", text);
    require(results->items().size() <= limit, "the search keeps to its limit", text);
    double previous = INFINITY;
    for (const qor::json::JsonValue& hit : results->items()) {
        for (std::string_view key : {"key", "name", "kind", "topic", "snippet"})
            require(string_member(hit, key).has_value(), "a hit has its texts", text);
        const qor::json::JsonValue* score = hit.find("score");
        require(score != nullptr && score->is_number(), "a hit has a score", text);
        const double value = number_value(*score);
        require(std::isfinite(value) && value > 0, "a score is finite and positive", text);
        require(value <= previous, "hits come best first", text);
        previous = value;
        const std::string_view snippet = *string_member(hit, "snippet");
        require(qor::text::code_point_count(snippet) <= qor::ask::snippet_character_limit + 1,
                "a snippet keeps to its length", snippet);
    }
}

}  // namespace

// The program's warm-up thread builds the model and the search index before the first
// question; so does this, outside the time any one input may take.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)qor::ask::search_capabilities(valmora::pack_model(), "warm up", 6);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    check_results(query, 6);
    check_results(query, 1000);
    return 0;
}
