#include <cassert>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include "json/json.h"

namespace qor::json {

namespace {

// Hands RapidJSON a length-bounded text. RapidJSON reads '\0' as "end of input", so a NUL byte
// inside the text looks like the end to it; the callers below check positions against the real
// length so such a byte is still reported as an error, never silently accepted.
class TextStream {
public:
    using Ch = char;

    explicit TextStream(std::string_view text)
        : begin_(text.data()), cur_(text.data()), end_(text.data() + text.size()) {}

    Ch Peek() const { return cur_ == end_ ? '\0' : *cur_; }
    Ch Take() { return cur_ == end_ ? '\0' : *cur_++; }
    std::size_t Tell() const { return static_cast<std::size_t>(cur_ - begin_); }

    // Only used by in-place parsing, which is never requested.
    Ch* PutBegin() { assert(false); return nullptr; }
    void Put(Ch) { assert(false); }
    void Flush() {}
    std::size_t PutEnd(Ch*) { assert(false); return 0; }

private:
    const char* begin_;
    const char* cur_;
    const char* end_;
};

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest JSON number starting at `at` (0 when none starts there).
std::size_t number_length(std::string_view text, std::size_t at) {
    std::size_t i = at;
    const std::size_t n = text.size();
    if (i < n && text[i] == '-') ++i;
    if (i == n || !is_digit(text[i])) return 0;
    if (text[i] == '0') {
        ++i;
    } else {
        while (i < n && is_digit(text[i])) ++i;
    }
    if (i + 1 < n && text[i] == '.' && is_digit(text[i + 1])) {
        i += 2;
        while (i < n && is_digit(text[i])) ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && is_digit(text[j])) {
            while (j < n && is_digit(text[j])) ++j;
            i = j;
        }
    }
    return i - at;
}

// RapidJSON still evaluates each number as a double while scanning it and refuses magnitudes
// beyond the double range ("1e400"), even though only the text is wanted here. Such documents
// are read a second time from a copy in which each longer number is replaced by "0e0…0" of the
// same length and sign; offsets stay the same, and the builder takes each number's text from
// the original. The stand-in already has an exponent, so nothing after it can extend it except
// digits, and only a number ending in a lone "0" (too short to be replaced) is ever followed by
// a digit. Text outside numbers is untouched, so every error is still found at its place.
std::string with_tame_numbers(std::string_view text) {
    std::string out(text);
    std::size_t i = 0;
    const std::size_t n = out.size();
    while (i < n) {
        const char c = out[i];
        if (c == '"') {
            ++i;
            while (i < n && out[i] != '"') i += (out[i] == '\\') ? 2 : 1;
            ++i;
        } else if (c == '-' || is_digit(c)) {
            const std::size_t len = number_length(text, i);
            if (len == 0) {
                ++i;
                continue;
            }
            const std::size_t body = (c == '-') ? i + 1 : i;
            const std::size_t m = i + len - body;
            if (m >= 3) {
                out[body] = '0';
                out[body + 1] = 'e';
                std::memset(out.data() + body + 2, '0', m - 2);
            }
            i += len;
        } else {
            ++i;
        }
    }
    return out;
}

unsigned hex4(std::string_view text, std::size_t at) {
    unsigned value = 0;
    for (std::size_t k = at; k < at + 4 && k < text.size(); ++k) {
        const char c = text[k];
        value <<= 4;
        if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
    }
    return value;
}

// RapidJSON pairs a high surrogate escape with the following low one, but lets a lone low
// surrogate ("\udc00") through as the bytes ED B0 80, which are not UTF-8. Raw input holding such
// bytes has already been refused, so in a decoded string they can only come from an escape.
bool has_encoded_surrogate(const char* s, std::size_t len) {
    const char* end = s + len;
    while (const void* hit = std::memchr(s, '\xED', static_cast<std::size_t>(end - s))) {
        const char* p = static_cast<const char*>(hit);
        if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0) return true;
        s = p + 1;
    }
    return false;
}

