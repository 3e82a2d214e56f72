/*
 * Tests the figures drawn straight from computed outputs: the title built from an output's
 * meaning, the bar chart of the first suitable object of numbers, and the side-by-side chart of
 * the largest group of outputs sharing one unit. Outputs are built from JSON text by output and
 * wrapped with a headline summary by context_of. Each test checks the picked output, the title and
 * caption texts, labels found in the SVG body and that the body makes a well-formed document.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/computed_title.h"
#include "figures/value_figures.h"
#include "json/json.h"
#include "figures/testing/document_check.h"

namespace qor::figures {
namespace {

// A parse failure is flagged by the EXPECT but still returns an output holding a default
// JsonValue, so the test goes on.
OutputValue output(std::string symbol, std::string unit, std::string meaning, std::string_view json_text) {
    json::ParseResult value = json::parse_json(json_text);
    EXPECT_TRUE(value.has_value()) << json_text;
    return {std::move(symbol), std::move(unit), std::move(meaning), value ? std::move(*value) : json::JsonValue{}};
}

// The default summary is the headline that the bar chart is expected to show.
FigureContext context_of(std::vector<OutputValue> outputs, std::string summary = "npv = -21.04") {
    FigureContext context;
    context.outputs = std::move(outputs);
    context.summary = std::move(summary);
    return context;
}

std::string entries_object(std::size_t n) {
    std::string text = "{";
    // Builds an object of n entries whose values are their position plus one; for n = 3 it gives
    // {"k0":1,"k1":2,"k2":3}.
    for (std::size_t i = 0; i < n; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i + 1);
    return text + "}";
}

// A leading article is kept and followed by ", as computed" only when it is the whole word "the"
// followed by a blank; in the last case the 80-character meaning is cut to 67 characters plus an
// ellipsis, 70 in all.
TEST(ComputedTitle, KeepsALeadingArticleElseLeadsWithTheComputed) {
    struct Case {
        std::string meaning;
        std::string title;
    };
    const Case cases[] = {
        {"the net present value", "The net present value, as computed"},
        {"THE yield", "THE yield, as computed"},
        {"Net present value", "The computed net present value"},
        {"NPV of the project", "The computed NPV of the project"},
        {"Theory value", "The computed theory value"},  // "the" must be a whole word
        {"The", "The computed the"},  // no blank after the article
        {std::string(80, 'x'), "The computed " + std::string(67, 'x') + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(computed_title(c.meaning), c.title) << c.meaning;
}

// With a minimum of two, npv is not an object, point is passed over as a complex number and mixed
// has only one finite number, since 1e400 does not fit a double; flows is the first to qualify, so
// later is never reached.
TEST(ValuesBarFigure, DrawsTheEntriesOfTheFirstObjectOfNumbers) {
    const FigureContext context = context_of({
        output("npv", "USD", "net present value", "-21.04"),
        output("point", "", "", R"({"re": 1, "im": 2})"),                 // a complex number
        output("mixed", "", "", R"({"a": 1, "b": "two", "c": 1e400})"),   // one finite number only
        output("flows", "USD", "projected flows by year", R"({"first year": 100, "the second year": -2.5e3})"),
        output("later", "", "", R"({"x": 1, "y": 2})"),
    });
    const std::optional<FigureContent> figure = values_bar_figure(context, 2);
    ASSERT_TRUE(figure.has_value());
    EXPECT_EQ(figure->title, "The computed projected flows by year");
    // The caption starts with the meaning capitalised and prints -2.5e3 as -2500.
    EXPECT_EQ(figure->caption, "Projected flows by year for your inputs: first year 100, the second year -2500.");
    // Keys cut to 10 characters under the bars; the whole caption up the axis; the headline.
    EXPECT_NE(figure->body.find(">the sec...</text>"), std::string::npos) << figure->body;
    EXPECT_NE(figure->body.find(">first year</text>"), std::string::npos);
    EXPECT_NE(figure->body.find(">Projected flows by year (USD)</text>"), std::string::npos);
    EXPECT_NE(figure->body.find(">npv = -21.04</text>"), std::string::npos);
    EXPECT_EQ(testing::body_document_problems(figure->body, figure->title, figure->caption), "");

    // As a last resort a single finite entry is enough.
    const std::optional<FigureContent> single = values_bar_figure(context, 1);
    // With a minimum of one, mixed qualifies on its single finite entry; with no meaning the
    // symbol, capitalised, leads the caption.
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->caption, "Mixed for your inputs: a 1.");
}

TEST(ValuesBarFigure, PassesOverObjectsOfTheWrongSize) {
    struct Case {
        std::string json;
        std::size_t min_count;
        bool drawn;
    };
    // Thirty entries are drawn and thirty-one are not; an object with both "re" and "im" is passed
    // over even with a third key, while "re" alone does not stop it; an empty object and an array
    // are never drawn.
    const Case cases[] = {
        {entries_object(30), 2, true},
        {entries_object(31), 2, false},
        {entries_object(1), 2, false},
        {entries_object(1), 1, true},
        {R"({"re": 1, "im": 2, "abs": 3})", 2, false},
        {R"({"re": 1, "x": 2})", 2, true},
        {"{}", 1, false},
        {"[1, 2, 3]", 1, false},
    };
    for (const Case& c : cases) {
        // Only the first 40 characters of the JSON are traced, so the long generated objects stay
        // readable in failures.
        SCOPED_TRACE(c.json.substr(0, 40));
        const FigureContext context = context_of({output("v", "", "values", c.json)});
        EXPECT_EQ(values_bar_figure(context, c.min_count).has_value(), c.drawn);
    }
}

// USD holds cost and gain because note is text and lost is not finite, so its two outputs beat the
// single % output; an empty meaning is shown as the symbol, as in "gain (gain)".
TEST(SideBySideValues, ShowsTheLargestGroupOfOneUnit) {
    const FigureContext context = context_of({
        output("rate", "%", "growth rate", "4.5"),
        output("cost", "USD", "total cost", "1200"),
        output("note", "USD", "", "\"text\""),
        output("gain", "USD", "", "-30.25"),
        output("lost", "USD", "lost value", "1e400"),
    });
    const std::optional<FigureContent> figure = side_by_side_values(context, 2);
    ASSERT_TRUE(figure.has_value());
    EXPECT_EQ(figure->title, "The computed values side by side");
    EXPECT_EQ(figure->caption, "Every answer of one unit for your inputs: cost (total cost) = 1200; gain (gain) = -30.25.");
    EXPECT_NE(figure->body.find(">Value (USD)</text>"), std::string::npos) << figure->body;
    EXPECT_NE(figure->body.find(">cost</text>"), std::string::npos);
    // Outputs outside the chosen unit do not appear among the bar labels.
    EXPECT_EQ(figure->body.find(">rate</text>"), std::string::npos);
    EXPECT_EQ(testing::body_document_problems(figure->body, figure->title, figure->caption), "");
}

TEST(SideBySideValues, BetweenEqualGroupsTheUnitMetFirstInTheAnswerWins) {
    // "USD" comes first in the answer although "%" sorts first.
    const FigureContext context = context_of({
        output("cost", "USD", "total cost", "1200"),
        output("rate", "%", "growth rate", "4.5"),
    });
    // Two groups of one output each fail a minimum of two; with a minimum of one the group of the
    // unit seen first in the outputs is drawn, and a single output is titled through
    // computed_title of its meaning.
    EXPECT_FALSE(side_by_side_values(context, 2).has_value());
    const std::optional<FigureContent> figure = side_by_side_values(context, 1);
    ASSERT_TRUE(figure.has_value());
    EXPECT_EQ(figure->title, "The computed total cost");
    EXPECT_EQ(figure->caption, "The answer for your inputs: cost (total cost) = 1200.");
}

TEST(SideBySideValues, OneOutputOfAPlainUnitIsTitledByItsMeaning) {
    // An empty unit and "1" are both treated as no unit: the axis reads plain "Value".
    for (const std::string unit : {"", "1"}) {
        SCOPED_TRACE("unit '" + unit + "'");
        const FigureContext context = context_of({output("npv", unit, "the net present value (NPV)", "-21.036814425244188")});
        const std::optional<FigureContent> figure = side_by_side_values(context, 1);
        ASSERT_TRUE(figure.has_value());
        EXPECT_EQ(figure->title, "The net present value, as computed");
        // The title drops the parenthesised part of the meaning while the caption keeps it; the
        // value is shown rounded to two decimals.
        EXPECT_EQ(figure->caption, "The answer for your inputs: npv (the net present value (NPV)) = -21.04.");
        EXPECT_NE(figure->body.find(R"(text-anchor="middle">Value</text>)"), std::string::npos) << figure->body;
    }
}

TEST(SideBySideValues, ShowsAtMostTwelveAndNothingWithoutNumbers) {
    std::vector<OutputValue> many;
    // Fourteen outputs with equal values and long names test both the count limit and the label
    // cutting.
    for (int i = 0; i < 14; ++i) many.push_back(output("a_rather_long_name_" + std::to_string(i), "", "", "2"));
    const std::optional<FigureContent> figure = side_by_side_values(context_of(many), 2);
    ASSERT_TRUE(figure.has_value());
    // The caption lists outputs 0 to 11 and stops before the thirteenth.
    EXPECT_NE(figure->caption.find("a_rather_long_name_11 "), std::string::npos);
    EXPECT_EQ(figure->caption.find("a_rather_long_name_12"), std::string::npos);
    // Names are cut to 12 characters, then to the 6 that twelve categories leave room for.
    EXPECT_NE(figure->body.find(">a_r...</text>"), std::string::npos) << figure->body;

    // No outputs, or outputs holding only text and null, give no figure whatever the minimum.
    EXPECT_FALSE(side_by_side_values(context_of({}), 1).has_value());
    EXPECT_FALSE(
        side_by_side_values(context_of({output("t", "", "", "\"x\""), output("n", "", "", "null")}), 1).has_value());
}

// Markup in symbols, units, meanings, keys and the headline, plus 10,000-character texts, must
// come out escaped and within a well-formed document from both kinds of figure.
TEST(ValueFigures, MarkupAndLongTextsGiveWellFormedDocuments) {
    const std::string long_text(10'000, 'm');
    const FigureContext context = context_of(
        {
            output("<b>&", "<u>", "<i>meaning</i> & \"q\"", R"({"<k>": 1, "&amp;": 2})"),
            output(long_text, "<u>", long_text, "3"),
        },
        "<headline> &");
    for (const std::optional<FigureContent>& figure : {values_bar_figure(context, 1), side_by_side_values(context, 1)}) {
        ASSERT_TRUE(figure.has_value());
        // A raw tag from the input would show up as literal markup in the body; these finds prove
        // it was escaped.
        EXPECT_EQ(figure->body.find("<b>"), std::string::npos);
        EXPECT_EQ(figure->body.find("<i>"), std::string::npos);
        EXPECT_EQ(testing::body_document_problems(figure->body, figure->title, figure->caption), "");
    }
}

}  // namespace
}  // namespace qor::figures
