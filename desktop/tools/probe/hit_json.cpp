#include "hit_json.h"

#include <charconv>
#include <cmath>
#include <string>

#include "json_text.h"
#include "num/float_text.h"

namespace torvik::probe {

using qor::json::JsonValue;

// The float's shortest digits number at most nine, so the double they read as has those same
// digits as its own shortest ones, and the engine's layout of a double writes them unchanged
// ("0.85", "12.0", "1e-05").
JsonValue score_json(float score) {
    if (!std::isfinite(score)) return JsonValue();
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, score);
    double widened = 0.0;
    std::from_chars(buffer, written.ptr, widened);
    return JsonValue::number_text(qor::num::float_repr(widened));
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
