#include "json/json.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <type_traits>

namespace qor::json {

static_assert(std::is_nothrow_move_constructible_v<JsonValue>);
static_assert(std::is_nothrow_move_assignable_v<JsonValue>);

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::null: return "null";
        case Kind::boolean: return "a boolean";
        case Kind::number: return "a number";
        case Kind::string: return "a string";
        case Kind::array: return "an array";
        case Kind::object: return "an object";
    }
    return "unknown";
}

[[noreturn]] void wrong_kind(Kind actual, Kind wanted) {
    throw std::logic_error(std::string("JSON value is ") + kind_name(actual) + ", not " +
                           kind_name(wanted));
}

template <typename T>
T& get_as(auto& data, Kind actual, Kind wanted) {
    auto* p = std::get_if<std::remove_const_t<T>>(&data);
    if (p == nullptr) wrong_kind(actual, wanted);
    return *p;
}

}  // namespace

JsonValue::JsonValue(const JsonValue& other) = default;
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& other) = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;
JsonValue::~JsonValue() = default;

bool is_json_number_text(std::string_view text) noexcept {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && text[i] == '-') ++i;
    if (i == n || !is_digit(text[i])) return false;
    if (text[i] == '0') {
        ++i;
    } else {
        while (i < n && is_digit(text[i])) ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        if (i == n || !is_digit(text[i])) return false;
        while (i < n && is_digit(text[i])) ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (i == n || !is_digit(text[i])) return false;
        while (i < n && is_digit(text[i])) ++i;
    }
    return i == n;
}

JsonValue JsonValue::from_bool(bool value) {
    JsonValue v;
    v.data_ = value;
    return v;
}

JsonValue JsonValue::from_int(std::int64_t value) {
    std::array<char, 24> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ec;  // 24 bytes always hold an int64
    JsonValue v;
    v.data_ = Number{std::string(buffer.data(), end)};
    return v;
}

JsonValue JsonValue::number_text(std::string text) {
    if (!is_json_number_text(text)) {
        throw std::invalid_argument("not a JSON number: \"" + text + "\"");
    }
    JsonValue v;
    v.data_ = Number{std::move(text)};
    return v;
}

JsonValue JsonValue::from_string(std::string text) {
    JsonValue v;
    v.data_ = std::move(text);
    return v;
}

JsonValue JsonValue::array(JsonArray items) {
    JsonValue v;
    v.data_ = std::move(items);
    return v;
}

JsonValue JsonValue::object() {
    JsonValue v;
    v.data_ = JsonObject{};
    return v;
}

bool JsonValue::as_bool() const { return get_as<const bool>(data_, kind(), Kind::boolean); }

std::string_view JsonValue::number_text() const {
    return get_as<const Number>(data_, kind(), Kind::number).text;
}

const std::string& JsonValue::as_string() const {
    return get_as<const std::string>(data_, kind(), Kind::string);
}

std::string& JsonValue::as_string() { return get_as<std::string>(data_, kind(), Kind::string); }

const JsonArray& JsonValue::items() const {
    return get_as<const JsonArray>(data_, kind(), Kind::array);
}

JsonArray& JsonValue::items() { return get_as<JsonArray>(data_, kind(), Kind::array); }

const JsonObject& JsonValue::members() const {
    return get_as<const JsonObject>(data_, kind(), Kind::object);
}

JsonObject& JsonValue::members() { return get_as<JsonObject>(data_, kind(), Kind::object); }

const JsonValue* JsonValue::find(std::string_view key) const {
    for (const auto& [name, value] : members()) {
        if (name == key) return &value;
    }
    return nullptr;
}

JsonValue* JsonValue::find(std::string_view key) {
    return const_cast<JsonValue*>(std::as_const(*this).find(key));
}

void JsonValue::push_back(JsonValue item) { items().push_back(std::move(item)); }

void JsonValue::set(std::string key, JsonValue value) {
    if (JsonValue* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    get_as<JsonObject>(data_, kind(), Kind::object).emplace_back(std::move(key), std::move(value));
}

bool operator==(const JsonValue& a, const JsonValue& b) { return a.data_ == b.data_; }

}  // namespace qor::json
