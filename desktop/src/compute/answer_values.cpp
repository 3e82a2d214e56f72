/*
 * Reads an answer object's computed values as borrowed views: a non-empty "values" array gives one
 * row per element, else a non-null "value" gives one row. Missing or wrongly typed members become
 * empty texts rather than errors.
 */
#include "compute/answer_values.h"

namespace torvik::compute {

using qor::json::JsonValue;

std::string_view text_member(const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.is_object() ? object.find(name) : nullptr;
    return value && value->is_string() ? std::string_view(value->as_string()) : std::string_view();
}

std::vector<ComputedValue> computed_values(const JsonValue& answer, const std::optional<std::string>& target) {
    // Static so that a malformed row's null value outlives this call, since each row holds a
    // reference.
    static const JsonValue null_value;
    std::vector<ComputedValue> values;
    // An empty "values" array falls through to "value".
    if (const JsonValue* listed = answer.find("values"); listed && listed->is_array() && !listed->items().empty()) {
        for (const JsonValue& row : listed->items()) {
            const bool is_row = row.is_array() && row.items().size() >= 2;
            const auto item_text = [&](std::size_t at) {
                return row.is_array() && row.items().size() > at && row.items()[at].is_string()
                           ? std::string_view(row.items()[at].as_string())
                           : std::string_view();
            };
            // A row is [symbol, value, unit]; for example ["x"] gives symbol "x", a null value and
            // an empty unit.
            values.push_back({item_text(0), is_row ? row.items()[1] : null_value, item_text(2)});
        }
    } else if (const JsonValue* value = answer.find("value"); value && !value->is_null()) {
        std::string_view symbol = text_member(answer, "target");
        if (symbol.empty()) symbol = target ? std::string_view(*target) : std::string_view("value");
        values.push_back({symbol, *value, text_member(answer, "unit")});
    }
    return values;
}

}  // namespace torvik::compute
