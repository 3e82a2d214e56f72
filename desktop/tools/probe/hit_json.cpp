#include "hit_json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "json_text.h"

namespace torvik::probe {

using qor::json::JsonValue;

JsonValue score_json(float score) {
    if (!std::isfinite(score)) return JsonValue();
    // The float overload of to_chars writes the shortest text that reads back as the float
    // itself, and always in a shape JSON's number grammar accepts ("12", "0.125", "1e-05").
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), score);
    return JsonValue::number_text(std::string(buffer.data(), written.ptr));
}

JsonValue hit_json(const compute::SearchHit& hit) {
    JsonValue object = JsonValue::object();
    object.set("key", text_json(hit.key));
    object.set("name", text_json(hit.name));
    object.set("topic", text_json(hit.topic));
    object.set("model_display", text_json(hit.model_display));
    object.set("model", text_json(hit.model));
    object.set("score", score_json(hit.score));
    return object;
}

}  // namespace torvik::probe
