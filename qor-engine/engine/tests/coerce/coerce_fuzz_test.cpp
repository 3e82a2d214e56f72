// Random and hostile values through coerce_input for every declared type: each call must
// give a value that keeps the type's promises or a refusal that names the input, never a
// crash, an exception or a hang.

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "coerce/coerce_input.h"
#include "coerce_support.h"
#include "json/json.h"
#include "text/utf8.h"

namespace qor::coerce {
namespace {

using namespace qor::coerce::testing;

// Each of these texts gives one to three input values, and each value is coerced for all eight
// declarations.
constexpr std::size_t text_count = 10'000;
// Counted in code points rather than bytes, so "é" counts as one character although it takes two
// bytes.
constexpr std::size_t long_text_size = 100'000;

// Pieces that token_soup joins at random: digits, signs, separators, brackets, white space of
// several widths, words the readers may know, raw bytes and control characters.
const std::vector<std::string> tokens = {
    "0",
    "1",
    "9",
    "12",
    "-",
    "+",
    "−",
    "–",
    ".",
    "e",
    "E",
    "_",
    ",",
    ";",
    "[",
    "]",
    "[[",
    "]]",
    " ",
    "\t",
    "\n",
    "\u00a0",
    "\u3000",
    "inf",
    "nan",
    "Infinity",
    "yes",
    "NO",
    "true",
    "due",
    "DUE",
    "A",
    "B",
    "é",
    "İ",
    "Σ",
    "日",
    "\"",
    "'",
    "\\",
    "{",
    "}",
    ":",
    "null",
    "1e308",
    "1e400",
    "-0",
    "2.5",
    "9223372036854775808",
    "A-B",
    "\xff",
    "\xc3",
    "\xe2\x88",
    "\xed\xa0\x80",
    "\xf4\x90\x80\x80",
    std::string(1, '\0'),
    "\x1c",
    "%",
    "/",
    "(",
    ")",
};

// Seeded mt19937_64, so the same seed gives the same sequence of inputs and any failure can be
// replayed.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    // n must be nonzero; the modulo makes small results very slightly more likely.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }

    std::string text() {
        // Nine shapes of text, with row_text taking the default case.
        switch (below(9)) {
            case 0: return random_bytes(below(48));
            case 1: return token_soup(1 + below(30));
            case 2: return huge_number();
            case 3: return deep_brackets();
            case 4: return json_text(0);
            case 5: return edge_text();
            case 6: return mutated(token_soup(1 + below(12)));
            case 7: return word();
            default: return row_text();
        }
    }

    // A text of 100,000 characters: one number, many items, many rows, many edges, or one
    // word without a separator, by `pick`.
    static std::string long_text(std::size_t pick) {
        static const std::vector<std::string> units = {"1 ", "9", "[1,2],", "A-B 4, ", "A B ", "é", ",", "[[", "x"};
        const std::string& unit = units[pick % units.size()];
        const std::size_t unit_characters = text::code_point_count(unit);
        std::string out;
        // Only whole units are appended while they fit. E.g. "A-B 4, " is 7 code points, so 14,285
        // copies make 99,995 characters.
        for (std::size_t characters = 0; characters + unit_characters <= long_text_size; characters += unit_characters)
            out += unit;
        return out;
    }

    coerce::InputValue number() {
        // Half the numbers are random 64-bit integers shifted right by 0 to 63 bits to spread
        // their sizes. The other half reinterpret random bits as a double, which also yields NaN,
        // infinities and subnormals.
        if (below(2) == 0) return I(static_cast<std::int64_t>(rng_()) >> below(64));
        return F(std::bit_cast<double>(rng_()));
    }

private:
    std::string random_bytes(std::size_t size) {
        std::string out;
        for (std::size_t k = 0; k < size; ++k) out += static_cast<char>(rng_() & 0xff);
        return out;
    }

    std::string token_soup(std::size_t count) {
        std::string out;
        for (std::size_t k = 0; k < count; ++k) out += tokens[below(tokens.size())];
        return out;
    }

