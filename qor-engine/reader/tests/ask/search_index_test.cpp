/*
 * Tests for building the search index from a model pack: entry term groups and their weights,
 * inverse-document-frequency word weights, name words, indexed forms, input signatures, the model
 * fingerprint and the shared index cache. Each build test makes a pack with the fixture, calls
 * build_search_index and compares fields with hand-derived values. Floats are compared exactly, so
 * a change in the weights or in the order of arithmetic shows up here. The cache tests run in
 * order within their test, because search_index keeps state between calls, keyed by the pack's
 * address and checked against its contents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ask/search_index.h"
#include "search_fixture.h"

namespace qor::ask {
namespace {

using testing::pack_of;
using testing::ProcedureTexts;

// A set ignores order and repeats within a group, so the tests compare only which words a group
// holds.
std::set<std::string> words_of(const TermGroup& group) { return {group.words.begin(), group.words.end()}; }

// Weights are kept in group order, so one comparison checks both the number of groups and their
// order.
std::vector<float> weights_of(const CapabilityEntry& entry) {
    std::vector<float> weights;
    for (const TermGroup& group : entry.term_groups) weights.push_back(group.weight);
    return weights;
}

pack::Relation relation(std::string key, std::string name, std::string family) {
    pack::Relation r;
    r.key = std::move(key);
    r.name = std::move(name);
    r.family = std::move(family);
    return r;
}

pack::RelationSymbol symbol(std::string name, std::string kind, std::string desc) {
    pack::RelationSymbol s;
    s.name = std::move(name);
    s.kind = std::move(kind);
    s.desc = std::move(desc);
    return s;
}

TEST(SearchIndexBuild, ProcedureEntriesHoldSevenWeightedGroups) {
    const pack::ModelPack pack = pack_of({
        {.key = "present_value_annuity",
         .name = "Present value of an annuity",
         .topic = "capital budgeting / discounted_cash flow",
         .keywords = {"PV", "level payments"},
         .input_meanings = {"payment per period", "interest rate"},
         .output_meanings = {"present values"},
         .templates = {"The annuity is worth {pv}."},
         .questions = {"What is the PV of 100 a year?", "Annuities of 5 years"},
         .method = "closed form"},
        {.key = "bare", .name = "Bare"},
    });
    const SearchIndex index = build_search_index(pack);
    ASSERT_EQ(index.entries.size(), 2u);
    const CapabilityEntry& entry = index.entries[0];
    EXPECT_EQ(entry.key, "present_value_annuity");
    EXPECT_EQ(entry.name, "Present value of an annuity");
    EXPECT_EQ(entry.topic, "capital budgeting / discounted cash flow");
    EXPECT_EQ(entry.kind, "procedure");
    // Procedure groups in order: name 4.0, key 3.5, keywords 3.0, topic 2.0, input and output
    // meanings 1.5, templates and questions 1.0, method 0.7.
    EXPECT_EQ(weights_of(entry), (std::vector<float>{4.0f, 3.5f, 3.0f, 2.0f, 1.5f, 1.0f, 0.7f}));

    const std::vector<std::set<std::string>> expected = {
        {"present", "annuity"},                                  // "value", "of", "an" are stop words
        {"present", "annuity"},                                  // the key, '_' read as blanks
        {"pv", "level", "payment"},                              // keywords
        {"capital", "budgeting", "discounted", "cash", "flow"},  // topic
        {"payment", "period", "interest", "rate", "present"},    // input, then output meanings ("value" is a stop word)
        {"annuity", "worth", "pv", "year"},                      // templates, then questions
        {"closed", "form"},                                      // method
    };
    ASSERT_EQ(entry.term_groups.size(), expected.size());
    for (std::size_t g = 0; g < expected.size(); ++g) EXPECT_EQ(words_of(entry.term_groups[g]), expected[g]) << "group " << g;
    // Phrases keep the raw text, in the order templates, questions, method; the method is also the
    // description.
    EXPECT_EQ(entry.phrases, (std::vector<std::string>{"The annuity is worth {pv}.", "What is the PV of 100 a year?",
                                                        "Annuities of 5 years", "closed form"}));
    EXPECT_EQ(entry.description, "closed form");

    // No keywords, no topic, no texts: still seven groups, and the topic "other".
    const CapabilityEntry& bare = index.entries[1];
    EXPECT_EQ(bare.topic, "other");
    EXPECT_EQ(weights_of(bare), weights_of(entry));
    // Groups 0 and 1 still hold the name and key words ("bare"), so only the groups from 2 onwards
    // are checked as empty.
    for (std::size_t g = 2; g < bare.term_groups.size(); ++g) EXPECT_TRUE(bare.term_groups[g].words.empty()) << g;
    // An empty method still adds one phrase, the empty string.
    EXPECT_EQ(bare.phrases, std::vector<std::string>{""});
}

TEST(SearchIndexBuild, RelationsComeFirstWithSixGroups) {
    pack::ModelPack pack = pack_of({{.key = "npv", .name = "Net present value", .method = "sum"}});
    pack::Relation ohm = relation("ohm_law", "Ohm's law", "electric_circuits");
    ohm.symbols = {symbol("V", "electric_potential", "voltage across"), symbol("I", "current", "")};
    ohm.examples = {"A 2 ohm resistor", "Current through it"};
    ohm.assumptions = {"linear resistor"};
    ohm.equation = "V = I R";
    // The second relation has an empty family, which tests the default topic for formulas.
    pack.relations = {ohm, relation("bare_relation", "Bare", "")};

    const SearchIndex index = build_search_index(pack);
    ASSERT_EQ(index.entries.size(), 3u);
    // Relations are listed before procedures, and each kind keeps its pack order.
    EXPECT_EQ(index.entries[0].key, "ohm_law");
    EXPECT_EQ(index.entries[1].key, "bare_relation");
    EXPECT_EQ(index.entries[2].key, "npv");

    const CapabilityEntry& entry = index.entries[0];
    EXPECT_EQ(entry.kind, "formula");
    EXPECT_EQ(entry.topic, "electric circuits");
    // Relation groups in order: name 4.0, key 3.5, family 2.0, symbols 1.5, examples 1.0,
    // assumptions 0.7. There are no keyword or method groups.
    EXPECT_EQ(weights_of(entry), (std::vector<float>{4.0f, 3.5f, 2.0f, 1.5f, 1.0f, 0.7f}));
    const std::vector<std::set<std::string>> expected = {
        {"ohm", "law"},  // "ohm's" read as "ohms", normalised
        {"ohm", "law"},
        {"electric", "circuit"},
        {"voltage", "across", "electric", "potential", "current"},  // an empty desc gives its kind's words
        {"ohm", "resistor", "current"},
        {"linear", "resistor"},
    };
    ASSERT_EQ(entry.term_groups.size(), expected.size());
    for (std::size_t g = 0; g < expected.size(); ++g) EXPECT_EQ(words_of(entry.term_groups[g]), expected[g]) << "group " << g;
    // Examples come first and the equation last, and the equation is also the description;
    // assumptions give words but no phrase.
    EXPECT_EQ(entry.phrases, (std::vector<std::string>{"A 2 ohm resistor", "Current through it", "V = I R"}));
    EXPECT_EQ(entry.description, "V = I R");
    // An empty family becomes "formulas", where an empty procedure topic becomes "other".
    EXPECT_EQ(index.entries[1].topic, "formulas");

    // Symbol names of relations and procedure inputs, lower-cased; relations have no signature.
    EXPECT_TRUE(index.symbol_names.contains("v"));
    EXPECT_TRUE(index.symbol_names.contains("i"));
    // npv has no inputs, so its two signatures are the empty list and the list holding only the
    // all-inputs marker. Both map to npv alone, and no relation key appears.
    for (const auto& [signature, keys] : index.signature_groups) EXPECT_EQ(keys, std::vector<std::string>{"npv"});
}

// Built from 96 procedures, as the real pack has: a word in one of them weighs ln 97, in
// two ln 49, in 48 ln 3 and in all ln 2, each computed in 32-bit floats.
TEST(SearchIndexBuild, WordWeightsAreInverseDocumentFrequencies) {
    // The expected weights follow ln(1 + N / df) with N = 96 entries: df 1 gives ln 97, df 2 gives
    // ln 49, df 48 gives ln 3 and df 96 gives ln 2.
    std::vector<ProcedureTexts> procedures;
    for (int p = 0; p < 96; ++p) {
        ProcedureTexts texts{.key = "proc_" + std::to_string(p), .name = "Everywhere"};
        // The same keyword twice in one entry still gives a document frequency of 1.
        if (p == 5) texts.keywords = {"solitary", "solitary"};
        // Only proc_0 and proc_1 carry "paired", so df is 2.
        if (p < 2) texts.method = "paired";
        // Twice in one entry, in two groups: counts once for that entry.
        if (p % 2 == 0) {
            texts.keywords.push_back("halfway");
            texts.questions = {"halfway there"};
        }
        procedures.push_back(texts);
    }
    const SearchIndex index = build_search_index(pack_of(procedures));
    ASSERT_EQ(index.entries.size(), 96u);
    const struct {
        const char* word;
        float weight;
    } cases[] = {
        {"solitary", 4.574711f}, {"paired", 3.8918202f}, {"halfway", 1.0986123f}, {"everywhere", 0.6931472f},
        {"proc", 0.6931472f},    {"0", 0.0f},
    };
    for (const auto& c : cases) {
        const auto found = index.word_weights.find(c.word);
        if (c.weight == 0.0f) {
            EXPECT_EQ(found, index.word_weights.end()) << c.word;
        } else {
            ASSERT_NE(found, index.word_weights.end()) << c.word;
            // Exact equality: the expected values are the 32-bit results, so a switch to double
            // precision or to another formula fails here.
            EXPECT_EQ(found->second, c.weight) << c.word;
        }
    }
}

// The invariants every index keeps, checked on a pack with relations, repeated words and
// non-ASCII words.
TEST(SearchIndexBuild, VocabularyWeightsGroupsAndNamesAgree) {
    // zeta_b repeats "zeta" and adds stop words, alpha's name holds only stop words, and gamma
    // repeats "rays".
    pack::ModelPack pack = pack_of({
        {.key = "zeta_b", .name = "Zeta and beta and zeta", .keywords = {"élan", "Zebra"}},
        {.key = "alpha", .name = "The of and", .method = "β by Zeta"},
        {.key = "gamma", .name = "Gamma rays", .questions = {"rays rays rays"}},
    });
    pack.relations = {relation("rel", "Rays law", "optics")};
    const SearchIndex index = build_search_index(pack);

    EXPECT_TRUE(std::is_sorted(index.vocabulary.begin(), index.vocabulary.end()));
    // The vocabulary holds no duplicates, and there is one weight for each vocabulary word.
    EXPECT_EQ(std::adjacent_find(index.vocabulary.begin(), index.vocabulary.end()), index.vocabulary.end());
    EXPECT_EQ(index.vocabulary.size(), index.word_weights.size());
    // "élan" sorts last because its first UTF-8 byte is above every ASCII letter.
    EXPECT_EQ(index.vocabulary.back(), "élan");
    std::set<std::string> grouped;
    for (const CapabilityEntry& entry : index.entries) {
        for (const TermGroup& group : entry.term_groups) grouped.insert(group.words.begin(), group.words.end());
    }
    // The vocabulary is exactly the union of all group words, with nothing weighted outside the
    // groups.
    EXPECT_EQ(grouped, std::set<std::string>(index.vocabulary.begin(), index.vocabulary.end()));

    ASSERT_EQ(index.name_words.size(), index.entries.size());
    // name_words runs parallel to entries, so index 0 is the relation, which comes before the
    // procedures.
    const NameWords& rel = index.name_words[0];
    // Name words are stemmed, deduplicated and sorted ("Rays law" gives law, ray), and weight_sum
    // adds their word weights.
    EXPECT_EQ(rel.words, (std::vector<std::string>{"law", "ray"}));
    EXPECT_EQ(rel.weight_sum, index.word_weights.at("law") + index.word_weights.at("ray"));
    // "Zeta and beta and zeta" gives each word once and drops "and".
    EXPECT_EQ(index.name_words[1].words, (std::vector<std::string>{"beta", "zeta"}));
    EXPECT_TRUE(index.name_words[2].words.empty());  // stop words only
    EXPECT_EQ(index.name_words[2].weight_sum, 0.0f);
}

TEST(SearchIndexBuild, EmptyPackGivesAnEmptyIndex) {
    pack::ModelPack pack;
    // This form object has no "q", so it is left out, and the index holds no forms.
    pack.forms = {json::JsonValue::object()};
    const SearchIndex index = build_search_index(pack);
    EXPECT_TRUE(index.entries.empty());
    EXPECT_TRUE(index.vocabulary.empty());
    EXPECT_TRUE(index.word_weights.empty());
    EXPECT_TRUE(index.name_words.empty());
    EXPECT_TRUE(index.forms.empty());
    EXPECT_TRUE(index.signature_groups.empty());
}

TEST(SearchIndexBuild, FormsWithoutAQuestionTextAreLeftOut) {
    pack::ModelPack pack = pack_of({{.key = "npv", .name = "Net present value"}});
    const auto parsed = json::parse_json(R"([
        {"q": "What is the NPV of nothing?", "outcome": "INVALID_INPUT"},
        {"outcome": "SOLVED", "key": "npv", "inputs": {}},
        {"q": 5, "outcome": "INVALID_INPUT"},
        {"q": "Tell me a story.", "outcome": "UNRECOGNIZED_FORMAT"}
    ])");
    ASSERT_TRUE(parsed.has_value());
    // Only the first and fourth forms have a string "q"; the second has none, and the third has a
    // number.
    pack.forms = parsed->items();
    const SearchIndex index = build_search_index(pack);
    ASSERT_EQ(index.forms.size(), 2u);
    const auto holds = [](const IndexedForm& form, std::string_view word) {
        return std::any_of(form.tokens.begin(), form.tokens.end(), [&](const QuestionToken& t) { return t.text == word; });
    };
    // The forms keep their pack order, and each holds the tokens of its question text.
    EXPECT_TRUE(holds(index.forms[0], "nothing"));
    EXPECT_TRUE(holds(index.forms[1], "story"));
}

TEST(InputSignatures, SortedPairsOfRequiredOrAllInputs) {
    using Pairs = InputSignature;
    // Each input is turned into a (type, kind) pair, an empty type is read as "number", and the
    // pairs are sorted; the flag true keeps only the required inputs.
    pack::ProcedureInput rate = testing::number_input("rate", "");
    pack::ProcedureInput flows = testing::number_input("cash_flows", "");
    flows.type = "vector";
    pack::ProcedureInput timing = testing::number_input("timing", "", false);
    timing.type = "choice";
    timing.kind = "text";
    pack::ProcedureInput untyped = testing::number_input("n", "");
    untyped.type = "";
    untyped.kind = "count";

    const std::vector<pack::ProcedureInput> inputs = {flows, timing, rate, untyped};
    // The optional timing input drops out, and the untyped input counts as ("number", "count").
    EXPECT_EQ(input_signature(inputs, true), (Pairs{{"number", "count"}, {"number", "number"}, {"vector", "number"}}));
    EXPECT_EQ(input_signature(inputs, false),
              (Pairs{{"choice", "text"}, {"number", "count"}, {"number", "number"}, {"vector", "number"}}));
    EXPECT_TRUE(input_signature({}, false).empty());
    // A list holding only optional inputs gives an empty required signature.
    EXPECT_TRUE(input_signature(std::vector{timing}, true).empty());

    // Longer lists are sorted the same way.
    std::vector<pack::ProcedureInput> many;
    for (int i = 0; i < 30; ++i) {
        pack::ProcedureInput input = testing::number_input("x", "");
        // The kinds run from "z0" downwards with a cycling digit, so the input order is far from
        // sorted.
        input.kind = std::string(1, static_cast<char>('z' - i % 26)) + std::to_string(i % 3);
        many.push_back(input);
    }
    const Pairs signature = input_signature(many, true);
    ASSERT_EQ(signature.size(), 30u);
    EXPECT_TRUE(std::is_sorted(signature.begin(), signature.end()));
}

TEST(InputSignatures, ProceduresGroupedInPackOrderUnderBothSignatures) {
    pack::ModelPack pack = pack_of({
        {.key = "cagr", .input_meanings = {"a", "b", "c"}},
        {.key = "annuity_rate", .input_meanings = {"a", "b", "c"}},
        {.key = "two", .input_meanings = {"a", "b"}},
        {.key = "break_even", .input_meanings = {"a", "b", "c"}},
    });
    // "two" gets an optional third input. Its required signature has two pairs, while its
    // all-inputs signature has three pairs plus the marker, which puts it with the three-input
    // procedures.
    pack.procedures[2].inputs.push_back(testing::number_input("optional", "", false));
    const SearchIndex index = build_search_index(pack);

    const InputSignature three = {{"number", "number"}, {"number", "number"}, {"number", "number"}};
    InputSignature three_all = three;
    three_all.emplace_back("*", "all");
    // Keys are listed in pack order, not key order: cagr comes before annuity_rate.
    EXPECT_EQ(index.signature_groups.at(three), (std::vector<std::string>{"cagr", "annuity_rate", "break_even"}));
    EXPECT_EQ(index.signature_groups.at(three_all), (std::vector<std::string>{"cagr", "annuity_rate", "two", "break_even"}));
    EXPECT_EQ(index.signature_groups.at({{"number", "number"}, {"number", "number"}}), std::vector<std::string>{"two"});

    std::map<std::string, int> listed;
    for (const auto& [signature, keys] : index.signature_groups) {
        for (const std::string& key : keys) ++listed[key];
    }
    // The ("*", "all") marker keeps the required and all-inputs signatures apart even when they
    // hold the same pairs, so each key is listed exactly twice.
    for (const auto& procedure : pack.procedures) EXPECT_EQ(listed[procedure.key], 2) << procedure.key;
}

// The fingerprint reads identity fields only. The expected values come from an independent
// SipHash-1-3 (keys 0) fed the same byte stream.
TEST(ModelFingerprint, SipHashOfTheIdentityFields) {
    pack::ModelPack sample = pack_of({{.key = "npv", .name = "Net present value", .input_meanings = {"a", "b", "c"}},
                                      {.key = "loan_payment", .name = "Loan payment (é)", .input_meanings = {"a"}}},
                                     "valmora");
    sample.version = "1.0.3";
    sample.procedures[0].templates = {"t1", "t2"};
    sample.forms = {json::JsonValue::object(), json::JsonValue()};
    sample.relations = {relation("ohm_law", "Ohm", "")};
    // The value is compared with a fixed constant, so any change to which fields are fed to the
    // hash, or in what order, fails this line.
    EXPECT_EQ(model_fingerprint(sample), 0x5e6ece7d4287324fULL);

    // Texts the fingerprint does not read leave it unchanged; those it reads change it.
    pack::ModelPack same = sample;
    same.procedures[0].keywords = {"other"};
    same.procedures[1].method = "other";
    same.relations[0].name = "other";
    // Keywords, methods and relation names are not read.
    EXPECT_EQ(model_fingerprint(same), model_fingerprint(sample));
    const std::function<void(pack::ModelPack&)> changes[] = {
        [](pack::ModelPack& p) { p.model = "other"; },
        [](pack::ModelPack& p) { p.version = "1.0.4"; },
        [](pack::ModelPack& p) { p.forms.pop_back(); },
        [](pack::ModelPack& p) { p.relations[0].key = "ohm"; },
        [](pack::ModelPack& p) { p.procedures[0].key = "npv2"; },
        [](pack::ModelPack& p) { p.procedures[1].name = "Loan"; },
        [](pack::ModelPack& p) { p.procedures[0].templates.pop_back(); },
        [](pack::ModelPack& p) { p.procedures[1].inputs.clear(); },
        // The 0xFF after each text keeps ("ab", "c") apart from ("a", "bc").
        [](pack::ModelPack& p) {
            // Both versions join to "npvNet present value", so only a separator between key and
            // name tells them apart.
            p.procedures[0].key = "npvN";
            p.procedures[0].name = "et present value";
        },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        pack::ModelPack changed = sample;
        changes[i](changed);
        // The index of the change is printed, so a failure names the field that went unread.
        EXPECT_NE(model_fingerprint(changed), model_fingerprint(sample)) << i;
    }
}

TEST(SearchIndexCache, OneIndexPerModelShared) {
    const pack::ModelPack pack = pack_of({{.key = "npv", .name = "Net present value"}}, "cache-shared");
    const auto first = search_index(pack);
    const auto second = search_index(pack);
    ASSERT_NE(first, nullptr);
    // The same shared_ptr target is returned, not an equal copy.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->entries.size(), 1u);

    // Another instance with the same contents is another model.
    const pack::ModelPack copy = pack;
    // The cache tells packs apart by address, so an equal copy elsewhere gets its own index.
    EXPECT_NE(search_index(copy).get(), first.get());

    // A changed pack at the same address no longer matches its slot.
    pack::ModelPack changing = pack_of({{.key = "npv", .name = "Net present value"}}, "cache-changing");
    const auto before = search_index(changing);
    // The pack is changed in place, so its address is the same but its contents differ.
    changing.procedures[0].key = "irr";
    const auto after = search_index(changing);
    EXPECT_NE(before.get(), after.get());
    EXPECT_EQ(after->entries[0].key, "irr");
    // The caller's shared_ptr keeps the old index alive after the slot is replaced.
    EXPECT_EQ(before->entries[0].key, "npv");  // a caller's index never changes under it
}

TEST(SearchIndexCache, SixtyFifthModelEvictsTheOldest) {
    // The cache tells packs apart by address. A deque does not move its elements when it grows at
    // the end, where a vector could reallocate and move earlier packs.
    std::deque<pack::ModelPack> packs;  // stable addresses
    for (int m = 0; m < 65; ++m) packs.push_back(pack_of({{.key = "k", .name = "Name"}}, "evict-" + std::to_string(m)));
    const auto first = search_index(packs[0]);
    EXPECT_EQ(search_index(packs[0]).get(), first.get());
    // Packs 1 to 63 fill the other 63 slots.
    for (int m = 1; m < 64; ++m) search_index(packs[m]);
    EXPECT_EQ(search_index(packs[0]).get(), first.get());  // 64 slots: all still cached
    const auto last = search_index(packs[64]);
    EXPECT_EQ(search_index(packs[64]).get(), last.get());
    // packs[0] is evicted although it was looked up just before packs[64] was added, so a hit does
    // not refresh a slot's place in the eviction order.
    const auto rebuilt = search_index(packs[0]);
    EXPECT_NE(rebuilt.get(), first.get());
    EXPECT_EQ(rebuilt->entries[0].key, "k");
}

// Threads racing on a cold cache may each build; all get a complete index, and afterwards
// every caller gets one and the same.
TEST(SearchIndexCache, RacingCallersAllGetAnIndex) {
    std::vector<ProcedureTexts> procedures;
    for (int p = 0; p < 40; ++p) procedures.push_back({.key = "p" + std::to_string(p), .name = "Procedure " + std::to_string(p)});
    const pack::ModelPack pack = pack_of(procedures, "cache-race");
    // Each thread spins on this flag until it is set, so all eight call search_index at about the
    // same moment on a cold cache.
    std::atomic<bool> go{false};
    std::vector<std::shared_ptr<const SearchIndex>> got(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < got.size(); ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            got[t] = search_index(pack);
        });
    }
    go = true;
    for (auto& thread : threads) thread.join();
    for (const auto& index : got) {
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index->entries.size(), 40u);
    }
    // Once the race is over, every call returns the same cached index.
    const auto settled = search_index(pack);
    EXPECT_EQ(search_index(pack).get(), settled.get());
    // The settled index is one built during the race, so the cache kept a racer's result rather
    // than building again.
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](const auto& index) { return index.get() == settled.get(); }));
}

}  // namespace
}  // namespace qor::ask
