// Reads the family index document. The index is part of the build, so a fault in it is a
// defect to be found quickly: every fault names what is wrong and where. Faults of the JSON
// text are placed where the parser stopped; faults of the structure at the last character of
// the offending value, found through the value ends the parser records for each value in the
// order in which the values start. The walk below keeps a cursor in that same order.

#include <algorithm>
#include <array>
#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "data/family_index.h"
#include "json/json.h"
#include "text/line_column.h"

namespace torvik::data {

namespace {

using qor::json::JsonValue;

template <typename T>
using Read = std::expected<T, IndexError>;

// The number of values in `value`, itself included.
std::size_t value_count(const JsonValue& value) {
    std::size_t count = 1;
    if (value.is_array()) {
        for (const JsonValue& item : value.items()) count += value_count(item);
    } else if (value.is_object()) {
        for (const auto& member : value.members()) count += value_count(member.second);
    }
    return count;
}

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

class IndexReader {
public:
    IndexReader(std::string_view text, const std::vector<std::size_t>& value_ends)
        : text_(text), value_ends_(value_ends) {}

    Read<std::vector<IndexModel>> read(JsonValue& document, std::string_view model_id) {
        const std::size_t at = next_++;
        if (!document.is_array()) return fault("expected an array of models", at);
        std::vector<IndexModel> kept;
        for (JsonValue& entry : document.items()) {
            auto model = read_model(entry);
            if (!model) return std::unexpected(std::move(model.error()));
            if (model->id == model_id) kept.push_back(std::move(*model));
        }
        return kept;
    }

private:
    // Matches the members of the object at `at` to `fields` (any order, others skipped with
    // their values, each field once and required) and hands each field's value to
    // `read_field(position, value)`, which may fail.
    template <std::size_t N, typename ReadField>
    Read<void> read_fields(JsonValue& object, std::size_t at,
                           const std::array<std::string_view, N>& fields, ReadField&& read_field) {
        std::array<bool, N> present{};
        for (auto& [key, value] : object.members()) {
            const auto match = std::find(fields.begin(), fields.end(), key);
            if (match == fields.end()) {
                next_ += value_count(value);
                continue;
            }
            const auto position = static_cast<std::size_t>(match - fields.begin());
            if (present[position]) return fault("duplicate field " + quoted(key), next_);
            present[position] = true;
            if (auto done = read_field(position, value); !done) return done;
        }
        for (std::size_t position = 0; position < N; ++position) {
            if (!present[position]) return fault("missing field " + quoted(fields[position]), at);
        }
        return {};
    }

    Read<void> read_text(JsonValue& value, std::string_view field, std::string& out) {
        const std::size_t at = next_++;
        if (!value.is_string()) return fault("field " + quoted(field) + " must be a string", at);
        out = value.take_string();
        return {};
    }

    Read<IndexModel> read_model(JsonValue& value) {
        const std::size_t at = next_++;
        if (!value.is_object()) return fault("expected a model object", at);
        static constexpr std::array<std::string_view, 6> fields = {"id",      "display", "field",
                                                                   "summary", "version", "topics"};
        IndexModel model;
        auto read = read_fields(value, at, fields, [&](std::size_t field, JsonValue& v) -> Read<void> {
            switch (field) {
                case 0: return read_text(v, fields[field], model.id);
                case 1: return read_text(v, fields[field], model.display);
                case 2: return read_text(v, fields[field], model.field);
                case 3: return read_text(v, fields[field], model.summary);
                case 4: return read_text(v, fields[field], model.version);
                default: return read_topics(v, model.topics);
            }
        });
        if (!read) return std::unexpected(std::move(read.error()));
        return model;
    }

    Read<void> read_topics(JsonValue& value, std::vector<IndexTopic>& out) {
        const std::size_t at = next_++;
        if (!value.is_array()) return fault("field \"topics\" must be an array", at);
        out.resize(value.items().size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (auto read = read_topic(value.items()[i], out[i]); !read) return read;
        }
        return {};
    }

    Read<void> read_topic(JsonValue& value, IndexTopic& out) {
        const std::size_t at = next_++;
        if (!value.is_object()) return fault("expected a topic object", at);
        static constexpr std::array<std::string_view, 2> fields = {"name", "caps"};
        return read_fields(value, at, fields, [&](std::size_t field, JsonValue& v) -> Read<void> {
            if (field == 0) return read_text(v, fields[field], out.name);
            return read_capabilities(v, out.caps);
        });
    }

    Read<void> read_capabilities(JsonValue& value, std::vector<IndexCapability>& out) {
        const std::size_t at = next_++;
        if (!value.is_array()) return fault("field \"caps\" must be an array", at);
        out.reserve(value.items().size());
        for (JsonValue& triple : value.items()) {
            const std::size_t triple_at = next_;
            next_ += value_count(triple);
            if (!triple.is_array() || triple.items().size() != 3) {
                return fault("a capability needs exactly three strings", triple_at);
            }
            auto& texts = triple.items();
            if (!texts[0].is_string() || !texts[1].is_string() || !texts[2].is_string()) {
                return fault("a capability needs exactly three strings", triple_at);
            }
            out.push_back({texts[0].take_string(), texts[1].take_string(),
                           texts[2].take_string()});
        }
        return {};
    }

    // A fault of the value at `value` (its position in start order), placed at its last character.
    std::unexpected<IndexError> fault(std::string description, std::size_t value) const {
        const qor::text::LineColumn place = qor::text::line_column_at(text_, value_ends_[value] - 1);
        return std::unexpected(IndexError{std::move(description), place.line, place.column});
    }

    std::string_view text_;
    const std::vector<std::size_t>& value_ends_;
    std::size_t next_ = 0;  // the start-order position of the next value the walk meets
};

}  // namespace

std::expected<std::vector<IndexModel>, IndexError> read_family_index(std::string_view text,
                                                                     std::string_view model_id) {
    std::vector<std::size_t> value_ends;
    auto document = qor::json::parse_json(
        text, {.keep_repeated_keys = true, .value_ends = &value_ends});
    if (!document) {
        const qor::text::LineColumn place = qor::text::line_column_at(text, document.error().offset);
        return std::unexpected(
            IndexError{std::move(document.error().description), place.line, place.column});
    }
    return IndexReader(text, value_ends).read(*document, model_id);
}

}  // namespace torvik::data
