/*
 * Checks matrix_output_heat_map, which looks through a context's outputs for a JSON table of
 * finite numbers with more than one cell and returns a heat map figure of it, with a worded title
 * and caption; otherwise it returns no figure. table builds such JSON from number strings, and
 * context_of wraps outputs in a FigureContext with a fixed summary.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/figure.h"
#include "figures/text_figures.h"
#include "json/json.h"
#include "figures/testing/document_check.h"

namespace qor::figures {
namespace {

// Each inner vector becomes one JSON array of numbers kept as their text, so table({{"1", "2"}})
// is one row of two; rows may differ in length.
json::JsonValue table(const std::vector<std::vector<std::string>>& rows) {
    json::JsonValue value = json::JsonValue::array();
    for (const std::vector<std::string>& row : rows) {
        json::JsonValue items = json::JsonValue::array();
        for (const std::string& number : row) items.items().push_back(json::JsonValue::number_text(number));
        value.items().push_back(std::move(items));
    }
    return value;
}

FigureContext context_of(std::vector<OutputValue> outputs) {
    FigureContext context;
    context.outputs = std::move(outputs);
    context.summary = "payoff = [[1, -2], ...]";
    return context;
}

TEST(MatrixOutputHeatMap, DrawsTheFirstTableOfMoreThanOneCell) {
    // An edge list and a single cell come first and are passed over.
    const FigureContext context = context_of({
        {"edge_weights", "", "", table({{"1", "2"}, {"3", "4"}})},
        {"unit", "", "", table({{"5"}})},
        {"payoff", "", "Payoff table", table({{"1", "-2"}, {"3", "4"}, {"5", "6.5"}})},
        {"later", "", "", table({{"1", "2"}})},
    });
    const std::optional<FigureContent> figure = matrix_output_heat_map(context);
    ASSERT_TRUE(figure);
    // The size is written rows x columns, and the caption names the output, payoff, rather than
    // its meaning.
    EXPECT_EQ(figure->title, "The computed payoff table (3 x 2)");
    EXPECT_EQ(figure->caption, "Each cell is one entry of payoff for your inputs (row by row; shade by size and sign).");
    // Cell values print as they were given, -2 and 6.5 included.
    for (const char* label : {">1</text>", ">2</text>", ">3</text>", ">-2</text>", ">6.5</text>"}) {
        EXPECT_NE(figure->body.find(label), std::string::npos) << label;
    }
    std::vector<Figure> figures;
    write_svg("", "payoff", figures, figure);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(testing::document_problems(figures.front().svg), "");
}

TEST(MatrixOutputHeatMap, TitlesByTheMeaningOrTheName) {
    struct Case {
        std::string meaning;
        std::string title;
    };
    // With no meaning the output name is used; a long meaning is cut to 60 characters, 57 plus
    // ..., before it goes into the title.
    const Case cases[] = {
        {"", "The computed grid (1 x 3)"},
        {"The weights", "The weights, as computed (1 x 3)"},
        // Cut to 60 characters before the title is worded.
        {std::string(70, 'w'), "The computed " + std::string(57, 'w') + "... (1 x 3)"},
    };
    for (const Case& c : cases) {
        const std::optional<FigureContent> figure =
            matrix_output_heat_map(context_of({{"grid", "", c.meaning, table({{"1", "2", "3"}})}}));
        ASSERT_TRUE(figure) << c.meaning;
        EXPECT_EQ(figure->title, c.title);
    }
}

TEST(MatrixOutputHeatMap, NothingWhenNoOutputIsATableOfFiniteNumbers) {
    json::JsonValue ragged = table({{"1", "2"}, {"3"}});
    json::JsonValue flat = json::JsonValue::array();
    flat.items().push_back(json::JsonValue::number_text("1"));
    flat.items().push_back(json::JsonValue::number_text("2"));
    // Each output fails one way: the 2 x 2 edges table is passed over, one cell is too few, rows
    // are ragged, a list is flat, 1e999 is not finite, and a string is no table.
    const FigureContext context = context_of({
        {"edges", "", "", table({{"1", "2"}, {"3", "4"}})},
        {"single", "", "", table({{"7"}})},
        {"ragged", "", "", ragged},
        {"flat", "", "", flat},
        {"huge", "", "", table({{"1", "1e999"}})},
        {"words", "", "", json::JsonValue::from_string("1, 2; 3, 4")},
    });
    EXPECT_FALSE(matrix_output_heat_map(context));
    // No outputs at all also gives no figure.
    EXPECT_FALSE(matrix_output_heat_map(context_of({})));
}

}  // namespace
}  // namespace qor::figures