// Offset of the first lone low surrogate escape in the string literal that ends just before
// `after` (the offset following its closing quote).
std::size_t lone_surrogate_offset(std::string_view text, std::size_t after) {
    const std::size_t close = after - 1;
    std::size_t open = 0;
    for (std::size_t i = close; i-- > 0;) {
        if (text[i] != '"') continue;
        std::size_t backslashes = 0;
        for (std::size_t j = i; j > 0 && text[j - 1] == '\\'; --j) ++backslashes;
        if (backslashes % 2 == 0) {
            open = i;
            break;
        }
    }
    for (std::size_t i = open + 1; i < close;) {
        if (text[i] != '\\') {
            ++i;
        } else if (text[i + 1] != 'u') {
            i += 2;
        } else {
            const unsigned cp = hex4(text, i + 2);
            if (cp >= 0xDC00 && cp <= 0xDFFF) return i;
            i += (cp >= 0xD800 && cp <= 0xDBFF) ? 12 : 6;
        }
    }
    return open;
}

std::string_view describe(rapidjson::ParseErrorCode code) {
    using namespace rapidjson;
    switch (code) {
        case kParseErrorDocumentEmpty: return "the text holds no JSON value";
        case kParseErrorDocumentRootNotSingular: return "unexpected text after the JSON value";
        case kParseErrorValueInvalid: return "expected a JSON value";
        case kParseErrorObjectMissName: return "expected a quoted member name in an object";
        case kParseErrorObjectMissColon: return "missing a colon after an object member's name";
        case kParseErrorObjectMissCommaOrCurlyBracket:
            return "missing a comma or '}' after an object member";
        case kParseErrorArrayMissCommaOrSquareBracket:
            return "missing a comma or ']' after an array element";
        case kParseErrorStringUnicodeEscapeInvalidHex:
            return "a \\u escape needs four hexadecimal digits";
        case kParseErrorStringUnicodeSurrogateInvalid:
            return "unpaired UTF-16 surrogate in a \\u escape";
        case kParseErrorStringEscapeInvalid: return "invalid escape sequence in a string";
        case kParseErrorStringMissQuotationMark: return "a string is missing its closing quotation mark";
        case kParseErrorStringInvalidEncoding: return "invalid UTF-8 in a string";
        case kParseErrorNumberTooBig: return "a number is too large";
        case kParseErrorNumberMissFraction: return "expected a digit after the decimal point";
        case kParseErrorNumberMissExponent: return "expected a digit in the exponent";
        default: break;  // nothing more precise to say
    }
    return "malformed JSON";
}

// Drops later members whose key repeats an earlier one, moving their value into the earlier
// member's place: the last value wins, the first position stays.
void drop_duplicate_keys(JsonObject& members) {
    const std::size_t n = members.size();
    if (n < 2) return;

    // Objects are usually small and free of repeats: check cheaply before doing any work.
    constexpr std::size_t small = 16;
    if (n <= small) {
        bool repeated = false;
        for (std::size_t i = 1; i < n && !repeated; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (members[j].first == members[i].first) {
                    repeated = true;
                    break;
                }
            }
        }
        if (!repeated) return;
    }

    // first[i]: index of the first member with member i's key. Filled before anything moves, so
    // the views into the keys stay valid.
    std::vector<std::size_t> first(n);
    bool repeated = false;
    {
        std::unordered_map<std::string_view, std::size_t> seen;
        seen.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            auto [it, inserted] = seen.try_emplace(members[i].first, i);
            first[i] = it->second;
            repeated = repeated || !inserted;
        }
    }
    if (!repeated) return;

    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (first[i] == i) {
            if (kept != i) members[kept] = std::move(members[i]);
            first[i] = kept++;  // from here on, where member i now lives
        } else {
            members[first[first[i]]].second = std::move(members[i].second);
        }
    }
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(kept), members.end());
}

constexpr unsigned parse_flags = rapidjson::kParseNumbersAsStringsFlag |
                                 rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseStopWhenDoneFlag;

// The counting pass leaves the encoding to the building pass, which refuses a bad text
// whatever the counts say. Checked once, the check stays a single call site, which the
// compiler inlines into the string scan of the building pass.
constexpr unsigned counting_flags = parse_flags & ~unsigned{rapidjson::kParseValidateEncodingFlag};

// Below this size a text's containers are small enough that growing them costs less than a
// second pass over the text.
constexpr std::size_t counted_text_size = std::size_t{1} << 20;

