/*
 * Tests a one-slot cache of solve answers, kept separately for each thread and keyed by text built
 * from a request's key, inputs and target. figure_request_key turns a parsed request into that
 * text, or into an empty string when the request is not an object. store_cached_answer fills the
 * calling thread's slot, reached through answer_cache_init(), with a solved answer and its work
 * count; a needs-input, invalid or internal-error answer empties the slot instead.
 * find_cached_answer returns a copy only when the key text matches exactly. Most tests first empty
 * the slot with drop_cached_answer, so state left by an earlier test on the same thread cannot
 * leak in.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/answer_cache.h"

namespace qor::engine {
namespace {

// If the text does not parse, the current test is marked failed but a default JsonValue is still
// returned, so a bad literal shows up as a failure naming the text instead of a crash on
// dereference.
json::JsonValue parse(std::string_view text) {
    auto parsed = json::parse_json(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed ? *parsed : json::JsonValue();
}

// Every field that expect_same_answer compares is filled, so a hit returning the wrong answer
// shows up. The message is empty only for a solved outcome.
SolveAnswer answer_with(std::string_view outcome, std::string name, double value) {
    SolveAnswer answer = make_answer(outcome, outcome == status::solved ? "" : "needs more");
    answer.value = value;
    answer.name = std::move(name);
    answer.values = {{"rate", json::JsonValue::number_text("0.05"), "1"}};
    answer.inputs = {{"present_value", "USD", 1000.0, ""}};
    answer.assumptions = {"payments at the end of each period"};
    answer.target = "rate";
    return answer;
}

// Only the fields answer_with sets are compared. Inputs are checked by size and first symbol,
// because answer_with always gives exactly one input. The size ASSERTs stop the test before the
// loop could index past the shorter vector.
void expect_same_answer(const SolveAnswer& got, const SolveAnswer& want) {
    EXPECT_EQ(got.outcome, want.outcome);
    EXPECT_EQ(got.message, want.message);
    EXPECT_EQ(got.value, want.value);
    EXPECT_EQ(got.name, want.name);
    ASSERT_EQ(got.values.size(), want.values.size());
    for (std::size_t i = 0; i < got.values.size(); ++i) {
        EXPECT_EQ(got.values[i].symbol, want.values[i].symbol);
        EXPECT_EQ(got.values[i].value, want.values[i].value);
        EXPECT_EQ(got.values[i].unit, want.values[i].unit);
    }
    ASSERT_EQ(got.inputs.size(), want.inputs.size());
    EXPECT_EQ(got.inputs[0].symbol, want.inputs[0].symbol);
    EXPECT_EQ(got.assumptions, want.assumptions);
    EXPECT_EQ(got.target, want.target);
}

// The key text is a compact JSON array of key, inputs and target, in that order, with a missing
// member written as null, so {} gives [null,null,null]. Inputs keep their shape and number text as
// written (0.10 stays 0.10). Escapes in strings are written back, and a request that is not an
// object gives an empty key.
TEST(FigureRequestKey, WritesKeyInputsAndTargetOnly) {
    const struct {
        std::string_view request;
        std::string_view key;
    } cases[] = {
        {R"({"key": "npv", "inputs": {"rate": 0.10, "cash_flows": [-1000, 1100]}, "target": "npv"})",
         R"(["npv",{"rate":0.10,"cash_flows":[-1000,1100]},"npv"])"},
        // Other members, such as a figure request's budget, and member order do not count.
        {R"({"budget": 5000, "target": "npv", "inputs": {"rate": 0.10}, "key": "npv"})",
         R"(["npv",{"rate":0.10},"npv"])"},
        {R"({"key": "npv", "inputs": {"rate": 0.1}})", R"(["npv",{"rate":0.1},null])"},
        {R"({"key": "npv", "inputs": {"rate": 0.1}, "target": null})", R"(["npv",{"rate":0.1},null])"},
        {R"({"key": "npv", "inputs": [["rate", "10%"]], "target": ["npv"]})", R"(["npv",[["rate","10%"]],["npv"]])"},
        {R"({})", R"([null,null,null])"},
        {R"({"key": "a\"b\n"})", R"(["a\"b\n",null,null])"},
        // Not a request object: no key at all.
        {R"([1, 2])", ""},
        {R"("npv")", ""},
        {R"(null)", ""},
    };
    // Each failure names its request text.
    for (const auto& c : cases) EXPECT_EQ(figure_request_key(parse(c.request)), c.key) << c.request;
}

// Each variant differs from base only in spelling or in one member, yet each must give a different
// key, because keys compare text rather than values: 0.1, 0.10 and 1e-1 are three keys, and moving
// cash_flows before rate makes a fourth. A target of "npv" also differs, since base's missing
// target is written as null.
TEST(FigureRequestKey, InputOrderAndNumberTextMatter) {
    const std::string base = figure_request_key(parse(R"({"key": "npv", "inputs": {"rate": 0.1, "cash_flows": [1]}})"));
    const std::string_view others[] = {
        R"({"key": "npv", "inputs": {"cash_flows": [1], "rate": 0.1}})",
        R"({"key": "npv", "inputs": {"rate": 0.10, "cash_flows": [1]}})",
        R"({"key": "npv", "inputs": {"rate": 1e-1, "cash_flows": [1]}})",
        R"({"key": "npv", "inputs": {"rate": 0.1, "cash_flows": [1.0]}})",
        R"({"key": "npv", "inputs": {"rate": "0.1", "cash_flows": [1]}})",
        R"({"key": "npv", "inputs": {"rate": 0.1, "cash_flows": [1]}, "target": "npv"})",
        R"({"key": "irr", "inputs": {"rate": 0.1, "cash_flows": [1]}})",
    };
    for (std::string_view other : others) EXPECT_NE(figure_request_key(parse(other)), base) << other;
}

// A store records an answer with the given outcome and work. A find checks whether it hits and, on
// a hit, that the hit carries this work. Thanks to the defaults, a bare {store, request} is a
// solved store with zero work and a bare {find, request} expects a miss.
struct Step {
    enum Action { store, find } action;
    std::string_view request;
    std::string_view outcome = status::solved;  // for a store
    std::uint64_t work = 0;                     // stored, or expected from a hit
    bool hit = false;                           // for a find
};

// The requests below share npv_request's key and inputs but change one thing each: an extra
// budget, an explicit null target, reordered inputs, another number text, or a set target.
// irr_request has another key.
constexpr std::string_view npv_request = R"({"key": "npv", "inputs": {"rate": 0.1, "cash_flows": [-1000, 1100]}})";
constexpr std::string_view npv_figure =
    R"({"key": "npv", "inputs": {"rate": 0.1, "cash_flows": [-1000, 1100]}, "budget": 20000})";
constexpr std::string_view npv_null_target =
    R"({"key": "npv", "inputs": {"rate": 0.1, "cash_flows": [-1000, 1100]}, "target": null})";
constexpr std::string_view npv_reordered = R"({"key": "npv", "inputs": {"cash_flows": [-1000, 1100], "rate": 0.1}})";
constexpr std::string_view npv_other_text = R"({"key": "npv", "inputs": {"rate": 0.10, "cash_flows": [-1000, 1100]}})";
constexpr std::string_view npv_targeted =
    R"({"key": "npv", "inputs": {"rate": 0.1, "cash_flows": [-1000, 1100]}, "target": "npv"})";
constexpr std::string_view irr_request = R"({"key": "irr", "inputs": {"cash_flows": [-1000, 1100]}})";

// The slot holds at most one answer. Storing another request replaces it, and storing an answer
// that is not solved empties it rather than leaving the earlier answer findable. In "a later solve
// replaces the earlier one", storing irr with work 2 makes the npv find miss and the irr find hit
// with work 2.
TEST(AnswerCache, KeepsOnlyTheLastSolvedAnswerOfItsRequest) {
    const struct {
        std::string_view name;
        std::vector<Step> steps;
    } cases[] = {
        {"a figure request with a budget finds the computed answer",
         {{Step::store, npv_request, status::solved, 1234}, {Step::find, npv_figure, {}, 1234, true}}},
        {"a missing target and a null target are one key",
         {{Step::store, npv_request, status::solved, 7}, {Step::find, npv_null_target, {}, 7, true}}},
        {"a target present in one request only",
         {{Step::store, npv_request, status::solved, 7}, {Step::find, npv_targeted, {}, 0, false}}},
        {"another order of the inputs", {{Step::store, npv_request}, {Step::find, npv_reordered}}},
        {"another number text", {{Step::store, npv_request}, {Step::find, npv_other_text}}},
        {"a request that needs input empties the slot",
         {{Step::store, npv_request}, {Step::store, irr_request, status::needs_input}, {Step::find, npv_request},
          {Step::find, irr_request}}},
        {"an invalid request empties the slot, even one with the same key",
         {{Step::store, npv_request}, {Step::store, npv_request, status::invalid_input}, {Step::find, npv_request}}},
        {"an internal error empties the slot",
         {{Step::store, npv_request}, {Step::store, npv_request, status::internal_error}, {Step::find, npv_request}}},
        {"a later solve replaces the earlier one",
         {{Step::store, npv_request, status::solved, 1}, {Step::store, irr_request, status::solved, 2},
          {Step::find, npv_request}, {Step::find, irr_request, {}, 2, true}}},
        {"looking up leaves the slot as it was",
         {{Step::store, npv_request, status::solved, 3}, {Step::find, irr_request}, {Step::find, npv_other_text},
          {Step::find, npv_request, {}, 3, true}, {Step::find, npv_figure, {}, 3, true}}},
        {"no work and the largest work are kept as given",
         {{Step::store, npv_request, status::solved, 0}, {Step::find, npv_request, {}, 0, true},
          {Step::store, npv_request, status::solved, UINT64_MAX}, {Step::find, npv_request, {}, UINT64_MAX, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty slot, because the slot outlives a case and is shared with
        // every other test on this thread.
        drop_cached_answer(answer_cache_init());
        // Every find that hits in these cases expects the answer of the most recent store.
        SolveAnswer last_stored;
        for (const Step& step : c.steps) {
            const json::JsonValue request = parse(step.request);
            if (step.action == Step::store) {
                // The request text doubles as the answer's name, so a hit returning an answer
                // stored for another request fails the name comparison.
                last_stored = answer_with(step.outcome, std::string(step.request), 0.05);
                store_cached_answer(request, last_stored, step.work);
                continue;
            }
            const std::optional<CachedAnswerHit> hit = find_cached_answer(request);
            // An ASSERT returns from the whole test, so a wrong hit or miss also ends the
            // remaining cases.
            ASSERT_EQ(hit.has_value(), step.hit) << step.request;
            if (!hit) continue;
            EXPECT_EQ(hit->work, step.work);
            expect_same_answer(hit->answer, last_stored);
        }
    }
}

// The cache must keep its own copy of the answer. Changing the stored variable afterwards, or
// changing the first hit, must not change what a second find returns. The last check reads the
// slot directly and expects its request_key to equal figure_request_key of the request.
TEST(AnswerCache, HandsOutCopiesThatLeaveTheSlotIntact) {
    drop_cached_answer(answer_cache_init());
    const json::JsonValue request = parse(npv_request);
    SolveAnswer solved = answer_with(status::solved, "Net present value", 0.05);
    store_cached_answer(request, solved, 42);
    // If the slot shared storage with solved, this name would come back from the find.
    solved.name = "changed after the store";

    std::optional<CachedAnswerHit> first = find_cached_answer(request);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->answer.name, "Net present value");
    // If find handed out the slot itself instead of a copy, these edits would show in the second
    // find.
    first->answer.values.clear();
    first->answer.name = "changed by the finder";

    const std::optional<CachedAnswerHit> second = find_cached_answer(request);
    ASSERT_TRUE(second);
    expect_same_answer(second->answer, answer_with(status::solved, "Net present value", 0.05));
    EXPECT_EQ(answer_cache_init()->request_key, figure_request_key(request));
}

// A new thread starts with an empty slot even though the main thread holds an npv answer, and
// nothing the new thread stores reaches the main slot. Inside the thread, the needs-input store
// empties its slot, and the final npv store with work 33 is what its own find returns.
TEST(AnswerCache, EachThreadHasItsOwnSlot) {
    drop_cached_answer(answer_cache_init());
    const json::JsonValue npv = parse(npv_request);
    const json::JsonValue irr = parse(irr_request);
    store_cached_answer(npv, answer_with(status::solved, "main", 0.05), 11);

    // The flags start at the opposite of the expected result, so the checks pass only if the
    // thread really ran and wrote them.
    bool found_main_answer = true;
    bool slot_empty_after_find = false;
    std::optional<std::uint64_t> own_work;
    std::thread other([&] {
        found_main_answer = find_cached_answer(npv).has_value();
        // A miss must not create an entry in the slot.
        slot_empty_after_find = !answer_cache_init().has_value();
        // This thread's store must not reach the main thread's slot.
        store_cached_answer(npv, answer_with(status::solved, "other", 0.07), 22);
        store_cached_answer(irr, answer_with(status::needs_input, "other", 0.0), 0);
        store_cached_answer(npv, answer_with(status::solved, "other", 0.07), 33);
        if (auto hit = find_cached_answer(npv)) own_work = hit->work;
    });
    // Joining before the checks makes the thread's writes to the captured locals visible here.
    other.join();

    EXPECT_FALSE(found_main_answer);
    EXPECT_TRUE(slot_empty_after_find);
    EXPECT_EQ(own_work, 33u);
    const std::optional<CachedAnswerHit> mine = find_cached_answer(npv);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->work, 11u);
    EXPECT_EQ(mine->answer.name, "main");
}

// For each request that is not an object, storing it must still clear the npv answer stored just
// before it, and neither request is found afterwards. An answer planted directly under the empty
// key must then still not match, which shows that the miss comes from the empty key itself and not
// just from an empty slot.
TEST(AnswerCache, NeverStoresOrMatchesAnUnwritableKey) {
    // Requests that are not objects have no key text; two of them must never share an answer.
    const json::JsonValue unwritable[] = {parse("[1]"), parse(R"("npv")"), json::JsonValue()};
    const json::JsonValue npv = parse(npv_request);
    for (const json::JsonValue& request : unwritable) {
        // The trace names the request being tested when a check fails.
        SCOPED_TRACE(json::write_json(request));
        ASSERT_EQ(figure_request_key(request), "");

        store_cached_answer(npv, answer_with(status::solved, "npv", 0.05), 5);
        store_cached_answer(request, answer_with(status::solved, "unwritable", 0.05), 6);
        EXPECT_FALSE(answer_cache_init().has_value()) << "the store must still release the previous answer";
        EXPECT_FALSE(find_cached_answer(request));
        EXPECT_FALSE(find_cached_answer(npv));

        // Even a slot that somehow holds the empty key is not matched by one.
        answer_cache_init().emplace(CachedAnswer{answer_with(status::solved, "planted", 0.05), "", 9});
        EXPECT_FALSE(find_cached_answer(request));
        // The planted answer is cleared so it cannot reach later iterations or later tests on this
        // thread.
        drop_cached_answer(answer_cache_init());
    }
}

}  // namespace
}  // namespace qor::engine
