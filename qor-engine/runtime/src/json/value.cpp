#include "json/json.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace qor::json {

static_assert(std::is_nothrow_move_constructible_v<JsonValue>);
static_assert(std::is_nothrow_move_assignable_v<JsonValue>);
// A long list of numbers costs this much per item and nothing more.
static_assert(sizeof(JsonValue) == 24);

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

// `text` in the inline form `Inline`; it must fit.
template <typename Inline>
Inline inline_text(std::string_view text) noexcept {
    Inline kept;
    text.copy(kept.chars.data(), text.size());
    kept.size = static_cast<std::uint8_t>(text.size());
    return kept;
}

}  // namespace

JsonValue::JsonValue(const JsonValue& other) = default;
// A moved-from value is null, never a holder without its contents.
JsonValue::JsonValue(JsonValue&& other) noexcept : data_(std::exchange(other.data_, std::monostate{})) {}
// The value assigned may live inside this one, as an item of its array or a member of its
// object. Over an array or an object the copy is therefore taken whole before the old
// contents go: assigning an inline kind in place would free them before reading the child.
// Nothing else can hold the value assigned, and takes the plain assignment; the copy first
// stays out of line so that the plain one keeps no room of its own.
JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (holds_items()) return assign_over_items(other);
    data_ = other.data_;
    return *this;
}

JsonValue& JsonValue::assign_over_items(const JsonValue& other) {
    Data copy(other.data_);
    data_ = std::move(copy);
    return *this;
}

// Taking the contents out before assigning keeps a child moved over its holder safe too.
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    if (this != &other) data_ = std::exchange(other.data_, std::monostate{});
    return *this;
}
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

JsonValue JsonValue::number_from_checked_text(std::string_view text) {
    JsonValue v;
    if (text.size() <= ShortNumber::capacity) {
        v.data_ = inline_text<ShortNumber>(text);
    } else {
        v.data_ = Held(LongNumber{std::string(text)});
    }
    return v;
}

JsonValue JsonValue::from_int(std::int64_t value) {
    std::array<char, 24> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ec;  // 24 bytes always hold an int64
    return number_from_checked_text(std::string_view(buffer.data(), end));
}

JsonValue JsonValue::number_text(std::string text) {
    if (!is_json_number_text(text)) {
        throw std::invalid_argument("not a JSON number: \"" + text + "\"");
    }
    return number_from_checked_text(text);
}

JsonValue JsonValue::string_from(std::string_view text) {
    JsonValue v;
    if (text.size() <= ShortString::capacity) {
        v.data_ = inline_text<ShortString>(text);
    } else {
        v.data_ = Held(std::string(text));
    }
    return v;
}

JsonValue JsonValue::from_string(std::string text) {
    if (text.size() <= ShortString::capacity) return string_from(text);
    JsonValue v;
    v.data_ = Held(std::move(text));
    return v;
}

JsonValue JsonValue::array(JsonArray items) {
    JsonValue v;
    v.data_ = Held(std::move(items));
    return v;
}

JsonValue JsonValue::object() {
    JsonValue v;
    v.data_ = Held(JsonObject{});
    return v;
}

bool JsonValue::as_bool() const {
    if (const bool* b = std::get_if<bool>(&data_)) return *b;
    wrong_kind(kind(), Kind::boolean);
}

std::string_view JsonValue::number_text() const {
    if (const auto* number = std::get_if<ShortNumber>(&data_)) return number->view();
    if (const auto* number = std::get_if<Held<LongNumber>>(&data_)) return (**number).text;
    wrong_kind(kind(), Kind::number);
}

// The holders own their contents apart from the value, so a const value can still hand out the
// pointer; the accessors below give it back const where the value is.
JsonArray* JsonValue::array_if() const noexcept {
    const auto* items = std::get_if<Held<JsonArray>>(&data_);
    return items != nullptr ? &**items : nullptr;
}

JsonObject* JsonValue::object_if() const noexcept {
    const auto* members = std::get_if<Held<JsonObject>>(&data_);
    return members != nullptr ? &**members : nullptr;
}

std::string_view JsonValue::as_string() const {
    if (const auto* text = std::get_if<ShortString>(&data_)) return text->view();
    if (const auto* text = std::get_if<Held<std::string>>(&data_)) return **text;
    wrong_kind(kind(), Kind::string);
}

std::string JsonValue::take_string() {
    const auto* held = std::get_if<Held<std::string>>(&data_);
    std::string taken = held != nullptr ? std::move(**held) : std::string(as_string());
    data_ = ShortString{};
    return taken;
}

const JsonArray& JsonValue::items() const {
    if (const JsonArray* items = array_if()) return *items;
    wrong_kind(kind(), Kind::array);
}

JsonArray& JsonValue::items() {
    if (JsonArray* items = array_if()) return *items;
    wrong_kind(kind(), Kind::array);
}

const JsonObject& JsonValue::members() const {
    if (const JsonObject* members = object_if()) return *members;
    wrong_kind(kind(), Kind::object);
}

JsonObject& JsonValue::members() {
    if (JsonObject* members = object_if()) return *members;
    wrong_kind(kind(), Kind::object);
}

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
    members().emplace_back(std::move(key), std::move(value));
}

bool operator==(const JsonValue& a, const JsonValue& b) { return a.data_ == b.data_; }

}  // namespace qor::json