// RapidJSON SAX handler that only counts the items of every array and object, in the order
// in which they open. With the counts known, the builder gives each container its exact room
// at once: a list of a million numbers is then written once into memory taken once, instead
// of being moved into ever larger memory as it grows.
class ItemCounter : public rapidjson::BaseReaderHandler<rapidjson::UTF8<char>, ItemCounter> {
public:
    // Stops, as the builder does, at nesting deeper than `max_depth`.
    explicit ItemCounter(std::size_t max_depth) : max_depth_(max_depth) {}

    bool Default() { return true; }
    bool StartObject() { return open(); }
    bool EndObject(rapidjson::SizeType members) { return close(members); }
    bool StartArray() { return open(); }
    bool EndArray(rapidjson::SizeType items) { return close(items); }

    std::vector<std::size_t> take_counts() { return std::move(counts_); }

private:
    bool open() {
        if (open_.size() == max_depth_) return false;
        open_.push_back(counts_.size());
        counts_.push_back(0);
        return true;
    }
    bool close(rapidjson::SizeType count) {
        counts_[open_.back()] = count;
        open_.pop_back();
        return true;
    }

    std::size_t max_depth_;
    std::vector<std::size_t> counts_;  // in the order the containers open
    std::vector<std::size_t> open_;
};

}  // namespace

namespace detail {

// RapidJSON SAX handler that assembles the JsonValue. Open arrays and objects wait on a stack;
// each finished value goes into the innermost open one.
class Builder {
public:
    enum class Stop { none, too_deep, lone_surrogate };

    // `counts` holds the number of items of every container in the order they open, or
    // nothing when they are not known.
    Builder(const TextStream& stream, std::string_view original, const ParseOptions& options,
            std::span<const std::size_t> counts)
        : stream_(stream), original_(original), options_(options), counts_(counts) {
        if (options_.value_ends != nullptr) options_.value_ends->clear();
    }

    bool Null() { return add_scalar(JsonValue()); }
    bool Bool(bool b) { return add_scalar(JsonValue::from_bool(b)); }

    // Numbers arrive as text only (RawNumber); the typed callbacks exist for the handler concept.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }

    bool RawNumber(const char*, rapidjson::SizeType length, bool) {
        // The stream stands just past the number; its text is taken from the original, which may
        // differ from what RapidJSON scanned (see with_tame_numbers).
        const std::size_t end = stream_.Tell();
        return add_scalar(JsonValue::number_from_checked_text(original_.substr(end - length, length)));
    }

    bool String(const char* s, rapidjson::SizeType length, bool) {
        if (!check_surrogates(s, length)) return false;
        return add_scalar(JsonValue::string_from(std::string_view(s, length)));
    }

    bool StartObject() { return open(JsonObject{}); }

    bool Key(const char* s, rapidjson::SizeType length, bool) {
        if (!check_surrogates(s, length)) return false;
        open_.back().object_if()->emplace_back(std::string(s, length), JsonValue());
        return true;
    }

    bool EndObject(rapidjson::SizeType) {
        if (!options_.keep_repeated_keys) drop_duplicate_keys(*open_.back().object_if());
        return close();
    }

    bool StartArray() { return open(JsonArray{}); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    Stop stop() const { return stop_; }
    std::size_t stop_offset() const { return stop_offset_; }
    JsonValue take_root() { return std::move(root_); }

private:
    template <typename Container>
    bool open(Container empty) {
        if (open_.size() == options_.max_depth) {
            stop_ = Stop::too_deep;
            stop_offset_ = stream_.Tell() - 1;  // the bracket just read
            return false;
        }
        if (opened_ < counts_.size()) empty.reserve(counts_[opened_]);
        ++opened_;
        open_.emplace_back().data_ = JsonValue::Held(std::move(empty));
        if (options_.value_ends != nullptr) {
            // The container's place comes before its items'; its end is known when it closes.
            open_slots_.push_back(options_.value_ends->size());
            options_.value_ends->push_back(0);
        }
        return true;
    }

    bool close() {
        if (options_.value_ends != nullptr) {
            (*options_.value_ends)[open_slots_.back()] = stream_.Tell();
            open_slots_.pop_back();
        }
        JsonValue done = std::move(open_.back());
        open_.pop_back();
        return add(std::move(done));
    }

    // Every scalar callback comes with the stream just past the scalar's text.
    bool add_scalar(JsonValue&& v) {
        if (options_.value_ends != nullptr) options_.value_ends->push_back(stream_.Tell());
        return add(std::move(v));
    }

    bool add(JsonValue&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
        } else if (JsonArray* items = open_.back().array_if()) {
            items->push_back(std::move(v));
        } else {
            open_.back().object_if()->back().second = std::move(v);
        }
        return true;
    }

