/*
 * Prints the search box's hits for a query as one JSON array, each hit written by hit_json. An
 * optional second argument caps the count.
 */
#include "search_probe.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <string_view>

#include "compute/search_box.h"
#include "hit_json.h"
#include "json_text.h"

namespace torvik::probe {

namespace {

using qor::json::JsonValue;

// As many hits as the side panel asks for.
constexpr std::size_t default_limit = 60;

// A count written in decimal digits alone.
std::optional<std::size_t> limit_of(std::string_view text) {
    std::size_t limit = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
    // Refuses empty text, a sign, leading spaces, trailing characters and values too large for
    // size_t. For example "12x", "-3" and "+3" are all refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return limit;
}

}  // namespace

int search(std::span<const std::string> arguments) {
    if (arguments.empty() || arguments.size() > 2) {
        std::cerr << "torvik-probe search: give the query and at most a limit\n";
        return 2;
    }
    // With one argument the default applies. With two, a bad limit leaves this empty and the
    // command exits 2.
    const std::optional<std::size_t> limit = arguments.size() == 2 ? limit_of(arguments[1]) : default_limit;
    if (!limit) {
        std::cerr << "torvik-probe search: the limit must be a count in decimal digits, not \""
                  << well_formed_utf8(arguments[1]) << "\"\n";
        return 2;
    }
    JsonValue hits = JsonValue::array();
    // The query is passed as typed. Hits are printed in the order the search box returns them.
    for (const compute::SearchHit& hit : compute::search_box(arguments[0], *limit)) hits.push_back(hit_json(hit));
    std::cout << qor::json::write_json(hits) << '\n';
    return 0;
}

}  // namespace torvik::probe