    std::string digits(std::size_t count) {
        std::string out;
        for (std::size_t k = 0; k < count; ++k) out += static_cast<char>('0' + below(10));
        return out;
    }

    std::string huge_number() {
        std::string out = below(2) ? "-" : "";
        // Usually 1 to 40 integer digits, but one time in 16 up to 5,000. The fraction may have no
        // digits, giving a text like "12.".
        out += digits(1 + below(below(16) == 0 ? 5000 : 40));
        if (below(2)) out += "." + digits(below(below(16) == 0 ? 400 : 20));
        if (below(2)) out += (below(2) ? "e" : "E") + std::string(below(2) ? "-" : "") + digits(1 + below(25));
        // The separator goes after the first character, possibly at the very end.
        if (below(4) == 0) out.insert(1 + below(out.size()), below(2) ? "_" : ",");
        return out;
    }

    std::string deep_brackets() {
        const std::size_t open = below(below(16) == 0 ? 5000 : 300);
        // One time in four, fewer brackets close than open, anywhere from none to all of them.
        const std::size_t close = below(4) == 0 ? below(open + 1) : open;
        return std::string(open, '[') + token_soup(below(6)) + std::string(close, ']');
    }

    // Often valid JSON (nesting up to 300, beyond what the reader accepts), sometimes not.
    std::string json_text(std::size_t depth) {
        // The limit of 300 ends the recursion. The top level (depth 0) draws only from the first
        // four cases, while deeper levels add scalars and single nesting.
        if (depth > 300) return "1";
        switch (below(depth == 0 ? 4 : 8)) {
            case 0: {
                std::string out = "[";
                const std::size_t count = below(6);
                for (std::size_t k = 0; k < count; ++k) out += (k ? "," : "") + json_text(depth + 1);
                return out + "]";
            }
            case 1: {
                std::string out = "{";
                const std::size_t count = below(4);
                for (std::size_t k = 0; k < count; ++k)
                    out += (k ? ",\"" : "\"") + token_soup(1) + "\":" + json_text(depth + 1);
                return out + "}";
            }
            case 2: {
                const std::size_t extra = below(below(8) == 0 ? 400 : 40);
                // In half the cases an extra closing bracket makes the text invalid JSON.
                return std::string(extra, '[') + json_text(300) + std::string(extra + below(2), ']');
            }
            case 3: return "[\"" + token_soup(1 + below(5)) + "\"," + huge_number() + "]";
            case 4: return huge_number();
            case 5: return below(2) ? "true" : "null";
            case 6: return "\"" + token_soup(below(6)) + "\"";
            default: return "[" + json_text(depth + 1) + "]";
        }
    }

    std::string edge_text() {
        std::string out;
        const std::size_t count = 1 + below(20);
        for (std::size_t k = 0; k < count; ++k) {
            // Each edge is a token, then "-" or a space, then a token, an optional weight, and
            // finally ", " or ";".
            out += token_soup(1) + (below(2) ? "-" : " ") + token_soup(1);
            if (below(2)) out += " " + (below(3) ? digits(1 + below(4)) : huge_number());
            out += below(2) ? ", " : ";";
        }
        return out;
    }

    std::string row_text() {
        std::string out = "[[";
        const std::size_t rows = 1 + below(10);
        for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t columns = below(6);
            for (std::size_t c = 0; c < columns; ++c)
                out += (c ? ", " : "") + (below(8) ? digits(1 + below(3)) : token_soup(1));
            // Rows may have no columns, and one cell in eight is a random token instead of digits.
            out += r + 1 < rows ? (below(2) ? "], [" : "] [") : "]]";
        }
        return out;
    }

    // A word the boolean and choice readers know, padded with white space, its letters
    // sometimes changed.
    std::string word() {
        static const std::vector<std::string> words = {"yes", "NO",  "True",     "false", "0",  "1",
                                                       "due", "DUE", "Ordinary", "été",   "ÉTÉ"};
        static const std::vector<std::string> pads = {"", " ", "\t", "\u00a0", "\u3000", "\x1c"};
        std::string out = pads[below(pads.size())] + words[below(words.size())] + pads[below(pads.size())];
        return below(4) == 0 ? mutated(out) : out;
    }