    bool check_surrogates(const char* s, std::size_t length) {
        if (!has_encoded_surrogate(s, length)) return true;
        stop_ = Stop::lone_surrogate;
        stop_offset_ = lone_surrogate_offset(original_, stream_.Tell());
        return false;
    }

    const TextStream& stream_;
    std::string_view original_;
    const ParseOptions& options_;
    std::span<const std::size_t> counts_;
    std::size_t opened_ = 0;  // containers opened so far
    std::vector<JsonValue> open_;
    std::vector<std::size_t> open_slots_;  // value_ends slots of the open containers
    JsonValue root_;
    Stop stop_ = Stop::none;
    std::size_t stop_offset_ = 0;
};

}  // namespace detail

namespace {

struct Failure {
    rapidjson::ParseErrorCode code;
    std::size_t offset;
    detail::Builder::Stop stop;
};

// The item counts of the text's containers in the order they open; none for a text the
// counting pass refuses, which the builder then reads without them, so that it finds the fault
// and says where, as it always has. Kept apart from the builder's pass, which short texts take
// alone.
[[gnu::noinline]] std::vector<std::size_t> container_counts(std::string_view source, std::size_t max_depth) {
    TextStream counting(source);
    ItemCounter counter(max_depth);
    if (rapidjson::Reader().Parse<counting_flags>(counting, counter).IsError()) return {};
    return counter.take_counts();
}

// One pass of RapidJSON over `source`, which has the same length and layout as `original`.
std::expected<JsonValue, Failure> read(std::string_view source, std::string_view original,
                                       const ParseOptions& options) {
    const std::vector<std::size_t> counts =
        source.size() >= counted_text_size ? container_counts(source, options.max_depth) : std::vector<std::size_t>();
    TextStream stream(source);
    detail::Builder builder(stream, original, options, counts);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<parse_flags>(stream, builder);
    if (result.IsError()) {
        // A stop requested by the builder carries its own, more precise, offset.
        const bool stopped = builder.stop() != detail::Builder::Stop::none;
        return std::unexpected(Failure{result.Code(),
                                       stopped ? builder.stop_offset() : result.Offset(),
                                       builder.stop()});
    }
    // Stopping after the document leaves the rest to be checked here, against the real length:
    // only whitespace may follow.
    std::size_t pos = stream.Tell();
    while (pos < source.size() && is_json_space(source[pos])) ++pos;
    if (pos != source.size()) {
        return std::unexpected(Failure{rapidjson::kParseErrorDocumentRootNotSingular, pos,
                                       detail::Builder::Stop::none});
    }
    return builder.take_root();
}

}  // namespace

ParseResult parse_json(std::string_view text) { return parse_json(text, ParseOptions{}); }

ParseResult parse_json(std::string_view text, const ParseOptions& options) {
    auto outcome = read(text, text, options);
    if (!outcome && outcome.error().code == rapidjson::kParseErrorNumberTooBig) {
        const std::string tamed = with_tame_numbers(text);
        outcome = read(tamed, text, options);
    }
    if (outcome) return std::move(*outcome);

    const Failure& f = outcome.error();
    using Stop = detail::Builder::Stop;
    if (f.stop == Stop::too_deep) {
        std::string reason =
            "JSON nesting is deeper than " + std::to_string(options.max_depth) + " levels";
        return std::unexpected(JsonError{reason, f.offset, reason});
    }
    std::size_t offset = f.offset;
    std::string_view reason = describe(f.code);
    if (f.stop == Stop::lone_surrogate) {
        reason = describe(rapidjson::kParseErrorStringUnicodeSurrogateInvalid);
    } else if ((f.code == rapidjson::kParseErrorStringEscapeInvalid ||
                f.code == rapidjson::kParseErrorStringMissQuotationMark) &&
               offset < text.size() && static_cast<unsigned char>(text[offset]) < 0x20) {
        // RapidJSON names a raw control byte inside a string (a NUL included) as a bad escape
        // or the end of the text.
        reason = "unescaped control character in a string";
    }
    return std::unexpected(JsonError{
        "invalid JSON at byte " + std::to_string(offset) + ": " + std::string(reason), offset,
        std::string(reason)});
}

}  // namespace qor::json
