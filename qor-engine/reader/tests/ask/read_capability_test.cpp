#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/read_capability.h"
#include "ask/search_index.h"
#include "ask/tokens.h"
#include "ask/value_readers.h"
#include "json/json.h"
#include "pack/model_pack.h"

// Reading a question against one procedure of a small model written here: kinds with
// dimensions, inputs whose words compete for a value, list and matrix inputs, and
// procedures that share their inputs.

namespace qor::ask {
namespace {

using Strings = std::vector<std::string>;

pack::ProcedureInput input(std::string symbol, std::string type, std::string meaning, std::string kind = "number",
                           bool required = true) {
    pack::ProcedureInput in;
    in.symbol = std::move(symbol);
    in.type = std::move(type);
    in.meaning = std::move(meaning);
    in.kind = std::move(kind);
    in.required = required;
    return in;
}

pack::Procedure procedure(std::string key, std::string name, std::vector<pack::ProcedureInput> inputs,
                          std::string output_symbol, std::string output_meaning) {
    pack::Procedure p;
    p.key = std::move(key);
    p.name = std::move(name);
    p.inputs = std::move(inputs);
    p.primary = output_symbol;
    pack::ProcedureOutput out;
    out.symbol = std::move(output_symbol);
    out.kind = "number";
    out.meaning = std::move(output_meaning);
    p.outputs.push_back(std::move(out));
    return p;
}

pack::Kind kind(std::string name, std::string unit, units::BaseQuantity quantity) {
    pack::Kind k;
    k.name = std::move(name);
    k.unit = std::move(unit);
    k.dim[quantity] = units::DimExponent::whole(1);
    return k;
}

pack::ModelPack fixture_pack() {
    pack::ModelPack pack;
    pack.model = "fixture";
    pack.version = "1";
    pack::Kind number;
    number.name = "number";
    number.unit = "1";
    pack.kinds.emplace("number", number);
    pack.kinds.emplace("mass", kind("mass", "kg", units::BaseQuantity::mass));
    pack.kinds.emplace("length", kind("length", "m", units::BaseQuantity::length));
    pack.procedures = {
        procedure("potential_energy", "Potential energy",
                  {input("mass", "number", "mass of the body", "mass"),
                   input("height", "number", "height of the fall", "length")},
                  "energy", "potential energy"),
        procedure("price_after_tax", "Price after tax",
                  {input("price", "number", "price asked"), input("tax", "number", "tax rate in percent"),
                   input("discount", "number", "discount rate")},
                  "total", "amount due"),
        procedure("combine_sequences", "Sequence combination",
                  {input("first", "vector", "first sequence"), input("second", "vector", "second sequence")},
                  "combined", "combined sequence"),
        procedure("grid_fit", "Grid fit",
                  {input("points", "vector", "sample locations"), input("grid", "matrix", "grid cells")}, "fit",
                  "fitted surface"),
        procedure("take_value", "Take", {input("x", "number", "value")}, "y", "computed figure"),
        procedure("take_periods", "Take periods", {input("n", "number", "number of periods")}, "y",
                  "computed figure"),
        procedure("interest_earned", "Interest earned", {input("principal", "number", "amount invested")},
                  "interest", "interest earned on the amount"),
        procedure("annuity_pv", "Present value of an annuity",
                  {input("payment", "number", "payment per period"), input("rate", "number", "interest rate")},
                  "present_value", "present value of the payments"),
        procedure("sum_pv", "Present value",
                  {input("payment", "number", "payment per period"), input("rate", "number", "interest rate")},
                  "present_value", "present value of the sum"),
        procedure("loan", "Loan payment",
                  {input("principal", "number", "amount borrowed"),
                   input("fee", "number", "closing fee charged", "number", false)},
                  "payment", "payment per period"),
    };
    return pack;
}

class ReadCapabilityFixture : public ::testing::Test {
protected:
    Reading read(std::string_view key, std::string_view question) const {
        const pack::Procedure* p = pack::find_capability(pack_.procedures, key);
        if (p == nullptr) {
            ADD_FAILURE() << "no procedure " << key;
            return {};
        }
        return read_capability(index_, pack_, *p, tokenize_question(question));
    }