    std::string mutated(std::string text) {
        if (text.empty()) return text;
        // Overwrites one byte with a random byte, which may break UTF-8 in the middle of a
        // character.
        text[below(text.size())] = static_cast<char>(rng_() & 0xff);
        return text;
    }

    std::mt19937_64 rng_;
};

// One declaration for each type broken_promise knows, plus "number", which the test expects to be
// refused as an unknown type. The bounds give the readers lengths and ranges to refuse.
std::vector<pack::ProcedureInput> declarations() {
    std::vector<pack::ProcedureInput> inputs;
    pack::ProcedureInput text = declared("text");
    text.min_length = 1;
    text.max_length = 50;
    inputs.push_back(text);
    inputs.push_back(declared("boolean"));
    pack::ProcedureInput choice = declared("choice");
    choice.choices = {"ordinary", "due", "ÉTÉ"};
    inputs.push_back(choice);
    pack::ProcedureInput integer = declared("integer");
    integer.min = pack::InputBound{-1e6, "-1000000"};
    integer.max = pack::InputBound{1e18, "1000000000000000000"};
    inputs.push_back(integer);
    pack::ProcedureInput vector = declared("vector");
    vector.max_length = 1000;
    inputs.push_back(vector);
    inputs.push_back(declared("matrix"));
    pack::ProcedureInput edges = declared("edges");
    edges.min_length = 1;
    inputs.push_back(edges);
    inputs.push_back(declared("number"));
    return inputs;
}

bool all_finite(const std::vector<double>& values) {
    for (double x : values)
        if (!std::isfinite(x)) return false;
    return true;
}

// What the type promises of a value it gives; empty when the promises hold.
std::string broken_promise(const pack::ProcedureInput& input, const coerce::InputValue& given, const CoercedValue& value) {
    using K = CoercedValue::Kind;
    const std::string& type = input.type;
    if (type == "text") {
        if (value.kind() != K::text) return "not a text";
        // The unchanged-text and length checks apply only to input given as text, not as JSON.
        // Both length bounds are dereferenced, so the text declaration must set them.
        if (given.kind() == coerce::InputValue::Kind::text) {
            if (value.as_text() != given.as_text()) return "text changed";
            const std::size_t count = text::code_point_count(value.as_text());
            if (count < *input.min_length || count > *input.max_length) return "text length outside its bounds";
        }
        return {};
    }
    if (type == "boolean") return value.kind() == K::boolean ? "" : "not a boolean";
    if (type == "choice") {
        if (value.kind() != K::text) return "not a text";
        // The choice must come back spelled exactly as declared, so "DUE" or "due" passes only as
        // "due".
        for (const std::string& choice : input.choices)
            if (value.as_text() == choice) return {};
        return "not a declared choice";
    }
    if (type == "integer") {
        if (value.kind() != K::integer) return "not an integer";
        const double x = static_cast<double>(value.as_integer());
        // Bounds are compared as doubles, so integers near 1e18 are checked only at double
        // precision.
        if ((input.min && x < input.min->value) || (input.max && x > input.max->value))
            return "integer outside its bounds";
        return {};
    }
    if (type == "vector") {
        if (value.kind() != K::vector) return "not a vector";
        if (!all_finite(value.as_vector())) return "vector item not finite";
        if (input.max_length && value.as_vector().size() > *input.max_length) return "vector too long";
        return {};
    }
    if (type == "matrix") {
        if (value.kind() != K::matrix) return "not a matrix";
        const Matrix& rows = value.as_matrix();
        if (rows.empty() || rows.front().empty()) return "matrix without rows or columns";
        for (const std::vector<double>& row : rows) {
            if (row.size() != rows.front().size()) return "matrix not rectangular";
            if (!all_finite(row)) return "matrix item not finite";
        }
        return {};
    }
    if (type == "edges") {
        if (value.kind() != K::edges) return "not edges";
        const std::vector<Edge>& edges = value.as_edges();
        if (input.min_length && edges.size() < *input.min_length) return "too few edges";
        for (const Edge& edge : edges) {
            // Both endpoints must be nonempty and equal to their own trimmed form.
            for (const std::string& name : {edge.from, edge.to})
                if (name.empty() || text::trim_white_space(name) != name) return "node name empty or untrimmed";
            // Weights must be on every edge or on none, judged against the first edge.
            if (edge.weight.has_value() != edges.front().weight.has_value()) return "weights on some edges only";
            if (edge.weight && !std::isfinite(*edge.weight)) return "weight not finite";
        }
        return {};
    }
    return "a value for an unknown type";
}

