/*
 * Checks letter_shift_figure, which pairs each letter of a text input with the same position of a
 * text answer and charts, as bars, how many places along the alphabet it moved. Inputs come either
 * from a SolvedRequest or from a hand-built FigureContext whose outputs are set directly; in the
 * second case the shift input plays no part. bar_values reads the number printed on each bar, and
 * expect_renders checks that write_svg turns the content into exactly one well-formed document.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure.h"
#include "figures/support/chart_test_helpers.h"
#include "figures/text_figures.h"
#include "json/json.h"
#include "figures/testing/document_check.h"
#include "support/solved_request.h"

namespace qor::figures {
namespace {

using testing::count_of;
using testing::integer_entry;
using testing::SolvedRequest;
using testing::text_entry;

// Entries named text and shift, the names the letter-shift inputs use here.
std::vector<coerce::InputEntry> shift_inputs(std::string text, std::int64_t shift) {
    return {text_entry("text", std::move(text)), integer_entry("shift", shift)};
}

// write_svg appends to figures; exactly one entry must result, and document_problems returning
// empty means its svg is well formed.
void expect_renders(const FigureContent& figure) {
    std::vector<Figure> figures;
    write_svg("", "letter-shift", figures, figure);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(testing::document_problems(figures.front().svg), "");
}

// The value written on each bar, in bar order.
std::vector<std::string> bar_values(std::string_view body) {
    constexpr std::string_view opening = R"(<text class="qorp-bt")";
    std::vector<std::string> values;
    for (std::size_t at = body.find(opening); at != std::string_view::npos; at = body.find(opening, at + 1)) {
        // The value starts after the > that closes the opening tag and runs to the next </text>;
        // searching again from at + 1 moves on to the next bar.
        const std::size_t start = body.find('>', at) + 1;
        values.emplace_back(body.substr(start, body.find("</text>", start) - start));
    }
    return values;
}

TEST(LetterShiftFigure, PairsEachLetterOfTheTextWithTheSamePositionOfTheAnswer) {
    // Hello shifted by 2 gives Jgnnq, so the labels are HJ, eg, ln, ln, oq and every bar reads 2;
    // ln appears twice, once for each l.
    SolvedRequest request(testing::letter_shift_key, shift_inputs("Hello", 2));
    ASSERT_EQ(request.context.outputs.front().value.as_string(), "Jgnnq");
    const std::optional<FigureContent> figure = letter_shift_figure(request.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "How far each letter of text moves");
    EXPECT_EQ(figure->caption,
              "For each letter of text and the same position of shifted: how many places along the alphabet (A to "
              "Z, wrapping round) it moved.");
    for (const char* label : {">HJ</text>", ">eg</text>", ">ln</text>", ">oq</text>"}) {
        EXPECT_NE(figure->body.find(label), std::string::npos) << label;
    }
    EXPECT_EQ(count_of(figure->body, ">ln</text>"), 2u);
    EXPECT_EQ(bar_values(figure->body), std::vector<std::string>(5, "2"));
    EXPECT_NE(figure->body.find(">Letter (in, out)</text>"), std::string::npos);
    EXPECT_NE(figure->body.find(">Shift in the alphabet</text>"), std::string::npos);
    // The figure is built from the inputs and answer already present, without any evaluation
    // counted by the budget.
    EXPECT_EQ(request.budget.evaluations, 0u);
    expect_renders(*figure);
}

TEST(LetterShiftFigure, ShiftsWrapRoundTheAlphabetWhateverTheCase) {
    struct Case {
        std::string input;
        std::string output;
        std::string label;
        std::string shift;
    };
    // First pair, its shift; the second pair never moves.
    const Case cases[] = {
        {"Ab", "Zb", ">AZ</text>", "25"},
        {"Zb", "Ab", ">ZA</text>", "1"},
        {"zb", "Ab", ">zA</text>", "1"},
        {"ab", "ab", ">aa</text>", "0"},
    };
    for (const Case& c : cases) {
        // The shift input is 0 because the answer is set directly in outputs; only the input text
        // and the answer decide the bars.
        const std::vector<coerce::InputEntry> inputs = shift_inputs(c.input, 0);
        FigureContext context;
        context.specs = input_specs(testing::fixture_pack(), testing::letter_shift_key);
        context.inputs = inputs;
        context.outputs = {{"shifted", "", "", json::JsonValue::from_string(c.output)}};
        const std::optional<FigureContent> figure = letter_shift_figure(context);
        ASSERT_TRUE(figure) << c.input;
        EXPECT_NE(figure->body.find(c.label), std::string::npos) << c.input;
        EXPECT_EQ(bar_values(figure->body), (std::vector<std::string>{c.shift, "0"})) << c.input;
    }
}

TEST(LetterShiftFigure, CountsOnlyAsciiLettersAndShowsTheFirstForty) {
    // 45 letters among digits, blanks and punctuation; shifted by 3.
    std::string text;
    // Letters a, b, c, ... cycle; after every fifth letter, starting with the first, " 7," adds a
    // blank, a digit and a comma, none of which count.
    for (int i = 0; i < 45; ++i) text += std::string(1, static_cast<char>('a' + i % 26)) + (i % 5 == 0 ? " 7," : "");
    SolvedRequest request(testing::letter_shift_key, shift_inputs(text, 3));
    const std::optional<FigureContent> figure = letter_shift_figure(request.context);
    ASSERT_TRUE(figure);
    EXPECT_TRUE(figure->caption.ends_with("it moved (first 40 letters).")) << figure->caption;
    // 45 letters yield only 40 bars, and the caption says so.
    EXPECT_EQ(count_of(figure->body, R"(<rect class="qorp-b" )"), 40u);
    expect_renders(*figure);
}

TEST(LetterShiftFigure, NeedsATextInputAndATextAnswerOfAsManyLetters) {
    struct Case {
        const char* what;
        std::vector<coerce::InputEntry> inputs;
        json::JsonValue answer;
    };
    const std::string four_hundred_one(401, 'a');
    // Each case must give no figure: too few answer letters, a number as answer, a single letter
    // (the ! does not count), 401 letters, one above 400, and a text input held as a JSON array.
    const Case cases[] = {
        {"an answer of fewer letters", shift_inputs("Hello", 2), json::JsonValue::from_string("Jgnn")},
        {"an answer that is no text", shift_inputs("Hello", 2), json::JsonValue::number_text("5")},
        {"a single letter", shift_inputs("H!", 2), json::JsonValue::from_string("J!")},
        {"more than 400 letters", shift_inputs(four_hundred_one, 0), json::JsonValue::from_string(four_hundred_one)},
        // A text input entered as a list has no text: the search ends there.
        {"a text input without a text",
         {{"text", coerce::InputValue::json(json::JsonValue::array())}, integer_entry("shift", 2)},
         json::JsonValue::from_string("")},
    };
    for (const Case& c : cases) {
        FigureContext context;
        context.specs = input_specs(testing::fixture_pack(), testing::letter_shift_key);
        context.inputs = c.inputs;
        context.outputs = {{"shifted", "", "", c.answer}};
        EXPECT_FALSE(letter_shift_figure(context)) << c.what;
    }
}

TEST(LetterShiftFigure, TakesTheFirstTextInputThatSomeAnswerMatches) {
    // Two text inputs; only the second has as many letters as the answer.
    const std::vector<coerce::InputEntry> inputs = {text_entry("first", "abc"), text_entry("second", "Hello")};
    // word_pair_key's specs list two text inputs; abc has three letters and matches neither the
    // number score nor the five-letter echo, so the second input, Hello, is used, and both names
    // appear in the title and caption.
    FigureContext context;
    context.specs = input_specs(testing::fixture_pack(), testing::word_pair_key);
    context.inputs = inputs;
    context.outputs = {{"score", "", "", json::JsonValue::number_text("2")},
                       {"echo", "", "", json::JsonValue::from_string("Ifmmp")}};
    const std::optional<FigureContent> figure = letter_shift_figure(context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "How far each letter of second moves");
    EXPECT_TRUE(figure->caption.starts_with("For each letter of second and the same position of echo:"));
}

}  // namespace
}  // namespace qor::figures