    const pack::ModelPack pack_ = fixture_pack();
    const SearchIndex index_ = build_search_index(pack_);
};

// The bindings as "symbol=json", in order.
Strings bindings_of(const Reading& reading) {
    Strings out;
    for (const auto& entry : reading.bindings) {
        out.push_back(entry.name + "=" + json::write_json(input_value_to_json(entry.value)));
    }
    return out;
}

struct Case {
    std::string_view key;
    std::string_view question;
    Strings bindings;
    Strings needs;
    std::uint64_t unread = 0;
    Strings doubts;
};

void expect_reading(const Reading& reading, const Case& c) {
    EXPECT_EQ(bindings_of(reading), c.bindings) << c.question;
    EXPECT_EQ(reading.needs, c.needs) << c.question;
    EXPECT_EQ(reading.unread, c.unread) << c.question;
    EXPECT_EQ(reading.doubt, c.doubts) << c.question;
}

// A value of a dimensioned kind keeps its unit as written; a pure number fits no
// dimensioned input, and a number with a unit fits no pure input.
TEST_F(ReadCapabilityFixture, UnitsDecideWhichInputsANumberFits) {
    const Case cases[] = {
        {"potential_energy", "What is the potential energy with mass = 2 kg, height = 5 m?",
         {"mass=\"2 kg\"", "height=\"5 m\""}, {}, 0, {}},
        {"potential_energy", "What is the potential energy with mass = 2 kg, height = 5?", {"mass=\"2 kg\""},
         {"height"}, 1, {"height needs a unit of its kind"}},
        // By their dimensions alone: the words around the numbers are the same.
        {"potential_energy", "What is the potential energy? A body of 3 kg drops from a height of 10 m.",
         {"mass=\"3 kg\"", "height=\"10 m\""}, {}, 0, {}},
        // The words name the height, but a mass fits only the mass, which the words do not name.
        {"potential_energy", "What is the potential energy with a height of 3 kg?", {}, {"mass", "height"}, 1, {}},
        {"price_after_tax", "Find the amount due. The price is 100 kg.", {}, {"price", "tax", "discount"}, 1, {}},
    };
    for (const Case& c : cases) expect_reading(read(c.key, c.question), c);
}

// A percentage is divided by 100, except on an input whose meaning says percent.
TEST_F(ReadCapabilityFixture, PercentOnAPercentInputIsKeptAsWritten) {
    const Reading reading =
        read("price_after_tax", "Find the amount due. The price is 100, the tax rate is 15% and the discount rate is 10%.");
    EXPECT_EQ(bindings_of(reading), (Strings{"price=100.0", "tax=15.0", "discount=0.1"}));
    EXPECT_TRUE(reading.complete()) << reading_line(reading);
}

TEST_F(ReadCapabilityFixture, ListsGoByTheirWordsOrElseInOrder) {
    const Case cases[] = {
        // No words tell the lists apart: in order, without a doubt.
        {"combine_sequences", "Find the combined from [1, 2, 3] and [4, 5, 6].",
         {"first=[1,2,3]", "second=[4,5,6]"}, {}, 0, {}},
        // The words before each list name its input.
        {"combine_sequences", "Find the combined sequence: second sequence [1, 2, 3]; first sequence [4, 5, 6].",
         {"first=[4,5,6]", "second=[1,2,3]"}, {}, 0, {}},
        // Words that fit both lists alike: a doubt, then in order.
        {"combine_sequences", "Find the combined sequence: sequence [1, 2, 3]; sequence [4, 5, 6].",
         {"first=[1,2,3]", "second=[4,5,6]"}, {}, 0,
         {"which list is which is not clear from the words before them"}},
        // A list of lists cannot go on the required vector, which waits for the next list.
        {"grid_fit", "Find the fitted surface of [[1, 2], [3, 4]] and [5, 6].", {"points=[5,6]"}, {"grid"}, 1, {}},
    };
    for (const Case& c : cases) expect_reading(read(c.key, c.question), c);
}

// The one number left over goes to the one required input left over only when that input
// names no particular quantity and nothing around the number names a result.
TEST_F(ReadCapabilityFixture, LastNumberRule) {
    const Reading value = read("take_value", "Take 7.");
    EXPECT_EQ(bindings_of(value), Strings{"x=7.0"});
    EXPECT_TRUE(value.needs.empty());
    EXPECT_EQ(value.unread, 0u);
    const Reading periods = read("take_periods", "Take 7.");
    EXPECT_TRUE(periods.bindings.empty());
    EXPECT_EQ(periods.needs, Strings{"n"});
    EXPECT_EQ(periods.unread, 1u);
}

// Words before a number that describe a result make the placed number doubtful; the words
// with which the question names what it asks, and a heading before a colon, do not.
TEST_F(ReadCapabilityFixture, WordsBeforeANumberThatDescribeTheResult) {
    const Strings described = {"the words before 50 describe a result, not principal"};
    const Case cases[] = {
        {"interest_earned", "Find the interest if the amount earned is 50.", {"principal=50.0"}, {}, 0, described},
        {"interest_earned", "Find the interest earned when the amount is 50.", {"principal=50.0"}, {}, 0, {}},
        {"interest_earned", "Interest earned: amount 50", {"principal=50.0"}, {}, 0, {}},
        // The asked words are passed over, the others still count.
        {"interest_earned", "Find the interest when the amount earned is 50.", {"principal=50.0"}, {}, 0, described},
    };
    for (const Case& c : cases) expect_reading(read(c.key, c.question), c);
}

// The words that lead into the asked phrase only ask: an operator word among them ("the
// total") is no sign of another capability, while the same word later in the asked clause is.
TEST_F(ReadCapabilityFixture, LeadWordsOfTheAskedPhraseOnlyAsk) {
    const Case cases[] = {
        {"interest_earned", "What is the total interest earned when the amount is 50?", {"principal=50.0"}, {}, 0, {}},
        {"interest_earned", "How much is the total interest earned when the amount is 50?", {"principal=50.0"}, {}, 0,
         {}},
        {"interest_earned", "What interest earned in total is due when the amount is 50?", {"principal=50.0"}, {}, 0,
         {"the question asks about 'total', which this capability does not mention",
          "the question asks about a result of 'total', which this capability does not name"}},
    };
    for (const Case& c : cases) expect_reading(read(c.key, c.question), c);
}

TEST_F(ReadCapabilityFixture, ChecksAfterThePlacing) {
    const Case cases[] = {
        // The target's name has a word the question does not say; the sibling check follows.
        {"annuity_pv", "Find the value of the payments with payment = 100, rate = 5%.",
         {"payment=100.0", "rate=0.05"}, {}, 0,
         {"the result is the 'present' one, which the question does not say",
          "the question does not say 'annuity', which tells this capability from Present value"}},
        // Saying the word that tells the siblings apart clears the doubt; the other sibling
        // has no word of its own.
        {"annuity_pv", "What is the present value of the annuity with payment = 100, rate = 5%?",
         {"payment=100.0", "rate=0.05"}, {}, 0, {}},
        {"sum_pv", "What is the present value with payment = 100, rate = 5%?", {"payment=100.0", "rate=0.05"}, {}, 0,
         {}},
        // A telling word of the model that this capability does not mention; words it does
        // mention are no doubt however telling.
        {"loan", "What is the loan payment in energy with principal = 1000?", {"principal=1000.0"}, {}, 0,
         {"the question asks about 'energy', which this capability does not mention",
          "the question asks about a result of 'energy', which this capability does not name"}},
        // An optional input named by the question but not read.
        {"loan", "What is the loan payment with principal = 1000 and a closing fee?", {"principal=1000.0"}, {}, 0,
         {"the question mentions 'closing' of the optional input fee, which is not read"}},
        {"loan", "What is the loan payment with principal = 1000, fee = 20?", {"principal=1000.0", "fee=20.0"}, {}, 0,
         {}},
        // A word the model does not know at all is not telling; as the asked word it is
        // still no word of this capability.
        {"loan", "What is the loan cost with principal = 1000?", {"principal=1000.0"}, {}, 0,
         {"the question does not name a result this capability gives",
          "the asked 'cost' is not a word of this capability"}},
        {"loan", "What is the loan payment of the project with principal = 1000?", {"principal=1000.0"}, {}, 0,
         {"the question asks about a result of 'project', which this capability does not name"}},
    };
    for (const Case& c : cases) expect_reading(read(c.key, c.question), c);
}

TEST_F(ReadCapabilityFixture, BaseScoreCountsAskedWordsOfTheTarget) {
    // present is shared with the target's words; the target is the primary output.
    EXPECT_EQ(read("annuity_pv", "What is the present value of the annuity with payment = 100?").base_score, 2.5f);
    EXPECT_EQ(read("loan", "What is the loan payment per period?").base_score, 2.5f);
    const Reading untargeted = read("loan", "Given principal = 1000");
    EXPECT_FALSE(untargeted.target);
    EXPECT_EQ(untargeted.base_score, 0.0f);
}

}  // namespace
}  // namespace qor::ask
