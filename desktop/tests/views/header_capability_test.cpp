/*
 * Tests the capability header view: its top line of model name and topic, the title, the typeset
 * equation, the purpose, and the "Holds when" list of conditions, each checked in drawing order
 * with its colour and size. The first test resolves the npv capability through a QuietApp. The
 * others build CapabilityPage values by hand to cover a model entry that isn't Valmora, an empty
 * topic, and conditions that aren't plain text. texts_from slices the log from a given text, so
 * the equation and condition checks can start where those parts begin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/page_actions.h"
#include "json/json.h"
#include "page_test_app.h"
#include "support/headless_gui.h"
#include "ui/text.h"
#include "views/capability_header.h"

namespace torvik::views {
namespace {

using testing::HeadlessGui;
using testing::QuietApp;

// The texts of the last frame from the first one equal to `from`, in drawing order.
std::vector<ui::DrawnText> texts_from(const ui::TextLog& log, const std::string& from) {
    // If `from` never appears, `first` reaches the end and the result is empty.
    const std::vector<ui::DrawnText>& texts = log.texts();
    auto first = texts.begin();
    while (first != texts.end() && first->text != from) ++first;
    return {first, texts.end()};
}

TEST(CapabilityHeader, ShowsTheModelTopicTitleEquationPurposeAndConditionsOfAProcedure) {
    HeadlessGui gui;
    QuietApp app;
    app::resolve_capability(*app.state, "valmora", "npv", false);
    ASSERT_NE(app.capability(), nullptr);
    const app::Palette palette = app::palette(false);
    gui.frame_in_window(900.0F, [&] { capability_header(*app.capability(), palette); });

    const std::vector<ui::DrawnText>& texts = gui.log().texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], (ui::DrawnText{"Valmora · Capital budgeting", palette.muted, 11.5F}));
    EXPECT_EQ(texts[1], (ui::DrawnText{"Net present value", palette.text, 24.0F}));

    // The equation is typeset, its big operator larger than its letters.
    const std::vector<ui::DrawnText> equation = texts_from(gui.log(), "N");
    // The size is checked first because taking begin() + 5 from a shorter slice would run past its
    // end.
    ASSERT_GE(equation.size(), 5u);
    const std::vector<ui::DrawnText> expected_equation = {
        {"N", palette.text, 21.0F}, {"P", palette.text, 21.0F}, {"V", palette.text, 21.0F},
        {"=", palette.text, 21.0F}, {"∑", palette.text, 21.0F * 1.45F},
    };
    EXPECT_EQ(std::vector(equation.begin(), equation.begin() + 5), expected_equation);
    // The equation is not drawn as one string; each symbol is its own text.
    EXPECT_FALSE(gui.drew("NPV = ∑"));

    EXPECT_TRUE(gui.drew(app.capability()->cap->purpose, palette.text));
    // The first condition has a tree, typeset at 15.5; the second is shown as text.
    const std::vector<ui::DrawnText> conditions = texts_from(gui.log(), "Holds when");
    // Each condition starts with an accent-coloured bullet at body size.
    const std::vector<ui::DrawnText> expected_conditions = {
        {"Holds when", palette.muted, 11.5F},
        {"•", palette.accent, ui::body_size},
        {"−", palette.text, 15.5F},
        {"1", palette.text, 15.5F},
        {"<", palette.text, 15.5F},
        {"rate", palette.text, 15.5F},
        {"<", palette.text, 15.5F},
        {"1", palette.text, 15.5F},
        {"•", palette.accent, ui::body_size},
        {"at least two cash flows", palette.text, ui::body_size},
    };
    EXPECT_EQ(conditions, expected_conditions);
}

TEST(CapabilityHeader, NamesWhatTheFamilyIndexLacksByWhatThePageKnows) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(true);
    // A model entry named "other" with null pointers; only its name is used, in the top line.
    const valmora::ModelEntry other{"other", nullptr, nullptr};
    const struct {
        const valmora::ModelEntry* model;
        const char* topic;
        const char* line;
    } cases[] = {
        {&valmora::model_entry, "", "Valmora · "},
        {&other, "Bonds", "other · Bonds"},
    };
    for (const auto& c : cases) {
        app::CapabilityPage page;
        page.title = "some capability";
        page.topic = c.topic;
        page.model = c.model;
        // page.cap stays unset here; the same GUI is reused, and the check compares the whole log
        // of this frame.
        gui.frame_in_window(600.0F, [&] { capability_header(page, palette); });
        // Without a descriptor entry there is nothing below the title.
        const std::vector<ui::DrawnText> expected = {{c.line, palette.muted, 11.5F},
                                                     {"some capability", palette.text, 24.0F}};
        EXPECT_EQ(gui.log().texts(), expected) << c.line;
    }
}

TEST(CapabilityHeader, AConditionThatIsNotATextShowsAsCompactJson) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    data::CapData cap;
    cap.conditions.push_back(qor::json::JsonValue::from_string("x > 0"));
    // An object condition, which is neither a string nor a tree the header can typeset.
    const auto parsed = qor::json::parse_json(R"({"text": "y < 1", "n": [1, 2]})");
    ASSERT_TRUE(parsed);
    cap.conditions.push_back(*parsed);
    app::CapabilityPage page;
    page.title = "t";
    page.model = &valmora::model_entry;
    page.cap = &cap;
    gui.frame_in_window(600.0F, [&] { capability_header(page, palette); });
    // No equation runs and no tree: no equation frame; an empty purpose draws nothing.
    const std::vector<ui::DrawnText> expected = {
        {"Valmora · ", palette.muted, 11.5F},
        {"t", palette.text, 24.0F},
        {"Holds when", palette.muted, 11.5F},
        {"•", palette.accent, ui::body_size},
        {"x > 0", palette.text, ui::body_size},
        {"•", palette.accent, ui::body_size},
        {R"({"text":"y < 1","n":[1,2]})", palette.text, ui::body_size},
    };
    // The object is printed as compact JSON, with no spaces and its keys in their source order.
    EXPECT_EQ(gui.log().texts(), expected);
}

}  // namespace
}  // namespace torvik::views
