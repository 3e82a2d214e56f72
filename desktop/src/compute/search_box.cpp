#include "compute/search_box.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "ask/search.h"
#include "compute/search_cache.h"
#include "data/family_index.h"
#include "json/json.h"
#include "lib/model.h"
#include "text/utf8.h"

namespace torvik::compute {

namespace {

// The query with its leading white space dropped. Trailing white space stays: the search reads
// the last word as a word still being typed unless the query ends in white space.
std::string_view without_leading_white_space(std::string_view query) {
    std::size_t position = 0;
    while (position < query.size()) {
        std::size_t next = position;
        if (!qor::text::is_white_space(qor::text::next_code_point(query, next))) break;
        position = next;
    }
    return query.substr(position);
}

// A result's score: its number when that reads as a finite number that also fits a 32-bit float,
// else 0. The search writes finite scores with three decimals; anything else counts as no score.
float result_score(const qor::json::JsonValue* score) {
    if (score == nullptr || !score->is_number()) return 0.0F;
    const std::string_view text = score->number_text();
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0.0F;
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return 0.0F;
    return static_cast<float>(value);
}

std::string_view text_member(const qor::json::JsonValue& object, std::string_view key) {
    const qor::json::JsonValue* member = object.find(key);
    return member != nullptr && member->is_string() ? std::string_view(member->as_string()) : std::string_view();
}

// The hits named by a search answer, in the answer's order. An answer that is not a JSON array
// names none; a result without a text key is left out.
std::vector<SearchHit> hits_of_answer(std::string_view answer) {
    const qor::json::ParseResult parsed = qor::json::parse_json(answer);
    if (!parsed || !parsed->is_array()) return {};
    std::vector<SearchHit> hits;
    hits.reserve(parsed->items().size());
    for (const qor::json::JsonValue& result : parsed->items()) {
        if (!result.is_object()) continue;
        const qor::json::JsonValue* key = result.find("key");
        if (key == nullptr || !key->is_string()) continue;
        hits.push_back(make_search_hit(valmora::model_entry.id, key->as_string(), text_member(result, "name"),
                                       text_member(result, "topic"), result_score(result.find("score"))));
    }
    return hits;
}

// The place of a score in the order, higher first. The search never answers a score that is
// not a number; should one appear it goes last, so that the order stays well-defined.
bool better_score(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
    return a > b;
}

bool same_score(float a, float b) { return !better_score(a, b) && !better_score(b, a); }

// Byte order: std::string_view compares through char_traits<char>, which compares as
// unsigned bytes, a prefix first.
bool goes_before(const SearchHit& a, const SearchHit& b) {
    if (!same_score(a.score, b.score)) return better_score(a.score, b.score);
    if (a.model != b.model) return std::string_view(a.model) < std::string_view(b.model);
    return std::string_view(a.key) < std::string_view(b.key);
}

}  // namespace

SearchHit make_search_hit(std::string_view model, std::string_view key, std::string_view name, std::string_view topic,
                          float score) {
    const data::IndexModel* listed = data::find_index_model(data::family_index(), model);
    SearchHit hit{.key = std::string(key),
                  .name = {},
                  .topic = {},
                  .model_display = listed != nullptr ? listed->display : std::string(model),
                  .model = std::string(model),
                  .score = score};
    if (listed != nullptr) {
        for (const data::IndexTopic& index_topic : listed->topics) {
            const auto found = std::ranges::find(index_topic.caps, key, &data::IndexCapability::key);
            if (found != index_topic.caps.end()) {
                hit.name = found->title;
                hit.topic = index_topic.name;
                return hit;
            }
        }
    }
    hit.name = name.empty() ? std::string(key) : std::string(name);
    hit.topic = std::string(topic);
    return hit;
}

void sort_search_hits(std::vector<SearchHit>& hits) { std::ranges::stable_sort(hits, goes_before); }

std::vector<SearchHit> search_box(std::string_view query, std::size_t limit) {
    if (qor::text::trim_white_space(query).empty()) return {};
    const std::string_view asked = without_leading_white_space(query);
    SearchBoxCache& cache = search_box_cache();
    if (std::optional<std::vector<SearchHit>> kept = cache.find(asked, limit)) return std::move(*kept);

    std::vector<SearchHit> hits =
        hits_of_answer(qor::ask::search_capabilities(valmora::pack_model(), asked, limit));
    sort_search_hits(hits);
    if (hits.size() > limit) hits.resize(limit);
    cache.store(std::string(asked), limit, hits);
    return hits;
}

}  // namespace torvik::compute
