/*
 * Tests answer_object, which turns a SolveAnswer into a JSON object, and read_solve_request, which
 * reads a parsed request into a key, an optional target and a list of named inputs. The expected
 * texts fix the order of members. outcome, message, value and unit appear even when absent,
 * written as null; the later members appear only when set, and inputs is not written at all. A
 * value that is not finite is written as null.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/answer_object.h"

namespace qor::engine {
namespace {

// Writes the answer's JSON object as compact text, which lets the tests compare member order
// exactly.
std::string written(const SolveAnswer& answer) { return json::write_json(answer_object(answer)); }

TEST(AnswerObject, WritesMembersInOrderAndLeavesOutEmptyOnes) {
    EXPECT_EQ(written(make_answer(status::invalid_input, "unknown capability 'x'")),
              R"({"outcome":"INVALID_INPUT","message":"unknown capability 'x'","value":null,"unit":null})");

    SolveAnswer solved = make_answer(status::solved, "");
    // A 17-significant-digit double must be written back with all its digits unchanged.
    solved.value = -21.036814425244188;
    solved.unit = "";
    solved.solved_for = "npv";
    solved.target = "npv";
    // INFINITY in si is written as null, as the expected ["big",null] shows.
    solved.si = {{"rate", 0.1}, {"big", INFINITY}};
    solved.values = {{"npv", json::JsonValue::number_text("-21.036814425244188"), ""},
                     {"label", json::JsonValue::from_string("reject"), ""}};
    solved.phrase = "net present value";
    solved.assumptions = {"end-of-period flows"};
    solved.name = "Net present value";
    solved.equation = "NPV = sum CF_t / (1 + r)^t";
    solved.inputs = {{"rate", "", 0.1, ""}};  // never written
    EXPECT_EQ(written(solved),
              R"({"outcome":"SOLVED","message":"","value":-21.036814425244188,"unit":"","solved_for":"npv",)"
              R"("si":[["rate",0.1],["big",null]],"values":[["npv",-21.036814425244188,""],["label","reject",""]],)"
              R"("target":"npv","phrase":"net present value","assumptions":["end-of-period flows"],)"
              R"("name":"Net present value","equation":"NPV = sum CF_t / (1 + r)^t"})");

    SolveAnswer small = make_answer(status::solved, "");
    small.value = 1e-6;
    // 1e-6 is written in exponent form rather than as 0.000001.
    EXPECT_EQ(json::write_json(*answer_object(small).find("value")), "1e-6");
    small.value = NAN;
    EXPECT_TRUE(answer_object(small).find("value")->is_null());
}

// Inputs may be an object of names to values or an array of pairs. Numbers keep their kind (0.1 is
// floating, 3 is integer), and a string stays text even when it looks like an array. In pair form,
// a key that is not a string gives an empty key, a pair whose name is not a string gives an empty
// name, and an entry that is not a pair still counts as an input with a null JSON value. A null
// target gives no target.
TEST(SolveRequestReading, ObjectAndPairInputs) {
    const auto object = json::parse_json(R"({"key": "npv", "inputs": {"rate": 0.1, "cash_flows": "[-1, 2]"}, "target": "npv"})");
    const SolveRequest read = read_solve_request(*object);
    EXPECT_EQ(read.key, "npv");
    EXPECT_EQ(read.target, "npv");
    ASSERT_EQ(read.inputs.size(), 2u);
    EXPECT_EQ(read.inputs[0].name, "rate");
    EXPECT_EQ(read.inputs[0].value.kind(), coerce::InputValue::Kind::floating);
    EXPECT_EQ(read.inputs[1].value.as_text(), "[-1, 2]");

    const auto pairs = json::parse_json(R"({"key": 5, "inputs": [["rate", 3], [7, 1], "x"], "target": null})");
    const SolveRequest from_pairs = read_solve_request(*pairs);
    EXPECT_EQ(from_pairs.key, "");
    EXPECT_FALSE(from_pairs.target);
    ASSERT_EQ(from_pairs.inputs.size(), 3u);
    EXPECT_EQ(from_pairs.inputs[0].value.as_integer(), 3);
    EXPECT_EQ(from_pairs.inputs[1].name, "");
    EXPECT_EQ(from_pairs.inputs[2].value.kind(), coerce::InputValue::Kind::json);
    EXPECT_TRUE(from_pairs.inputs[2].value.as_json().is_null());
}

}  // namespace
}  // namespace qor::engine