TEST(CoerceInputFuzz, HostileValuesGiveAValueOrAMessageForEveryType) {
    const auto started = std::chrono::steady_clock::now();
    Generator generate(0x5eed'c0e2'ce00'0001);
    const std::vector<pack::ProcedureInput> inputs = declarations();
    std::size_t calls = 0;
    std::map<std::string, std::pair<std::size_t, std::size_t>> outcomes;  // type: values given, refusals

    for (std::size_t n = 0; n < text_count; ++n) {
        // Long texts are few, for they cost most under the sanitizers; each kind comes once.
        const std::string text = n % 1000 == 500 ? Generator::long_text(n / 1000) : generate.text();
        std::vector<coerce::InputValue> values{T(text)};
        // A text that parses as JSON is also tried as that JSON value. When n % 8 == 1 the text is
        // also wrapped as a JSON string, and when n % 8 == 0 a random number is added.
        if (auto parsed = json::parse_json(text)) values.push_back(coerce::InputValue::json(std::move(*parsed)));
        if (n % 8 == 1) values.push_back(coerce::InputValue::json(json::JsonValue::from_string(text)));
        if (n % 8 == 0) values.push_back(generate.number());

        for (const coerce::InputValue& value : values) {
            for (const pack::ProcedureInput& input : inputs) {
                const CoerceResult result = coerce_input(input, value);
                ++calls;
                // Every 64th text reruns each call and requires an equal result.
                if (n % 64 == 0) {
                    ASSERT_EQ(coerce_input(input, value), result) << "not deterministic";
                }
                auto& [values_given, refusals] = outcomes[input.type];
                if (result) {
                    ++values_given;
                    const std::string broken = broken_promise(input, value, *result);
                    ASSERT_EQ(broken, "") << input.type << " given " << input_value_repr(value).substr(0, 200);
                    continue;
                }
                ++refusals;
                // Only the three list types may refuse for wrong shape, and such refusals carry no
                // message to check.
                if (result.error().is_wrong_shape()) {
                    ASSERT_TRUE(input.type == "vector" || input.type == "matrix" || input.type == "edges")
                        << input.type << " gave wrong shape";
                    continue;
                }
                // Every other refusal must start with "x: ", and the failure report shows at most
                // 200 bytes of it.
                ASSERT_TRUE(result.error().message().starts_with("x: ")) << result.error().message().substr(0, 200);
                if (input.type == "number") {
                    ASSERT_EQ(result.error().message(), "x: unknown input type 'number'");
                }
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Kept in the test's report as a property.
    RecordProperty("seconds", std::to_string(seconds));
    std::printf("%zu calls in %.2f s\n", calls, seconds);
    // Every reader must both give values and refuse, or the generator is not reaching it.
    for (const auto& [type, counts] : outcomes) {
        std::printf("  %-8s %6zu values %6zu refusals\n", type.c_str(), counts.first, counts.second);
        // "number" is always refused, so it alone is exempt from having to give values.
        if (type != "number") {
            EXPECT_GT(counts.first, 100u) << type;
        }
        // Each type, "number" included, must also have more than 100 refusals.
        EXPECT_GT(counts.second, 100u) << type;
    }
}

}  // namespace
}  // namespace qor::coerce
