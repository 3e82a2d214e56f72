#pragma once

// The one JSON value shared by every reader and writer in the system.
//
// Numbers keep the exact text they were written with ("1.10", "-0", "1e400"); nothing here
// converts them, so a document read and written back keeps every digit. Objects keep their
// members in insertion order and hold each key once, unless a reader asked to see repeats.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qor::json {

enum class Kind : std::uint8_t { null, boolean, number, string, array, object };

// Deepest nesting of arrays and objects the reader accepts.
inline constexpr std::size_t max_depth = 256;

class JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonMember = std::pair<std::string, JsonValue>;
using JsonObject = std::vector<JsonMember>;

namespace detail {
class Builder;
}

// True when `text` is exactly one number in JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool is_json_number_text(std::string_view text) noexcept;

class JsonValue {
public:
    JsonValue() noexcept = default;  // null
    // Defined out of line: inlined std::variant moves draw false -Wmaybe-uninitialized
    // warnings from g++ 12 in every file that moves a value. A moved-from value is null. A
    // value may be copied or moved over the array or object that holds it.
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    static JsonValue from_bool(bool value);
    static JsonValue from_int(std::int64_t value);
    // `text` must satisfy is_json_number_text; throws std::invalid_argument otherwise, so that
    // no writer can ever emit a malformed number.
    static JsonValue number_text(std::string text);
    static JsonValue from_string(std::string text);
    static JsonValue array(JsonArray items = {});
    static JsonValue object();

    Kind kind() const noexcept { return kind_of_alternative[data_.index()]; }
    bool is_null() const noexcept { return kind() == Kind::null; }
    bool is_bool() const noexcept { return kind() == Kind::boolean; }
    bool is_number() const noexcept { return kind() == Kind::number; }
    bool is_string() const noexcept { return kind() == Kind::string; }
    bool is_array() const noexcept { return kind() == Kind::array; }
    bool is_object() const noexcept { return kind() == Kind::object; }

    // The accessors below throw std::logic_error when the value is of another kind.
    bool as_bool() const;
    std::string_view number_text() const;
    std::string_view as_string() const;
    // Moves the text out of a tree the caller owns, leaving the empty string behind.
    std::string take_string();
    const JsonArray& items() const;
    JsonArray& items();
    const JsonObject& members() const;
    JsonObject& members();

    // Object member lookup by key (linear scan); nullptr when absent. Throws on non-objects.
    const JsonValue* find(std::string_view key) const;
    JsonValue* find(std::string_view key);

    void push_back(JsonValue item);
    // A key already present keeps its position and takes the new value; a new key is appended.
    void set(std::string key, JsonValue value);

    // Structural: same kinds, numbers with identical text, arrays element by element, objects
    // member by member in order (member order is part of the value, as it is of the written text).
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    // Nearly every number, and most strings, are written in 15 bytes or fewer; those sit inside
    // the value, so that a list of a million numbers is one block of 24-byte values and nothing
    // else, and a document's short strings take no memory of their own. A text of 15 bytes or
    // fewer is always kept inside, so that equal texts are always held alike.
    struct InlineText {
        static constexpr std::size_t capacity = 15;
        std::array<char, capacity> chars{};  // unused places stay zero, so equal texts compare equal
        std::uint8_t size = 0;
        std::string_view view() const noexcept { return {chars.data(), size}; }
        friend bool operator==(const InlineText&, const InlineText&) = default;
    };
    struct ShortNumber : InlineText {};
    struct ShortString : InlineText {};
    struct LongNumber {
        std::string text;
        friend bool operator==(const LongNumber&, const LongNumber&) = default;
    };

    // Owns one T on the heap with value semantics, keeping the larger kinds out of every value's
    // own room. Only a moved-from holder is empty, and JsonValue never leaves one behind.
    template <typename T>
    class Held {
    public:
        explicit Held(T value) : held_(std::make_unique<T>(std::move(value))) {}
        Held(const Held& other) : held_(std::make_unique<T>(*other.held_)) {}
        Held(Held&&) noexcept = default;
        Held& operator=(const Held& other) { return *this = Held(other); }
        Held& operator=(Held&&) noexcept = default;
        ~Held() = default;

        T& operator*() const noexcept { return *held_; }
        friend bool operator==(const Held& a, const Held& b) { return *a.held_ == *b.held_; }

    private:
        std::unique_ptr<T> held_;
    };

    using Data = std::variant<std::monostate, bool, ShortNumber, Held<LongNumber>, ShortString,
                              Held<std::string>, Held<JsonArray>, Held<JsonObject>>;
    static constexpr std::array<Kind, std::variant_size_v<Data>> kind_of_alternative{
        Kind::null, Kind::boolean, Kind::number, Kind::number, Kind::string, Kind::string, Kind::array, Kind::object};

    // `text` must already be a JSON number.
    static JsonValue number_from_checked_text(std::string_view text);
    static JsonValue string_from(std::string_view text);
    JsonArray* array_if() const noexcept;
    JsonObject* object_if() const noexcept;
    [[gnu::noinline]] JsonValue& assign_over_items(const JsonValue& other);
    // True for an array or an object, the kinds that hold other values.
    bool holds_items() const noexcept {
        return std::holds_alternative<Held<JsonArray>>(data_) || std::holds_alternative<Held<JsonObject>>(data_);
    }

    Data data_;

    friend class detail::Builder;
};

struct JsonError {
    std::string message;      // an English sentence naming the fault
    std::size_t offset = 0;   // byte offset into the text where the fault was found
    std::string description;  // the fault alone, without its place
};

using ParseResult = std::expected<JsonValue, JsonError>;

// Reads a text that must be exactly one JSON document, optionally surrounded by whitespace.
// Strings must be valid UTF-8; nesting deeper than max_depth is refused.
ParseResult parse_json(std::string_view text);

struct ParseOptions {
    // Deepest nesting of arrays and objects accepted, the outermost one counted as 1.
    std::size_t max_depth = json::max_depth;
    // Keeps every member of an object as written, repeats included, for readers that must
    // refuse a field given twice; otherwise a later repeat replaces the earlier value in place.
    bool keep_repeated_keys = false;
    // When set, receives for every value the byte offset just past it, in the order in which
    // the values start (a container before its items), so that a reader walking the tree can
    // say where an offending value ends. Cleared first.
    std::vector<std::size_t>* value_ends = nullptr;
};

ParseResult parse_json(std::string_view text, const ParseOptions& options);

// Compact form, no whitespace: {"a":[1,2.5,null]}. Numbers are written from their text;
// strings escape '"', '\\' and control characters, everything else is written as is.
std::string write_json(const JsonValue& value);
// The same with members and elements on their own lines, indented by two spaces.
std::string write_json_pretty(const JsonValue& value);

}  // namespace qor::json
