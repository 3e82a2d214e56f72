/*
 * Tests the reader that turns a tokenized question into readings of model relations, using small
 * model packs built in memory. Each test starts from motion_pack, which gives five dimensioned
 * kinds, three labels and the relation travel (d, v, t), then edits its labels, relations or JSON
 * term tables. read builds a search index and runs read_by_terms over every index entry, while
 * question_of stops at the parsed TermsQuestion. Assertions compare readings (key, target,
 * bindings, needs, doubt, score) and notes as plain text. No state is shared between tests: each
 * one builds its own pack.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/read_by_terms.h"
#include "ask/search_index.h"
#include "ask/term_tables.h"
#include "ask/terms_question.h"
#include "ask/tokens.h"
#include "json/json.h"
#include "pack/model_pack.h"

// Reading questions by terms on small models written here: a few dimensioned kinds, labels,
// term tables and relations shaped for each case.

namespace qor::ask {
namespace {

using Strings = std::vector<std::string>;

// Brace-initialised positionally in the order name, kind, role, desc, has_default, unless; unless
// matters only when has_default is set.
struct SymbolSpec {
    std::string name;
    std::string kind;
    std::string role = "plain";
    std::string desc{};
    bool has_default = false;
    Strings unless{};
};

// Builds a relation whose name equals its key; the specs are taken by value because each field is
// moved out of them into the symbol.
pack::Relation relation(std::string key, std::vector<SymbolSpec> symbols, Strings requires_tags = {},
                        Strings excludes = {}) {
    pack::Relation r;
    r.key = std::move(key);
    r.name = r.key;
    for (SymbolSpec& spec : symbols) {
        pack::RelationSymbol symbol;
        symbol.name = std::move(spec.name);
        symbol.kind = std::move(spec.kind);
        symbol.role = std::move(spec.role);
        symbol.desc = std::move(spec.desc);
        // A symbol gets a default only when asked, built from the spec's unless tags with its
        // other fields fixed as written; otherwise default_value stays as pack::RelationSymbol
        // constructs it.
        if (spec.has_default) symbol.default_value = pack::SymbolDefault{"", std::move(spec.unless), std::nullopt, 1.0};
        r.symbols.push_back(std::move(symbol));
    }
    r.requirements = std::move(requires_tags);
    r.excludes = std::move(excludes);
    return r;
}

// A kind's dimension is set from its length and time exponents only; for example velocity is
// length 1, time -1. insert_or_assign means adding a name again replaces the earlier kind.
void add_kind(pack::ModelPack& pack, std::string name, std::string unit, int length, int time) {
    pack::Kind kind;
    // Copied rather than moved, because name is still needed as the map key below.
    kind.name = name;
    kind.unit = std::move(unit);
    kind.dim[units::BaseQuantity::length] = units::DimExponent::whole(length);
    kind.dim[units::BaseQuantity::time] = units::DimExponent::whole(time);
    pack.kinds.insert_or_assign(std::move(name), std::move(kind));
}

// Kinds of motion and the one relation d = v * t; tests add labels, terms and relations.
pack::ModelPack motion_pack(std::string_view terms = "{}") {
    pack::ModelPack pack;
    pack.model = "terms-test";
    pack.version = "1";
    add_kind(pack, "number", "1", 0, 0);
    add_kind(pack, "length", "m", 1, 0);
    add_kind(pack, "time", "s", 0, 1);
    add_kind(pack, "velocity", "m/s", 1, -1);
    add_kind(pack, "area", "m^2", 2, 0);
    // t carries the role "duration", so only a label or value with that role, or a plain label,
    // can reach it.
    pack.relations.push_back(relation("travel", {{"d", "length", "plain", "distance travelled"},
                                                 {"v", "velocity", "plain", "speed"},
                                                 {"t", "time", "duration", "travel time"}}));
    // Each label maps a phrase to a (kind, role) pair; the "time" label's role matches t's role.
    pack.labels.insert_or_assign("distance", std::pair{std::string("length"), std::string("plain")});
    pack.labels.insert_or_assign("speed", std::pair{std::string("velocity"), std::string("plain")});
    pack.labels.insert_or_assign("time", std::pair{std::string("time"), std::string("duration")});
    // Malformed JSON fails the calling test through EXPECT_TRUE, but a pack is still returned,
    // with its terms left as default-constructed.
    json::ParseResult parsed = json::parse_json(terms);
    EXPECT_TRUE(parsed.has_value());
    if (parsed) pack.terms = std::move(*parsed);
    return pack;
}

// Reads `question` with every capability of the model scored 1.0, in index order.
TermsReadings read(const pack::ModelPack& pack, std::string_view question) {
    // The index is rebuilt on each call, so pack edits made between calls within one test are
    // seen.
    const SearchIndex index = build_search_index(pack);
    std::vector<CapabilityHit> scored;
    for (std::size_t i = 0; i < index.entries.size(); ++i) scored.push_back({i, 1.0f});
    return read_by_terms(index, pack, tokenize_question(question), scored);
}

TermsQuestion question_of(const pack::ModelPack& pack, std::string_view question) {
    // The term tables are read again from pack.terms on every call, so tests need no separate
    // table setup.
    return read_terms_question(pack, read_term_tables(pack.terms), tokenize_question(question));
}

Strings bindings_of(const Reading& reading) {
    Strings out;
    // Bindings print as name=value in the order read_by_terms gives them; the value keeps the unit
    // as stated, so 2 h stays "t=2 h" rather than seconds.
    for (const coerce::InputEntry& entry : reading.bindings) out.push_back(entry.name + "=" + entry.value.as_text());
    return out;
}

// With no labels the asked "distance" names nothing, so no relation is read; each bracketed list
// still adds its own note before the final one.
TEST(ReadByTerms, EmptyTablesAndNoLabelsOnlyNoteTheUnnamedQuantity) {
    pack::ModelPack pack = motion_pack();
    pack.labels.clear();
    const TermsReadings read_back = read(pack, "What distance is covered by [1, 2] and [3, 4] at 2 m/s?");
    EXPECT_TRUE(read_back.readings.empty());
    EXPECT_EQ(read_back.notes, (Strings{"a list of values", "a list of values", "the asked quantity is not named"}));
}

// The score of the single reading equals the 1.0 given to every capability by read.
TEST(ReadByTerms, StatedQuantitiesArePlacedByDimensionAndWords) {
    const pack::ModelPack pack = motion_pack();
    const TermsReadings read_back = read(pack, "What distance is travelled at a speed of 20 m/s in 2 h?");
    ASSERT_EQ(read_back.readings.size(), 1u);
    const Reading& reading = read_back.readings.front();
    EXPECT_EQ(reading.key, "travel");
    EXPECT_EQ(reading.target, "d");
    EXPECT_EQ(bindings_of(reading), (Strings{"v=20 m/s", "t=2 h"}));
    EXPECT_TRUE(reading.complete());
    EXPECT_EQ(reading.score, 1.0f);
    EXPECT_TRUE(read_back.notes.empty());
}

// Wordings in unsupported, sign or refine are noted, yet the reading survives with those notes as
// doubt. "negatively" still trips the sign word, "backwardly" does not trip "backward", "braked"
// does not trip "brake", and two-word entries match as phrases.
TEST(ReadByTerms, RefusedWordingsNeedTheWholeWordExceptLongSignAndRefineWords) {
    const pack::ModelPack pack = motion_pack(
        R"({"unsupported": ["backward", "per lap"], "sign": ["negative"], "refine": ["brake", "average speed"]})");
    struct Case {
        std::string_view question;
        Strings notes;
    };
    const std::vector<Case> cases = {
        {"What distance at a negatively signed speed of 2 m/s in 2 s?",
         {"the wording 'negative' is not read by this reader"}},
        {"What distance is travelled backwardly at 2 m/s in 2 s?", {}},
        {"What distance is travelled backward at 2 m/s in 2 s?", {"the wording 'backward' is not read by this reader"}},
        {"What distance per lap at 2 m/s in 2 s?", {"the wording 'per lap' is not read by this reader"}},
        {"What distance when braked at 2 m/s in 2 s?", {}},
        {"What distance is travelled at an average speed of 2 m/s in 2 s?",
         {"the wording 'average speed' is not read by this reader"}},
    };
    for (const Case& c : cases) {
        const TermsReadings read_back = read(pack, c.question);
        EXPECT_EQ(read_back.notes, c.notes) << c.question;
        ASSERT_EQ(read_back.readings.size(), 1u) << c.question;
        // Every note is a doubt of every reading by terms.
        EXPECT_EQ(read_back.readings.front().doubt, c.notes) << c.question;
    }
}

// In "10 ^ 3 m" only the base 10 is kept as a stated quantity; the exponent and the unit after it
// add no second quantity.
TEST(ReadByTerms, AnExponentIsNoStatedQuantity) {
    const TermsQuestion question = question_of(motion_pack(), "What distance is 10 ^ 3 m?");
    ASSERT_EQ(question.quantities.size(), 1u);
    EXPECT_EQ(question.quantities.front().text, "10");
}

// With labels "time" (time, duration) and "travel" (length, plain), the two single-word matches
// name different kinds, so no label wins until a longer phrase covers both words.
TEST(ReadByTerms, TheLongestMatchingLabelNamesTheAskedQuantity) {
    pack::ModelPack pack = motion_pack();
    pack.labels.insert_or_assign("travel", std::pair{std::string("length"), std::string("plain")});
    // "time" and "travel" match one word each and disagree: no label.
    EXPECT_FALSE(question_of(pack, "What travel time is needed?").asked_label);
    pack.labels.insert_or_assign("travel time", std::pair{std::string("time"), std::string("duration")});
    const TermsQuestion question = question_of(pack, "What travel time is needed?");
    ASSERT_TRUE(question.asked_label);
    EXPECT_EQ(question.asked_label->phrase, "travel time");
    // Equal length and the same kind and role is no tie.
    pack.labels.erase("travel time");
    // Now both one-word labels give time with role duration; agreeing matches of equal length
    // count as one label, not a tie.
    pack.labels.insert_or_assign("travel", std::pair{std::string("time"), std::string("duration")});
    EXPECT_TRUE(question_of(pack, "What travel time is needed?").asked_label);
}

// A plain label may target a symbol of any role of its kind, but when several symbols fit, the
// asked words must pick out one description.
TEST(ReadByTerms, APlainLabelTakesAnyRoleButSeveralCandidatesNeedAClearDescription) {
    pack::ModelPack pack = motion_pack();
    pack.relations.clear();
    // Two length symbols (plain total, lap-role lap) and a number n with a default, so a question
    // naming no lap count still reads.
    pack.relations.push_back(relation("laps", {{"total", "length", "plain", "overall distance"},
                                               {"lap", "length", "lap", "distance of one lap"},
                                               {"n", "number", "plain", "number of laps", true}}));
    // "overall distance" appears only in total's description, which settles the target.
    const TermsReadings total = read(pack, "What overall distance is run in 5 laps?");
    ASSERT_EQ(total.readings.size(), 1u);
    EXPECT_EQ(total.readings.front().target, "total");
    // Both descriptions hold "distance" once: no reading.
    EXPECT_TRUE(read(pack, "What distance is run in 5 laps?").readings.empty());
    // Neither description holds the asked words: no reading either.
    pack.labels.insert_or_assign("stretch", std::pair{std::string("length"), std::string("plain")});
    EXPECT_TRUE(read(pack, "What stretch is run in 5 laps?").readings.empty());
    // A label role other than "plain" takes only its own role.
    pack.labels.insert_or_assign("lap", std::pair{std::string("length"), std::string("lap")});
    const TermsReadings lap = read(pack, "What lap is run?");
    ASSERT_EQ(lap.readings.size(), 1u);
    EXPECT_EQ(lap.readings.front().target, "lap");
}

// Every stated quantity must be placed: one with no fitting input, or one more than the inputs of
// its kind, drops the whole reading.
TEST(ReadByTerms, AQuantityNoInputCanTakeRemovesTheReading) {
    const pack::ModelPack pack = motion_pack();
    // An area fits no input of d = v * t.
    EXPECT_TRUE(read(pack, "What distance is travelled at 2 m/s in 2 s over 3 m^2?").readings.empty());
    // Two times for the one time input: the margin holds the second back.
    EXPECT_TRUE(read(pack, "What distance is travelled at 2 m/s in 2 s and 3 s?").readings.empty());
}

// w and h share the length dimension, so only words next to each value decide which input it
// fills.
TEST(ReadByTerms, TwoInputsOfOneDimensionAreToldApartByTheirWords) {
    pack::ModelPack pack = motion_pack();
    pack.relations.clear();
    pack.relations.push_back(relation("rectangle", {{"a", "area", "plain", "area of the rectangle"},
                                                    {"w", "length", "plain", "width"},
                                                    {"h", "length", "plain", "height"}}));
    pack.labels.insert_or_assign("area", std::pair{std::string("area"), std::string("plain")});
    const TermsReadings read_back = read(pack, "What area has a height of 2 m and a width of 3 m?");
    ASSERT_EQ(read_back.readings.size(), 1u);
    // The bindings follow the relation's symbol order (w before h), not the order the question
    // states them.
    EXPECT_EQ(bindings_of(read_back.readings.front()), (Strings{"w=3 m", "h=2 m"}));
    // No words to tell them apart: neither is placed, so the relation gives no reading.
    EXPECT_TRUE(read(pack, "What area for 2 m by 3 m?").readings.empty());
}

// Context phrases map to situation tags; a stated excluded tag removes the reading, while an
// unstated required tag only adds a doubt, printed with the underscore as a space.
TEST(ReadByTerms, RequiredAndExcludedSituations) {
    pack::ModelPack pack = motion_pack(
        R"({"context": [{"phrase": "flat", "tag": "flat_ground"}, {"phrase": "uphill", "tag": "slope"}]})");
    pack.relations.front().requirements = {"flat_ground", "dry_road"};
    pack.relations.front().excludes = {"slope"};
    const TermsReadings flat = read(pack, "What distance is travelled on flat ground at 2 m/s in 2 s?");
    ASSERT_EQ(flat.readings.size(), 1u);
    EXPECT_EQ(flat.readings.front().doubt, (Strings{"the situation 'dry road' is not stated"}));
    EXPECT_TRUE(read(pack, "What distance is travelled uphill at 2 m/s in 2 s?").readings.empty());
}

// Implied phrases bind a value to the next free input whose kind matches and whose role matches
// exactly, after stated quantities have been placed.
TEST(ReadByTerms, ImpliedValuesFillTheNextUnboundInputOfTheirKindAndExactRole) {
    pack::ModelPack pack = motion_pack(R"({"implied": [
        {"phrase": "walking pace", "kind": "velocity", "role": "plain", "value": 1.5, "unit": "m/s"},
        {"phrase": "jogging", "kind": "velocity", "role": "plain", "value": 3, "unit": "m/s"},
        {"phrase": "an hour", "kind": "time", "role": "plain", "value": 3600, "unit": "s"},
        {"phrase": "mystery", "kind": "velocity", "role": "plain", "value": "fast"}]})");
    pack.relations.push_back(relation("relay", {{"d", "length", "plain", "distance"},
                                                {"v1", "velocity", "plain", "first speed"},
                                                {"v2", "velocity", "plain", "second speed"}}));
    struct Expected {
        std::string key;
        Strings bindings;
        Strings needs;
    };
    struct Case {
        std::string_view question;
        std::vector<Expected> readings;
    };
    // Readings come out in index order, travel before relay; an implied whole number such as 3
    // prints as "3.0", while a stated "4" keeps its text.
    const std::vector<Case> cases = {
        // The stated time fits no input of the relay, so only d = v * t reads it.
        {"What distance at walking pace in 2 s?", {{"travel", {"v=1.5 m/s", "t=2 s"}, {}}}},
        {"What distance at walking pace, then jogging?",
         {{"travel", {"v=1.5 m/s"}, {"t"}}, {"relay", {"v1=1.5 m/s", "v2=3.0 m/s"}, {}}}},
        // "plain" is no wildcard for implied values: the hour does not reach the duration t.
        {"What distance at walking pace for an hour?", {{"travel", {"v=1.5 m/s"}, {"t"}}, {"relay", {"v1=1.5 m/s"}, {"v2"}}}},
        // A stated speed is placed first; the implied one goes to the input left.
        {"What distance at walking pace after a first speed of 4 m/s?",
         {{"travel", {"v=4 m/s"}, {"t"}}, {"relay", {"v1=4 m/s", "v2=1.5 m/s"}, {}}}},
        {"What distance at a mystery speed?", {{"travel", {"v=nan "}, {"t"}}, {"relay", {"v1=nan "}, {"v2"}}}},
    };
    for (const Case& c : cases) {
        const TermsReadings read_back = read(pack, c.question);
        ASSERT_EQ(read_back.readings.size(), c.readings.size()) << c.question;
        for (std::size_t r = 0; r < c.readings.size(); ++r) {
            EXPECT_EQ(read_back.readings[r].key, c.readings[r].key) << c.question;
            EXPECT_EQ(bindings_of(read_back.readings[r]), c.readings[r].bindings) << c.question << " " << r;
            EXPECT_EQ(read_back.readings[r].needs, c.readings[r].needs) << c.question << " " << r;
        }
    }
}

// t gets a default of 60.0 that is voided by the race tag: without "race" t needs nothing, with it
// t becomes needed again.
TEST(ReadByTerms, ADefaultStandsInUnlessItsSituationIsStated) {
    pack::ModelPack pack = motion_pack(R"({"context": [{"phrase": "race", "tag": "race"}]})");
    pack.relations.front().symbols[2].default_value = pack::SymbolDefault{"s", {"race"}, std::nullopt, 60.0};
    EXPECT_TRUE(read(pack, "What distance is travelled at 2 m/s?").readings.front().needs.empty());
    EXPECT_EQ(read(pack, "What distance is travelled at 2 m/s in a race?").readings.front().needs, (Strings{"t"}));
}

// Kind tags are set by a stated quantity of a dimensioned kind; the kind "nothing" and the entry 7
// do not match anything shown here. A context tag listed in role_default_tags makes a note and
// leaves the reading incomplete.
TEST(ReadByTerms, KindAndStateTagsLeaveANote) {
    const pack::ModelPack pack = motion_pack(R"({
        "context": [{"phrase": "at the start", "tag": "initial"}],
        "kind_tags": {"area": "has_area", "number": "pure", "nothing": "none"},
        "role_default_tags": ["initial", "has_area", "pure", 7]})");
    // "3 m^2" is an area, so it sets has_area.
    EXPECT_TRUE(question_of(pack, "What distance for 3 m^2 and 2?").situation.contains("has_area"));
    // A dimensionless kind sets no tag, even for a bare number.
    EXPECT_FALSE(question_of(pack, "What distance for 3 m^2 and 2?").situation.contains("pure"));
    const TermsReadings read_back = read(pack, "What distance is travelled at the start at 2 m/s in 2 s?");
    EXPECT_EQ(read_back.notes, (Strings{"the wording sets which state a stated quantity belongs to"}));
    ASSERT_EQ(read_back.readings.size(), 1u);
    EXPECT_FALSE(read_back.readings.front().complete());
}

// Each asked word beside the label must appear in the target's description or be its kind, its
// role or a list noun; otherwise one doubt names the first such word in byte order.
TEST(ReadByTerms, AskedWordsBeyondTheLabelMustDescribeTheTarget) {
    const pack::ModelPack pack = motion_pack();
    struct Case {
        std::string_view question;
        Strings doubt;
    };
    const std::vector<Case> cases = {
        {"What braking distance is travelled at 2 m/s in 2 s?",
         {"the asked 'braking' is not part of distance travelled"}},
        {"What travelled distance is there at 2 m/s in 2 s?", {}},   // in the description
        {"What length distance is there at 2 m/s in 2 s?", {}},      // the target's kind
        {"What plain distance is there at 2 m/s in 2 s?", {}},       // the target's role
        {"What data distance is there at 2 m/s in 2 s?", {}},        // a list noun
        {"How far a distance is travelled at 2 m/s in 2 s?", {"the asked 'far' is not part of distance travelled"}},
        {"What braking stopping distance is there at 2 m/s in 2 s?",
         {"the asked 'braking' is not part of distance travelled"}},  // one doubt, the first word in byte order
    };
    for (const Case& c : cases) {
        const TermsReadings read_back = read(pack, c.question);
        ASSERT_EQ(read_back.readings.size(), 1u) << c.question;
        EXPECT_EQ(read_back.readings.front().doubt, c.doubt) << c.question;
    }
}

// Only the first forty scored entries are read. With 45 relations r100..r144, the first forty are
// areas and cannot answer "What distance?", so no reading results.
TEST(ReadByTerms, OnlyTheFirstFortyScoredCapabilitiesAreRead) {
    pack::ModelPack pack = motion_pack();
    pack.relations.clear();
    for (int i = 0; i < 45; ++i) {
        // The first forty have nothing of the asked kind; the rest could read the question.
        const std::string kind = i < 40 ? "area" : "length";
        pack.relations.push_back(relation("r" + std::to_string(100 + i), {{"x", kind, "plain", "distance"}}));
    }
    EXPECT_TRUE(read(pack, "What distance?").readings.empty());
    // After removing r100, r140 becomes the fortieth entry and is read, while r141..r144 stay
    // beyond the limit, leaving exactly one reading.
    pack.relations.erase(pack.relations.begin());
    const TermsReadings read_back = read(pack, "What distance?");
    ASSERT_EQ(read_back.readings.size(), 1u);
    EXPECT_EQ(read_back.readings.front().key, "r140");
}

// Each shape below gives a table of the wrong JSON type, or entries of the wrong type, in every
// term table; none should note "negative" or lose the travel reading.
TEST(ReadByTerms, TablesOfAnotherShapeReadAsEmpty) {
    for (std::string_view terms : {R"([1, 2])", R"("negative")",
                                   R"({"unsupported": "negative", "sign": {"a": 1}, "refine": [1, null],
                                       "context": {"phrase": "x"}, "kind_tags": [1], "role_default_tags": "x",
                                       "implied": {"phrase": "walking pace"}})",
                                   R"({"context": [1, {"phrase": 2, "tag": 3}], "implied": [1, {"phrase": 2}],
                                       "kind_tags": {"length": 4}, "role_default_tags": [null]})"}) {
        const pack::ModelPack pack = motion_pack(terms);
        const TermsReadings read_back = read(pack, "What distance is travelled at a negative speed of 2 m/s in 2 s?");
        ASSERT_EQ(read_back.readings.size(), 1u) << terms;
        EXPECT_TRUE(read_back.notes.empty()) << terms;
    }
    // A non-text kind tag reads as the empty tag: a stated length sets it, and an empty
    // state tag then notes it.
    const TermsQuestion question =
        question_of(motion_pack(R"({"kind_tags": {"length": 4}, "role_default_tags": [null]})"), "What distance 3 m?");
    // The non-text kind tag for length reads as the empty tag, and because role_default_tags holds
    // a null that also reads as empty, the state note follows.
    EXPECT_TRUE(question.situation.contains(""));
    EXPECT_EQ(question.notes, (Strings{"the wording sets which state a stated quantity belongs to"}));
}

// The inputs cover an empty string, lone punctuation, chained exponents, overflowing numbers and
// units, 120 repeated speeds, invalid UTF-8 bytes and nested brackets; the only check is that any
// reading produced is of travel.
TEST(ReadByTerms, HostileQuestionsAreReadWithoutFault) {
    pack::ModelPack pack = motion_pack(R"({"sign": ["negative"], "implied": [
        {"phrase": "walking pace", "kind": "velocity", "role": "plain", "value": 1e999, "unit": "m/s"}]})");
    std::string long_question = "What distance";
    for (int i = 0; i < 120; ++i) long_question += " 2 m/s";
    for (std::string_view question :
         {std::string_view(""), std::string_view("?"), std::string_view("how"), std::string_view("What ^ 3 ^"),
          std::string_view("What distance at walking pace in 1e400 km^400 h?"), std::string_view(long_question),
          std::string_view("What distance in \xff\xfe 2 s - - 3 [[[[1]]]] ((2, 3))")}) {
        const TermsReadings read_back = read(pack, question);
        for (const Reading& reading : read_back.readings) EXPECT_EQ(reading.key, "travel");
    }
    // The implied 1e999 overflows to infinity and is bound as such rather than dropped.
    const TermsReadings infinite = read(pack, "What distance at walking pace in 2 s?");
    ASSERT_EQ(infinite.readings.size(), 1u);
    EXPECT_EQ(bindings_of(infinite.readings.front()), (Strings{"v=inf m/s", "t=2 s"}));
}

}  // namespace
}  // namespace qor::ask
