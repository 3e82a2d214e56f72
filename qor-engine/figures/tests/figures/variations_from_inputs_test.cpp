/*
 * Tests variations_from_inputs, which turns the values a user entered into the inputs a figure can
 * sweep: plain numbers and integers, whole numbers inside texts, list entries and matrix cells,
 * together with their labels, units and bounds. The Request helper pairs declared input specs with
 * entered values and builds a fresh FigureContext on each call to variations. The cases cover what
 * is read and what is refused, the order plain inputs, entries and cells come in, the limits on
 * their counts and the inputs skipped because they name network nodes or read as truth values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/figure_texts.h"
#include "figures/variations_from_inputs.h"

namespace qor::figures {
namespace {

using coerce::InputEntry;
using coerce::InputValue;

// A request built by hand: declared inputs and the values the user entered, in order.
class Request {
public:
    // Every declared input is given the kind "number"; only its type differs between cases.
    Request& declare(std::string symbol, std::string type, std::string meaning = "", std::string unit = "") {
        // The deque keeps earlier elements in place as more are added, so the pointer stored in
        // spec.declared stays valid across later declare calls.
        pack::ProcedureInput& declared = declared_.emplace_back();
        declared.symbol = symbol;
        declared.type = type;
        declared.kind = "number";
        declared.meaning = meaning;
        // The strings are copied into the declaration before they are moved into the spec, so this
        // order keeps both filled.
        InputSpec spec;
        spec.declared = &declared;
        spec.symbol = std::move(symbol);
        spec.type = std::move(type);
        spec.meaning = std::move(meaning);
        spec.unit = std::move(unit);
        specs_.push_back(std::move(spec));
        return *this;
    }
    // Applies to the most recently declared input, so it must follow a declare call; the maximum
    // is set only when given.
    Request& bound(double min, std::optional<double> max = std::nullopt) {
        specs_.back().has_min = true;
        specs_.back().min = min;
        if (max) {
            specs_.back().has_max = true;
            specs_.back().max = *max;
        }
        return *this;
    }
    // Entered values are kept in call order and need not match any declaration.
    Request& enter(std::string name, InputValue value) {
        inputs_.push_back({std::move(name), std::move(value)});
        return *this;
    }
    Request& enter(std::string name, std::string text) {
        return enter(std::move(name), InputValue::text(std::move(text)));
    }

    // Works on copies of the specs and inputs, so it can be called more than once on the same
    // request.
    std::vector<Variation> variations() const {
        FigureContext context;
        context.specs = specs_;
        context.inputs = inputs_;
        return variations_from_inputs(context);
    }

private:
    std::deque<pack::ProcedureInput> declared_;  // stable addresses for the specs
    std::vector<InputSpec> specs_;
    std::vector<InputEntry> inputs_;
};

// Joins 1 to count with ", "; for 3 it gives "1, 2, 3", and for 0 an empty string.
std::string numbers_text(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += (i > 1 ? ", " : "") + std::to_string(i);
    return text;
}

// Keeps only the labels, in order, so whole results can be compared in one EXPECT.
std::vector<std::string> labels_of(const std::vector<Variation>& variations) {
    std::vector<std::string> labels;
    for (const Variation& variation : variations) labels.push_back(variation.label);
    return labels;
}

// Each result holds the start, the end past the last digit and the value; in "buy 12 apples" the
// run 12 spans 4 to 6, and leading zeros as in 007 still count 3 characters for a value of 7.
TEST(WholeNumbersInText, TakesTheFirstTwoRunsThatAreNotPartOfADecimal) {
    const struct {
        std::string_view text;
        std::vector<TextNumber> numbers;
    } cases[] = {
        {"buy 12 apples at 3.5 each", {{4, 6, 12}}},
        {"code 1234567 only", {}},  // seven digits are a code, not an amount
        {"123456 is fine", {{0, 6, 123456}}},
        {"1 2 3 4", {{0, 1, 1}, {2, 3, 2}}},
        {"v.12 and 12.5", {}},        // after a point, before decimals, after a point
        {"total 12.", {{6, 8, 12}}},  // a full stop without digits after it
        {"007 agents", {{0, 3, 7}}},
        {"1234567 then 8", {{13, 14, 8}}},  // the scan goes on after a skipped run
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(whole_numbers_in_text(c.text), c.numbers) << c.text;
}

// A unit written after the number becomes the variation's unit, and the shown unit falls back to
// the declared one when none is written; a text with a Unicode minus sign is read as -25, while
// expressions, words, non-finite numbers and JSON arrays give nothing.
TEST(VariationsFromInputs, NumberInputsKeepTheirWrittenUnit) {
    const struct {
        InputValue value;
        std::string spec_unit;
        std::optional<double> value_read;
        std::string unit;
        std::string shown_unit;
    } cases[] = {
        {InputValue::text("5 %"), "", 5.0, "%", "%"},
        {InputValue::text("5"), "m", 5.0, "", "m"},
        {InputValue::text("\u22122.5e1 m/s"), "m", -25.0, "m/s", "m/s"},
        {InputValue::floating(0.1), "", 0.1, "", ""},
        {InputValue::integer(4), "", 4.0, "", ""},
        {InputValue::text("3 * 4"), "", std::nullopt, "", ""},
        {InputValue::text("about 5"), "", std::nullopt, "", ""},
        {InputValue::floating(std::numeric_limits<double>::quiet_NaN()), "", std::nullopt, "", ""},
        {InputValue::floating(std::numeric_limits<double>::infinity()), "", std::nullopt, "", ""},
        {InputValue::json(json::JsonValue::array()), "", std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        Request request;
        request.declare("rate", "number", "discount rate", c.spec_unit).bound(-1.0, 2.0).enter("rate", c.value);
        const std::vector<Variation> variations = request.variations();
        // A value that is not read must leave no variation at all.
        if (!c.value_read) {
            EXPECT_TRUE(variations.empty()) << variations.front().value;
            continue;
        }
        ASSERT_EQ(variations.size(), 1u);
        const Variation& v = variations.front();
        EXPECT_EQ(v.value, *c.value_read);
        EXPECT_EQ(v.unit, c.unit);
        EXPECT_EQ(v.shown_unit, c.shown_unit);
        EXPECT_EQ(v.label, "discount rate");
        EXPECT_EQ(v.input_name, "rate");
        EXPECT_FALSE(v.whole_number);
        EXPECT_EQ(v.entry_mode, 0u);
        // The bounds set on the spec carry over to the variation unchanged.
        EXPECT_TRUE(v.has_min && v.has_max);
        EXPECT_EQ(v.min, -1.0);
        EXPECT_EQ(v.max, 2.0);
    }
}

// Texts for an integer input are read only when they hold a whole number alone, up to 1e15 in
// size; a floating value of 8.0 is accepted as whole.
TEST(VariationsFromInputs, IntegerInputsNeedAWholeNumberAloneOfAtMostAQuadrillion) {
    const struct {
        InputValue value;
        std::optional<double> value_read;
    } cases[] = {
        {InputValue::text("12"), 12.0},
        {InputValue::text("12 apples"), std::nullopt},
        {InputValue::text("12.5"), std::nullopt},
        {InputValue::text("2e15"), std::nullopt},
        {InputValue::text("1e15"), 1e15},
        {InputValue::text("-3"), -3.0},
        {InputValue::integer(7), 7.0},
        {InputValue::floating(8.0), 8.0},
    };
    for (const auto& c : cases) {
        Request request;
        request.declare("count", "integer").enter("count", c.value);
        const std::vector<Variation> variations = request.variations();
        // The stream prints the entered text, or "?" when it has none, so a failure names the
        // case.
        ASSERT_EQ(variations.size(), c.value_read ? 1u : 0u) << input_value_text(c.value).value_or("?");
        if (!c.value_read) continue;
        EXPECT_EQ(variations.front().value, *c.value_read);
        EXPECT_TRUE(variations.front().whole_number);
        EXPECT_EQ(variations.front().label, "count");  // the symbol when there is no meaning
    }
}

// A text input yields one variation per whole number found, keeping the text as a template with
// the number's span so it can be replaced in place.
TEST(VariationsFromInputs, ATextVariesItsWholeNumbersInPlace) {
    Request request;
    request.declare("note", "text", "order note").enter("note", "buy 12 apples at 3.5 each");
    const std::vector<Variation> variations = request.variations();
    ASSERT_EQ(variations.size(), 1u);
    const Variation& v = variations.front();
    // The excerpt in the label is the first 20 characters of the text followed by an ellipsis.
    EXPECT_EQ(v.label, "the number 12 in note (buy 12 apples at 3.5...)");
    EXPECT_EQ(v.template_text, "buy 12 apples at 3.5 each");
    EXPECT_EQ(v.number_start, 4u);
    EXPECT_EQ(v.number_end, 6u);
    EXPECT_EQ(v.value, 12.0);
    EXPECT_TRUE(v.whole_number);
    EXPECT_TRUE(v.has_min);
    EXPECT_EQ(v.min, 0.0);
    EXPECT_FALSE(v.has_max);

    // Of four whole numbers only the first two are varied, matching the two runs
    // whole_numbers_in_text takes.
    Request two;
    two.declare("note", "text").enter("note", "1 and 22 and 333 and 4444");
    EXPECT_EQ(labels_of(two.variations()),
              (std::vector<std::string>{"the number 1 in note (1 and 22 and 333 and...)",
                                        "the number 22 in note (1 and 22 and 333 and...)"}));

    // A 403-character text gives no variation, though it starts with a whole number.
    Request long_text;
    long_text.declare("note", "text").enter("note", "12 " + std::string(400, 'x'));
    EXPECT_TRUE(long_text.variations().empty());
}

// Texts read as an assignment list or a formula give nothing to vary; other texts keep their whole
// numbers, up to two.
TEST(VariationsFromInputs, TextsOfTruthValuesAreLeftToTheTruthTable) {
    const struct {
        std::string_view text;
        std::size_t variations;
    } cases[] = {
        {"p = 1, q = 0", 0},       // an assignment list
        {"(p and 1) or q", 0},     // a formula
        {"p = 1.", 1},             // neither: its digit varies
        {"1 and 22 or p", 2},      // neither: 22 is no truth constant
    };
    for (const auto& c : cases) {
        Request request;
        request.declare("t", "text").enter("t", std::string(c.text));
        EXPECT_EQ(request.variations().size(), c.variations) << c.text;
    }
}

// A vector gives its first six entries, each keeping the whole list and its index; a matrix gives
// its first four cells in row order, so the fourth is row 2 column 1.
TEST(VariationsFromInputs, ListsGiveTheirFirstSixEntriesAndMatricesTheirFirstFourCells) {
    Request list;
    list.declare("flows", "vector", "cash flows", "USD").enter("flows", numbers_text(10));
    const std::vector<Variation> entries = list.variations();
    ASSERT_EQ(entries.size(), 6u);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(entries[k].label, "cash flows, entry " + std::to_string(k + 1));
        EXPECT_EQ(entries[k].entry_mode, 1u);
        EXPECT_EQ(entries[k].entry_index, k);
        EXPECT_EQ(entries[k].value, static_cast<double>(k + 1));
        // Each entry holds all ten numbers of the list, not only its own.
        EXPECT_EQ(entries[k].numbers.size(), 10u);
        EXPECT_EQ(entries[k].shown_unit, "USD");
        EXPECT_FALSE(entries[k].is_matrix || entries[k].has_min || entries[k].has_max);
    }

    Request matrix;
    matrix.declare("X", "matrix", "regressor rows").enter("X", "[[1, 2, 3], [4, 5, 6], [7, 8, 9]]");
    const std::vector<Variation> cells = matrix.variations();
    EXPECT_EQ(labels_of(cells),
              (std::vector<std::string>{"regressor rows, row 1 column 1", "regressor rows, row 1 column 2",
                                        "regressor rows, row 1 column 3", "regressor rows, row 2 column 1"}));
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[3].value, 4.0);
    EXPECT_EQ(cells[3].entry_index, 3u);
    EXPECT_TRUE(cells[3].is_matrix);
    EXPECT_EQ(cells[3].columns, 3u);
    // Cells keep the whole matrix flattened in row order along with the column count, here 3.
    EXPECT_EQ(cells[3].numbers, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// A 65-number vector, a 21 by 20 matrix, unreadable or empty lists, a ragged matrix and choice and
// boolean inputs give nothing, while 64 numbers still give six entries.
TEST(VariationsFromInputs, OversizedOrUnreadableListsGiveNothing) {
    std::string too_many_cells;
    // Rows are joined with "; ", the same row form that the grid text in the matrix test uses.
    for (int row = 0; row < 21; ++row) too_many_cells += (row > 0 ? "; " : "") + numbers_text(20);
    const struct {
        std::string type;
        std::string text;
    } cases[] = {
        {"vector", numbers_text(65)}, {"vector", "1, two, 3"}, {"vector", ""},      {"matrix", too_many_cells},
        {"matrix", "[[1, 2], [3]]"},  {"choice", "ordinary"},  {"boolean", "true"},
    };
    for (const auto& c : cases) {
        Request request;
        request.declare("v", c.type).enter("v", c.text);
        EXPECT_TRUE(request.variations().empty()) << c.type << " " << c.text.substr(0, 40);
    }
    Request numbers_64;
    numbers_64.declare("v", "vector").enter("v", numbers_text(64));
    EXPECT_EQ(numbers_64.variations().size(), 6u);
}

// The entry named "stray" matches no declared input and is dropped without affecting the one that
// does.
TEST(VariationsFromInputs, InputsWithoutADeclarationAreSkipped) {
    Request request;
    request.declare("a", "number").enter("stray", "5").enter("a", "6");
    const std::vector<Variation> variations = request.variations();
    ASSERT_EQ(variations.size(), 1u);
    EXPECT_EQ(variations.front().input_name, "a");
}

TEST(VariationsFromInputs, PlainInputsComeFirstThenEntriesUpToTheLimits) {
    Request twelve;
    for (char name = 'a'; name < 'a' + 12; ++name)
        twelve.declare(std::string(1, name), "number").enter(std::string(1, name), "1");
    // At most ten variations are given, so of twelve plain numbers the tenth, j, is the last one.
    const std::vector<Variation> ten = twelve.variations();
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten.back().input_name, "j");

    // Entries are requested first but follow the plain numbers; only eight of twelve fit.
    Request mixed;
    // The two vectors are declared and entered before the plain inputs, yet the result lists a and
    // b first, then six entries of u and two of w, ten in all.
    mixed.declare("u", "vector").enter("u", numbers_text(10));
    mixed.declare("w", "vector").enter("w", numbers_text(10));
    mixed.declare("a", "number").enter("a", "1").declare("b", "integer").enter("b", "2");
    EXPECT_EQ(labels_of(mixed.variations()),
              (std::vector<std::string>{"a", "b", "u, entry 1", "u, entry 2", "u, entry 3", "u, entry 4", "u, entry 5",
                                        "u, entry 6", "w, entry 1", "w, entry 2"}));

    // Nine plain inputs leave room for one entry.
    Request nine;
    // Nine plain numbers take nine places, so the three-entry vector gets only the last place.
    for (char name = 'a'; name < 'a' + 9; ++name)
        nine.declare(std::string(1, name), "number").enter(std::string(1, name), "1");
    nine.declare("u", "vector").enter("u", numbers_text(3));
    EXPECT_EQ(nine.variations().back().label, "u, entry 1");
    EXPECT_EQ(nine.variations().size(), 10u);
}

// Three six-cell matrices give four, four, then two cells in declaration order, X, Z, Y, to fill
// ten; adding a plain number leaves only that number.
TEST(VariationsFromInputs, MatrixCellsOnlyWhenNothingElseVaries) {
    const std::string grid = "1 2; 3 4; 5 6";
    Request alone;
    alone.declare("X", "matrix").enter("X", grid).declare("Z", "matrix").enter("Z", grid);
    alone.declare("Y", "matrix").enter("Y", grid);
    const std::vector<Variation> cells = alone.variations();
    ASSERT_EQ(cells.size(), 10u);  // four, four, then two of the third
    EXPECT_EQ(cells.back().label, "Y, row 1 column 2");

    Request with_number;
    with_number.declare("X", "matrix").enter("X", grid).declare("a", "number").enter("a", "1");
    EXPECT_EQ(labels_of(with_number.variations()), (std::vector<std::string>{"a"}));
}

// The edges define nodes 1 to 3, so the number 2 and the list entry 3 are node names and are not
// varied, while the integer hops, the fractional speed and the entry 7 are.
TEST(VariationsFromInputs, NumbersThatNameNodesOfANetworkAreNotVaried) {
    Request request;
    request.declare("start", "number").enter("start", "2");
    request.declare("hops", "integer").enter("hops", "2");  // only number and list inputs name nodes
    request.declare("speed", "number").enter("speed", "2.5");
    request.declare("stops", "vector").enter("stops", "3, 7");  // entry 3 is a node, 7 is not
    request.declare("roads", "edges").enter("roads", "1-2 4, 2-3 2");
    EXPECT_EQ(labels_of(request.variations()), (std::vector<std::string>{"hops", "speed", "stops, entry 2"}));

    Request unreadable;
    unreadable.declare("start", "number").enter("start", "2");
    // When an edge lacks a weight the network is not read, so start is varied like any other
    // number.
    unreadable.declare("roads", "edges").enter("roads", "1-2 4, 2-3");  // weights on some edges only
    EXPECT_EQ(labels_of(unreadable.variations()), (std::vector<std::string>{"start"}));
}

}  // namespace
}  // namespace qor::figures
