/*
 * Tests the question panels. not_read_panel is drawn when no model reads a question, and
 * reading_panel is the card showing how a question was read and offering other readings. Both
 * panels are drawn alone in a headless window and return a ChosenCapability for a clicked link.
 * Later tests go through page_scroll and capability_page to check when the panels appear, driven
 * by the app state's not_read, reading, reading_page and ask fields. other_reading_hits is tested
 * as a plain function.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/page_actions.h"
#include "page_test_app.h"
#include "support/headless_gui.h"
#include "views/capability_page.h"
#include "views/page_scroll.h"
#include "views/question_panels.h"

namespace torvik::views {
namespace {

using testing::HeadlessGui;
using testing::QuietApp;

// The helper defaults to the own model. The designated initializers must follow SearchHit's member
// order, so the model comes after its display name.
compute::SearchHit hit(std::string key, std::string name, std::string model = "valmora",
                       std::string model_display = "Valmora") {
    return {.key = std::move(key), .name = std::move(name), .topic = "", .model_display = std::move(model_display),
            .model = std::move(model)};
}

// The npv reading of a question, with irr and another model's npv as alternatives.
compute::QuestionReading npv_reading() {
    // Each input holds a name, a value and a unit. A unit is appended after the value when not
    // empty, which gives "rate = 0.05, mass = 3 kg". The other model's npv has the same key as the
    // reading's hit, so it tests that the model matters when readings are compared.
    compute::QuestionReading reading;
    reading.hit = hit("npv", "Net present value");
    reading.inputs = {{"rate", "0.05", ""}, {"mass", "3", "kg"}};
    reading.alternatives = {hit("irr", "Internal rate of return"), hit("npv", "Net present value", "other", "Other")};
    reading.message = "Give the cash flows.";
    return reading;
}

// The texts the last frame drew after `first`, in order.
std::vector<std::string> drawn_after(const HeadlessGui& gui, std::string_view first) {
    // The seen flag is set after the push check, so `first` itself is left out. If `first` is
    // never drawn the list is empty, and a second drawing of `first` would be included.
    std::vector<std::string> after;
    bool seen = false;
    for (const ui::DrawnText& drawn : gui.log().texts()) {
        if (seen) after.push_back(drawn.text);
        seen = seen || drawn.text == first;
    }
    return after;
}

// The question is shown trimmed, so "  xyzzy plugh \n" appears as "xyzzy plugh". Each closest link
// is labelled with its model's display name, even for the own model.
TEST(NotReadPanel, RepeatsTheQuestionGivesTheMessageAndOffersTheClosest) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    compute::QuestionNotRead not_read{"No model reads this question.",
                                      {hit("npv", "Net present value"), hit("loan", "Loan payment", "other", "Other")}};
    gui.frame_in_window(900.0F, [&] { not_read_panel(not_read, "  xyzzy plugh \n", palette); });

    EXPECT_TRUE(gui.drew("Not read", palette.text));
    EXPECT_TRUE(gui.drew("Your question: xyzzy plugh", palette.muted));
    EXPECT_TRUE(gui.drew("No model reads this question.", palette.bad));
    EXPECT_TRUE(gui.drew("Closest capabilities:", palette.muted));
    EXPECT_EQ(drawn_after(gui, "Closest capabilities:"),
              (std::vector<std::string>{"Net present value (Valmora)", "Loan payment (Other)"}));
    EXPECT_TRUE(gui.drew("Net present value (Valmora)", palette.accent));

    // With no closest capabilities, the heading goes but the message stays.
    not_read.closest.clear();
    gui.frame_in_window(900.0F, [&] { not_read_panel(not_read, "xyzzy", palette); });
    EXPECT_TRUE(gui.drew("No model reads this question.", palette.bad));
    EXPECT_FALSE(gui.drew("Closest capabilities:"));
}

// In the table, the message and the inputs line appear only on the own page, and the message only
// while the question is unanswered. "(your choice)" marks any other page. A model suffix is added
// only to hits whose model differs from the page's model.
TEST(ReadingPanel, ShowsWhatWasReadOnlyOnTheOwnPage) {
    const struct {
        const char* rule;
        const char* page_model;
        const char* page_key;
        bool answered;
        bool your_choice;
        bool message;
        bool inputs;
        std::vector<std::string> other_links;
    } cases[] = {
        {"own page, not answered", "valmora", "npv", false, false, true, true,
         {"Internal rate of return", "Net present value (Other)"}},
        {"own page, answered", "valmora", "npv", true, false, false, true,
         {"Internal rate of return", "Net present value (Other)"}},
        {"an alternative of the own model", "valmora", "irr", false, true, false, false,
         {"Net present value", "Net present value (Other)"}},
        {"an alternative of another model", "other", "npv", false, true, false, false,
         {"Net present value (Valmora)", "Internal rate of return (Valmora)"}},
    };
    HeadlessGui gui;
    const app::Palette palette = app::palette(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        compute::QuestionReading reading = npv_reading();
        reading.answered = c.answered;
        // The page counts as the reading's own when it is valmora/npv, the reading's hit.
        const bool own = std::string_view(c.page_key) == "npv" && std::string_view(c.page_model) == "valmora";
        gui.frame_in_window(900.0F, [&] {
            // The question is padded with spaces to check that the panel trims it.
            reading_panel(reading, c.page_model, c.page_key, "Page title", " npv at 5% ", own, palette);
        });

        EXPECT_TRUE(gui.drew("Read as:", palette.text));
        EXPECT_TRUE(gui.drew("Page title", palette.accent));
        EXPECT_EQ(gui.drew("(your choice)", palette.muted), c.your_choice);
        EXPECT_TRUE(gui.drew("Your question: npv at 5%", palette.muted));
        EXPECT_EQ(gui.drew("Give the cash flows.", palette.bad), c.message);
        EXPECT_EQ(gui.drew("Read from the question: rate = 0.05, mass = 3 kg.", palette.muted), c.inputs);
        EXPECT_TRUE(gui.drew("Or read as:", palette.muted));
        EXPECT_EQ(drawn_after(gui, "Or read as:"), c.other_links);
    }
}

// On the own page the own hit is never offered, so with no alternatives nothing is left to list
// and the heading is dropped. With no inputs, the "Read from" line is dropped too.
TEST(ReadingPanel, OnTheOwnPageWithoutAlternativesOffersNoOtherReading) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    compute::QuestionReading reading = npv_reading();
    reading.alternatives.clear();
    reading.inputs.clear();
    gui.frame_in_window(900.0F, [&] {
        reading_panel(reading, "valmora", "npv", "Net present value", "npv", true, palette);
    });
    EXPECT_TRUE(gui.drew("Your question: npv", palette.muted));
    EXPECT_FALSE(gui.drew("Or read as:"));
    for (const ui::DrawnText& drawn : gui.log().texts()) {
        EXPECT_FALSE(drawn.text.starts_with("Read from")) << drawn.text;
    }
}

// The list is the reading's own hit first, then the alternatives in order, with every entry equal
// to the page's model and key removed. For valmora/irr, both irr entries go and npv leads. For
// valmora/mirr, nothing matches the page, so all four entries stay.
TEST(ReadingPanel, OtherReadingsAreTheOwnHitThenTheAlternativesLessThePage) {
    compute::QuestionReading reading = npv_reading();
    reading.alternatives.push_back(hit("irr", "Internal rate of return"));  // listed twice: both kept
    const auto keys = [](const std::vector<compute::SearchHit>& hits) {
        std::vector<std::string> found;
        for (const compute::SearchHit& each : hits) found.push_back(each.model + "/" + each.key);
        return found;
    };
    using Keys = std::vector<std::string>;
    EXPECT_EQ(keys(other_reading_hits(reading, "valmora", "npv")), (Keys{"valmora/irr", "other/npv", "valmora/irr"}));
    EXPECT_EQ(keys(other_reading_hits(reading, "valmora", "irr")), (Keys{"valmora/npv", "other/npv"}));
    EXPECT_EQ(keys(other_reading_hits(reading, "other", "npv")), (Keys{"valmora/npv", "valmora/irr", "valmora/irr"}));
    EXPECT_EQ(keys(other_reading_hits(reading, "valmora", "mirr")),
              (Keys{"valmora/npv", "valmora/irr", "other/npv", "valmora/irr"}));
}

// Each link stands on its own line in a narrow column, at its left edge: the links are the
// stretches under the pointer, top to bottom, that show the hand.
std::vector<ImVec2> links_down(HeadlessGui& gui, const std::function<void()>& draw) {
    // The pointer scans at x = 40, near the left edge where each link starts.
    return testing::stretches_down(gui, 40.0F, 0.0F, gui.io().DisplaySize.y, draw, testing::over_link);
}

// The 150-wide window pushes each link onto its own line, so the vertical scan finds them one by
// one.
TEST(QuestionPanels, AClickedLinkIsTheChosenCapability) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    const compute::QuestionNotRead not_read{
        "No model reads this question.",
        {hit("npv", "Net present value"), hit("loan", "Loan payment", "other", "Other")}};
    const compute::QuestionReading reading = npv_reading();
    std::optional<ChosenCapability> chosen;
    const auto not_read_frame = [&] {
        gui.frame_in_window(150.0F, [&] {
            const auto clicked = not_read_panel(not_read, "xyzzy", palette);
            // The click spans frames, and only one frame returns a choice. Keeping any non-empty
            // return stops the empty returns of other frames from wiping it out.
            if (clicked) chosen = clicked;
        });
    };
    const auto reading_frame = [&] {
        gui.frame_in_window(150.0F, [&] {
            const auto clicked =
                reading_panel(reading, "valmora", "irr", "Internal rate of return", "q", false, palette);
            if (clicked) chosen = clicked;
        });
    };

    std::vector<ImVec2> links = links_down(gui, not_read_frame);
    ASSERT_EQ(links.size(), 2u);
    // Hovering over the links while scanning must not choose anything.
    EXPECT_FALSE(chosen);
    testing::click(gui, links[1], not_read_frame);
    // The second closest link is the other model's loan, so the choice carries that model as well
    // as the key.
    EXPECT_EQ(chosen, (ChosenCapability{"other", "loan"}));

    chosen.reset();
    links = links_down(gui, reading_frame);
    ASSERT_EQ(links.size(), 2u);
    testing::click(gui, links[0], reading_frame);
    // On the irr page the reading's own npv is the first other reading, so the first link chooses
    // it.
    EXPECT_EQ(chosen, (ChosenCapability{"valmora", "npv"}));
}

// The question line re-reads state.ask every frame and trims it, in the not-read card and in the
// reading card alike.
TEST(QuestionPanels, TheQuestionLineFollowsTheAskBox) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    QuietApp app;
    app.state->not_read = compute::QuestionNotRead{"No model reads this question.", {}};
    app.state->ask = "xyzzy";
    const auto draw = [&] { gui.frame_in_window(900.0F, [&] { page_scroll(*app.state, palette); }); };
    draw();
    EXPECT_TRUE(gui.drew("Your question: xyzzy", palette.muted));
    app.state->ask = "xyzzy plugh ";
    draw();
    EXPECT_TRUE(gui.drew("Your question: xyzzy plugh", palette.muted));

    app.state->not_read.reset();
    app.state->reading = npv_reading();
    app::open_capability(*app.state, "valmora", "npv");
    draw();
    EXPECT_TRUE(gui.drew("Your question: xyzzy plugh", palette.muted));
    app.state->ask = "npv at 5%";
    draw();
    EXPECT_TRUE(gui.drew("Your question: npv at 5%", palette.muted));
}

// The not-read card is drawn above both a capability page and the home page. Choosing one of its
// capabilities clears not_read, opens that capability and queues its job, and the next frame has
// no card.
TEST(NotReadPanel, StandsAboveEveryPageUntilOneOfItsCapabilitiesIsChosen) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    QuietApp app;
    app.state->not_read = compute::QuestionNotRead{"No model reads this question.", {hit("npv", "Net present value")}};
    const auto draw = [&] { gui.frame_in_window(240.0F, [&] { page_scroll(*app.state, palette); }); };

    // The false leaves the job list empty, so the one job after the click is the chosen
    // capability's.
    app::resolve_capability(*app.state, "valmora", "loan_payment", false);
    draw();
    EXPECT_TRUE(gui.drew("Not read", palette.text));
    app.state->page = app::HomePage{};
    draw();
    EXPECT_TRUE(gui.drew("Not read", palette.text));
    EXPECT_TRUE(gui.drew("Valmora", palette.text));

    // The card comes first: its link is the first one down the column.
    const std::vector<ImVec2> links = links_down(gui, draw);
    ASSERT_FALSE(links.empty());
    testing::click(gui, links.front(), draw);
    EXPECT_FALSE(app.state->not_read);
    ASSERT_NE(app.capability(), nullptr);
    EXPECT_EQ(app.capability()->key, "npv");
    ASSERT_EQ(app.jobs->size(), 1u);
    EXPECT_EQ(app.jobs->front().request.key, "npv");
    draw();
    EXPECT_FALSE(gui.drew("Not read"));
}

// The card appears only when a reading is kept, reading_page names the open page, and that page is
// the reading's hit or one of its alternatives. mirr is opened for the reading but is neither, so
// it gets no card.
TEST(QuestionCard, ShowsOnlyOnAPageTheReadingOpenedForItOrAnAlternative) {
    const struct {
        const char* rule;
        const char* open;  // the capability opened for the reading
        bool reading_kept;
        std::optional<app::CapabilityRef> reading_page;  // replaces the opened one when set
        bool card;
    } cases[] = {
        {"the reading's own capability", "npv", true, std::nullopt, true},
        {"an alternative", "irr", true, std::nullopt, true},
        {"no reading", "npv", false, std::nullopt, false},
        {"a page the reading did not open", "npv", true, app::CapabilityRef{"valmora", "irr"}, false},
        {"neither own nor an alternative", "mirr", true, std::nullopt, false},
    };
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        QuietApp app;
        app.state->reading = npv_reading();
        app::open_capability(*app.state, "valmora", c.open);
        ASSERT_NE(app.capability(), nullptr);
        if (!c.reading_kept) app.state->reading.reset();
        // reading_page is set to irr while npv is open, so the page no longer matches the reading.
        if (c.reading_page) app.state->reading_page = c.reading_page;
        gui.frame_in_window(900.0F, [&] { capability_page(*app.state, palette); });
        EXPECT_EQ(gui.drew("Read as:", palette.text), c.card);
        // Inside the card, the page title is drawn as an accent link after "Read as:". Without the
        // card it is not drawn in that colour.
        EXPECT_EQ(gui.drew(app.capability()->title, palette.accent), c.card);
    }
}

TEST(QuestionCard, AnotherReadingOpensAfterThePageIsDrawn) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    QuietApp app;
    compute::QuestionReading reading = npv_reading();
    // The reading now carries rate and cash flows, so the npv page it opens can be filled in from
    // them.
    reading.inputs = {{"rate", "0.1", ""}, {"cash_flows", "[-1000, 300, 400, 500]", ""}};
    reading.answered = true;
    app.state->reading = reading;
    app::open_capability(*app.state, "valmora", "irr");
    // Opening the alternative may already queue work, so the count is taken here and compared
    // after the click.
    const std::size_t jobs_before = app.jobs->size();
    const auto draw = [&] { gui.frame_in_window(200.0F, [&] { capability_page(*app.state, palette); }); };
    draw();
    EXPECT_TRUE(gui.drew("(your choice)", palette.muted));

    // On the alternative's page the reading's own capability is the first other reading.
    const std::vector<ImVec2> links = links_down(gui, draw);
    ASSERT_FALSE(links.empty());
    testing::click(gui, links.front(), draw);
    ASSERT_NE(app.capability(), nullptr);
    EXPECT_EQ(app.capability()->key, "npv");
    // Following the other reading moves reading_page to npv, which makes it the own page.
    EXPECT_EQ(app.state->reading_page, (app::CapabilityRef{"valmora", "npv"}));
    ASSERT_EQ(app.jobs->size(), jobs_before + 1);
    EXPECT_EQ(app.jobs->back().request.key, "npv");
    // The new request takes the rate read from the question, not npv's example value.
    EXPECT_EQ(app.jobs->back().request.fields.at(0).value_entry, "0.1");
    draw();
    // After the redraw npv is the own page, so "(your choice)" is gone.
    EXPECT_FALSE(gui.drew("(your choice)"));
}

}  // namespace
}  // namespace torvik::views
