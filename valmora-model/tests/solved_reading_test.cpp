/*
 * Checks one complete reading from end to end. A Reading is bound to the pack's npv procedure with
 * a float rate and a JSON list of cash flows, then turned into a JSON object by
 * solved_answer_object. The test checks that object's member order, its echoed request, its
 * outcome and message, and the nested answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/outcome_object.h"
#include "ask/readings.h"
#include "json/json.h"
#include "lib/model.h"

namespace valmora {
namespace {

using qor::ask::Reading;
using qor::json::JsonValue;
using qor::coerce::InputValue;

// A complete reading of the net present value goes through the real solve and comes back
// in the reading form with the whole answer under "answer".
TEST(ValmoraSolvedReading, NetPresentValueOfFourCashFlows) {
    Reading npv;
    npv.key = "npv";
    npv.procedure = qor::pack::find_capability(pack_model().procedures, "npv");
    npv.bindings.push_back({"rate", InputValue::floating(0.1)});
    // The cash flows are bound as parsed JSON rather than as numbers, and they come back in the
    // echoed request as the same list.
    npv.bindings.push_back({"cash_flows", InputValue::json(*qor::json::parse_json("[-1000, 300, 400, 500]"))});
    npv.target = "npv";
    const JsonValue object = qor::ask::solved_answer_object(pack_model(), npv, qor::ask::reader_of_documented, {});

    // Gathering the keys in iteration order makes the comparison below check their order as well
    // as which keys are present.
    std::vector<std::string> keys;
    for (const auto& member : object.members()) keys.push_back(member.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request", "reading",
                                              "outcome", "message", "answer"}));
    // The reading's own target is set, yet the echoed request is expected to show "target" as
    // null.
    EXPECT_EQ(qor::json::write_json(*object.find("request")),
              R"({"key":"npv","inputs":{"rate":0.1,"cash_flows":[-1000,300,400,500]},"target":null})");
    EXPECT_EQ(object.find("outcome")->as_string(), "SOLVED");
    EXPECT_EQ(object.find("message")->as_string(), "Net present value.");
    const JsonValue* answer = object.find("answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->find("outcome")->as_string(), "SOLVED");
    // This is -1000 + 300/1.1 + 400/1.21 + 500/1.331 = -1000 + 272.727… + 330.578… + 375.657… ≈
    // -21.0368. The test compares the number text so that every digit is pinned.
    EXPECT_EQ(answer->find("value")->number_text(), "-21.036814425244188");
    EXPECT_NE(answer->find("si"), nullptr);
    EXPECT_NE(answer->find("values"), nullptr);
}

}  // namespace
}  // namespace valmora
