/*
 * Tests finish_answer, which builds a SolveAnswer from a procedure, its computed output values,
 * the residual of its check, the inputs as read and a pack. A residual up to 1e-9 gives SOLVED. A
 * larger residual, NaN or infinity gives INTERNAL_ERROR, which drops the computed values but keeps
 * the description and the inputs. Also checks invalid_input_answer, internal_error_answer,
 * make_answer and kind_unit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/answer.h"

namespace qor::engine {
namespace {

// The primary output, rate, is the second declared output. This lets tests tell the value, which
// comes from rate, apart from the phrase, which comes from the first output's meaning.
pack::Procedure annuity_rate() {
    pack::Procedure procedure;
    procedure.key = "annuity_rate";
    procedure.name = "Interest rate of an annuity";
    procedure.method = "solves the annuity equation for the rate";
    procedure.primary = "rate";
    procedure.assumptions = {"payments at the end of each period"};
    pack::ProcedureOutput first;
    first.symbol = "payment_total";
    first.kind = "number";
    first.meaning = "total paid";
    pack::ProcedureOutput rate;
    rate.symbol = "rate";
    rate.kind = "number";
    rate.meaning = "interest rate per period";
    procedure.outputs = {first, rate};
    pack::ProcedureInput present_value;
    present_value.symbol = "present_value";
    present_value.kind = "number";
    procedure.inputs = {present_value};
    return procedure;
}

// Holds the inputs as read, with numbers and texts by symbol. order lists only present_value, yet
// the finished answer has two inputs: the number first, then the text input timing.
struct Computed {
    std::vector<AnswerValue> values;
    NumberTable numbers{{"present_value", 1000.0}};
    std::vector<std::string> order{"present_value"};
    TextTable texts{{"timing", "ordinary"}};
};

AnswerValue number_value(const char* symbol, const char* text) {
    return {symbol, json::JsonValue::number_text(text), ""};
}

// An empty pack is passed, so kind_unit finds no kinds and every unit comes out empty. The fourth
// argument becomes the answer's si list, as the single si entry in the failed-check test shows.
SolveAnswer finish(const pack::Procedure& procedure, std::vector<AnswerValue> values, double residual) {
    const pack::ModelPack pack;
    Computed computed;
    return finish_answer(procedure, std::move(values), residual, {{"present_value", 1000.0}}, computed.order,
                         computed.numbers, computed.texts, pack);
}

// 1e-9 still passes and 1.0000001e-9 fails, so the bound includes 1e-9. NaN must fail as well,
// which a plain residual > 1e-9 test would let through.
TEST(FinishAnswer, JudgesByTheResidual) {
    const pack::Procedure procedure = annuity_rate();
    const struct {
        double residual;
        std::string_view outcome;
    } cases[] = {{0.0, status::solved}, {1e-9, status::solved}, {1.0000001e-9, status::internal_error},
                 {NAN, status::internal_error}, {INFINITY, status::internal_error}};
    for (const auto& c : cases) {
        const SolveAnswer answer = finish(procedure, {number_value("rate", "0.05")}, c.residual);
        EXPECT_EQ(answer.outcome, c.outcome) << c.residual;
    }
}

// The value is taken from the output named by primary (rate, 0.05), not from the first output.
// solved_for and target are the primary, and name and equation come from the procedure's name and
// method. A text input is listed with its text and a NaN value.
TEST(FinishAnswer, FillsASolvedAnswer) {
    const SolveAnswer answer = finish(annuity_rate(), {number_value("payment_total", "1100"), number_value("rate", "0.05")}, 0.0);
    EXPECT_EQ(answer.value, 0.05);
    EXPECT_EQ(answer.message, "");
    EXPECT_EQ(answer.values.size(), 2u);
    EXPECT_EQ(answer.phrase, "total paid");  // the first declared output's meaning
    EXPECT_EQ(answer.unit, "");
    EXPECT_EQ(answer.solved_for, "rate");
    EXPECT_EQ(answer.target, "rate");
    EXPECT_EQ(answer.name, "Interest rate of an annuity");
    EXPECT_EQ(answer.equation, "solves the annuity equation for the rate");
    ASSERT_EQ(answer.inputs.size(), 2u);
    EXPECT_EQ(answer.inputs[0].symbol, "present_value");
    EXPECT_EQ(answer.inputs[0].value, 1000.0);
    EXPECT_EQ(answer.inputs[1].text, "ordinary");
    EXPECT_TRUE(std::isnan(answer.inputs[1].value));
}

// Only the computed values are withheld: si, inputs, unit and assumptions are kept, and value is
// left empty.
TEST(FinishAnswer, KeepsTheDescriptionButNotTheValuesOfAFailedCheck) {
    const SolveAnswer answer = finish(annuity_rate(), {number_value("rate", "0.05")}, 1.0);
    EXPECT_EQ(answer.outcome, status::internal_error);
    EXPECT_EQ(answer.message, "I computed a value but it did not pass the checks, so I am not showing it.");
    EXPECT_FALSE(answer.value);
    EXPECT_TRUE(answer.values.empty());
    EXPECT_EQ(answer.si.size(), 1u);
    EXPECT_EQ(answer.inputs.size(), 2u);
    EXPECT_EQ(answer.unit, "");
    EXPECT_EQ(answer.assumptions.size(), 1u);
}

// A string value, a number text that overflows double (1e400), and a value under a symbol other
// than the primary all leave value empty. The outcome stays SOLVED and values still holds the
// entry.
TEST(FinishAnswer, APrimaryThatIsNotAFiniteNumberHasNoValue) {
    const pack::Procedure procedure = annuity_rate();
    for (AnswerValue primary : {AnswerValue{"rate", json::JsonValue::from_string("high"), ""}, number_value("rate", "1e400"),
                                number_value("other", "1")}) {
        const SolveAnswer answer = finish(procedure, {primary}, 0.0);
        EXPECT_EQ(answer.outcome, status::solved);
        EXPECT_FALSE(answer.value) << primary.symbol;
        EXPECT_EQ(answer.values.size(), 1u);
    }
}

TEST(AnswerConstructors, StatusesAndMessages) {
    // The message is prefixed with the procedure name and gets a closing period. solved_for is the
    // primary, while unit stays absent.
    const SolveAnswer invalid = invalid_input_answer(annuity_rate(), {}, "present_value must be positive");
    EXPECT_EQ(invalid.outcome, status::invalid_input);
    EXPECT_EQ(invalid.message, "Interest rate of an annuity: present_value must be positive.");
    EXPECT_EQ(invalid.solved_for, "rate");
    EXPECT_FALSE(invalid.unit);

    const SolveAnswer internal = internal_error_answer();
    EXPECT_EQ(internal.outcome, status::internal_error);
    EXPECT_EQ(internal.message,
              "Internal error: this is a defect in the engine, not a property of your question. Please report it "
              "with the question.");

    const SolveAnswer plain = make_answer(status::invalid_input, "unknown capability 'x'");
    EXPECT_FALSE(plain.unit);  // absent, which is not the same as present and empty
    EXPECT_FALSE(plain.solved_for);
    EXPECT_FALSE(plain.target);
}

// An unknown kind gives an empty unit rather than an error. "number" also gives an empty unit,
// even though this pack has no such kind.
TEST(KindUnit, NumberAndUnknownKindsHaveNoUnit) {
    pack::ModelPack pack;
    pack.kinds.emplace("length", pack::Kind{"length", "m", {}, false});
    EXPECT_EQ(kind_unit(pack, "number"), "");
    EXPECT_EQ(kind_unit(pack, "length"), "m");
    EXPECT_EQ(kind_unit(pack, "mass"), "");
}

}  // namespace
}  // namespace qor::engine
