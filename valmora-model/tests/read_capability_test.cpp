#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ask/read_capability.h"
#include "ask/search_index.h"
#include "ask/tokens.h"
#include "ask/value_readers.h"
#include "json/json.h"
#include "lib/model.h"

// Questions read against the model's own procedures: the values a question states land on
// the inputs they name, and the signs that a question means something else become doubts.

namespace valmora {
namespace {

using qor::ask::Reading;
using Strings = std::vector<std::string>;

Reading read(std::string_view key, std::string_view question) {
    const qor::pack::ModelPack& pack = pack_model();
    const std::shared_ptr<const qor::ask::SearchIndex> index = qor::ask::search_index(pack);
    const qor::pack::Procedure* procedure = qor::pack::find_capability(pack.procedures, key);
    if (procedure == nullptr) {
        ADD_FAILURE() << "no procedure " << key;
        return {};
    }
    return qor::ask::read_capability(*index, pack, *procedure, qor::ask::tokenize_question(question));
}

// The bindings as "symbol=json", in order.
Strings bindings_of(const Reading& reading) {
    Strings out;
    for (const auto& entry : reading.bindings) {
        out.push_back(entry.name + "=" + qor::json::write_json(qor::ask::input_value_to_json(entry.value)));
    }
    return out;
}

TEST(ReadCapability, DocumentedNpvQuestionIsComplete) {
    const Reading reading =
        read("npv", "Find the net present value with rate = 10%, cash flows = [-1000, 300, 400, 500].");
    EXPECT_EQ(reading.key, "npv");
    EXPECT_EQ(reading.procedure, qor::pack::find_capability(pack_model().procedures, "npv"));
    EXPECT_TRUE(reading.complete()) << qor::ask::reading_line(reading);
    EXPECT_TRUE(reading.needs.empty());
    EXPECT_TRUE(reading.doubt.empty());
    EXPECT_EQ(reading.unread, 0u);
    ASSERT_EQ(reading.bindings.size(), 2u);
    EXPECT_EQ(reading.bindings[0].name, "rate");
    ASSERT_EQ(reading.bindings[0].value.kind(), qor::coerce::InputValue::Kind::floating);
    EXPECT_EQ(reading.bindings[0].value.as_float(), 0.1);
    EXPECT_EQ(reading.bindings[1].name, "cash_flows");
    ASSERT_EQ(reading.bindings[1].value.kind(), qor::coerce::InputValue::Kind::json);
    EXPECT_EQ(qor::json::write_json(reading.bindings[1].value.as_json()), "[-1000,300,400,500]");
    EXPECT_EQ(reading.target, "npv");
    // net and present shared with the target's words, plus the primary output's 1.5.
    EXPECT_EQ(reading.base_score, 3.5f);
    EXPECT_EQ(reading.score, 0.0f);
}

struct Case {
    std::string_view key;
    std::string_view question;
    Strings bindings;
    Strings needs;
    std::uint64_t unread = 0;
    Strings doubts;
};

// The question read for the case's capability: its bindings, what it still needs, how much
// is unread and its doubts.
void expect_reading(const Case& c) {
    const Reading reading = read(c.key, c.question);
    EXPECT_EQ(bindings_of(reading), c.bindings) << c.question;
    EXPECT_EQ(reading.needs, c.needs) << c.question;
    EXPECT_EQ(reading.unread, c.unread) << c.question;
    EXPECT_EQ(reading.doubt, c.doubts) << c.question;
}

// Stated values onto the inputs: explicit values, bare and bracketed lists, numbers placed by
// the words around them, and the doubts of values that cannot be read as written.
TEST(ReadCapability, StatedValuesOnModelProcedures) {
    const Case cases[] = {
        {"npv", "Find the net present value with rate = 10%, cash flows -1000, 300, 400 and 500.",
         {"rate=0.1", "cash_flows=[-1000,300,400,500]"}, {}, 0, {}},
        // A number placed by the words before it; "%" divides it by 100.
        {"npv", "Find the net present value at a discount rate of 10%, cash flows -1000, 300, 400 and 500.",
         {"rate=0.1", "cash_flows=[-1000,300,400,500]"}, {}, 0, {}},
        {"npv", "Find the net present value with rate = 5% and rate = 6%, cash flows = [-1000, 300, 400, 500].",
         {"rate=0.06", "cash_flows=[-1000,300,400,500]"}, {}, 0, {"rate is given twice"}},
        {"npv", "Find the net present value with rate = 2 day, cash flows = [1, 2, 3].",
         {"cash_flows=[1,2,3]"}, {"rate"}, 1, {"rate is a pure number, but a unit is written after it"}},
        {"npv", "Find the net present value with rate: 0.05, cash_flows = [-1000, 300, 400].",
         {"rate=0.05", "cash_flows=[-1000,300,400]"}, {}, 0, {}},
        // A number is no value of a list input; it stays a free number that nothing takes.
        {"npv", "Find the net present value with cash_flows = 5, rate = 10%.", {"rate=0.1"}, {"cash_flows"}, 1, {}},
        // A list of lists fits no vector input.
        {"npv", "Find the net present value with rate = 10%, cash flows = [[1, 2], [3, 4]].", {"rate=0.1"},
         {"cash_flows"}, 1, {}},
        {"npv", "Find the net present value with rate = 10%, cash flows = [a, b].", {"rate=0.1"}, {"cash_flows"}, 0,
         {"a list that is not a list of numbers"}},
        {"npv", "Find the net present value with rate = 10%, cash flows (1, 2) and (3, 4).",
         {"rate=0.1", "cash_flows=[1,2]"}, {}, 1,
         {"points written as pairs are read only by a documented form",
          "points written as pairs are read only by a documented form",
          "which list is which is not clear from the words before them"}},
        // "and" ends a run; a comma after the number that follows shows two short runs.
        {"npv", "Find the net present value with rate = 10%, cash flows 1, 2 and 3, 4.", {"rate=0.1"},
         {"cash_flows"}, 4, {}},
        // A value for another capability's input is counted as unread here.
        {"npv", "Find the net present value with rate = 10%, principal = 3, cash flows = [1, 2, 3].",
         {"rate=0.1", "cash_flows=[1,2,3]"}, {}, 1,
         {"the question asks about 'principal', which this capability does not mention"}},
        // An exponent is no stated value.
        {"npv", "Find the net present value with rate = 10%, cash flows = [1, 2, 3], 2^10.",
         {"rate=0.1", "cash_flows=[1,2,3]"}, {}, 1, {}},
        // An integer input gets a Float when stated after "=", an Int when placed by its words.
        {"effective_annual_rate", "Find the effective annual rate with rate = 6%, periods_per_year = 12.",
         {"rate=0.06", "periods_per_year=12.0"}, {}, 0, {}},
        {"effective_annual_rate",
         "What is the effective annual rate for a nominal annual rate of 6% with 12 compounding periods per year?",
         {"rate=0.06", "periods_per_year=12"}, {}, 0, {}},
        // A whole number beyond the integer range is saturated.
        {"effective_annual_rate",
         "What is the effective annual rate for a nominal annual rate of 6% with 1e30 compounding periods per year?",
         {"rate=0.06", "periods_per_year=9223372036854775807"}, {}, 0, {}},
        {"present_value_annuity",
         "What is the present value of an annuity with payment = 100, rate = 5%, periods = 10, timing = due.",
         {"payment=100.0", "rate=0.05", "periods=10.0", "timing=\"due\""}, {}, 0, {}},
        // The choice is still found by its words after the explicit value was refused.
        {"present_value_annuity",
         "What is the present value of an annuity with payment = 100, rate = 5%, periods = 10, timing = due date",
         {"payment=100.0", "rate=0.05", "periods=10.0", "timing=\"due\""}, {}, 0,
         {"timing is written as an expression this reader does not read",
          "the question asks about 'date', which this capability does not mention"}},
        {"present_value_annuity",
         "What is the present value of an annuity with payment = 100, rate = 5%, periods = 10, due or ordinary?",
         {"payment=100.0", "rate=0.05", "periods=10.0"}, {}, 0, {"several values of timing are written"}},
    };
    for (const Case& c : cases) expect_reading(c);
}

// The checks after the values are placed, in the order they run.
TEST(ReadCapability, ChecksOnModelProcedures) {
    const Case cases[] = {
        // An acronym the model knows from another capability, then a sibling that shares the
        // inputs (one list of at least two numbers) and whose name the question does not rule
        // out, the first such in key order.
        {"irr", "What is the NPV of cash flows [-100, 50, 60]?", {"cash_flows=[-100,50,60]"}, {}, 0,
         {"the question does not name a result this capability gives",
          "the question asks about 'npv', which this capability does not mention",
          "the question does not say 'internal', which tells this capability from Gini coefficient",
          "the asked 'npv' is not a word of this capability"}},
        // An operator sign in the asked clause, whatever the capability.
        {"npv", "What is the rate / cash flows with rate = 10%, cash flows = [1, 2, 3]?",
         {"rate=0.1", "cash_flows=[1,2,3]"}, {}, 0,
         {"the question does not name a result this capability gives",
          "the question asks about '/', which this capability does not mention",
          "the question does not say 'net', which tells this capability from Discounted payback period",
          "the asked 'rate' is not a word of this capability"}},
        {"npv", "What is the pv with rate = 10%, cash flows = [1, 2, 3]?", {"rate=0.1", "cash_flows=[1,2,3]"}, {},
         0,
         {"the question does not name a result this capability gives",
          "the question asks about 'pv', which this capability does not mention",
          "the question does not say 'net', which tells this capability from Discounted payback period",
          "the asked quantity is written as the symbol 'pv'"}},
        // No question verb and an opening word: no asked quantity at all.
        {"npv", "Given rate = 10% and cash flows [1, 2, 3]", {"rate=0.1", "cash_flows=[1,2,3]"}, {}, 0,
         {"the question does not name a result this capability gives",
          "the question does not say 'net', which tells this capability from Discounted payback period",
          "the question does not say which quantity it asks for"}},
        // A telling word of an optional input that was not read.
        {"loan_payment",
         "Find the loan payment on 200000 borrowed at an annual interest rate of 6% over a term of 30 years, paid "
         "monthly.",
         {"principal=200000.0", "annual_rate=0.06", "years=30.0"}, {}, 0,
         {"the question mentions 'payment' of the optional input payments_per_year, which is not read",
          "the question does not name a result this capability gives",
          "the question does not say 'amortizing', which tells this capability from Number of payments to repay a "
          "loan"}},
        // The asked words name an input rather than the result.
        {"present_value_annuity",
         "What is the present value of an annuity due with payment = 100, rate = 5%, periods = 10?",
         {"payment=100.0", "rate=0.05", "periods=10.0", "timing=\"due\""}, {}, 0,
         {"the asked quantity is the input timing"}},
        // The name tells the annuity from the single sum only by a word the question lacks.
        {"present_value_annuity", "What is the present value with payment = 100, rate = 5%, periods = 10?",
         {"payment=100.0", "rate=0.05", "periods=10.0"}, {}, 0,
         {"the question does not say 'annuity', which tells this capability from Present value of a growing "
          "perpetuity"}},
    };
    for (const Case& c : cases) expect_reading(c);
}

TEST(ReadCapability, EmptyQuestionNeedsEveryRequiredInput) {
    const Reading reading = read("loan_payment", "");
    EXPECT_TRUE(reading.bindings.empty());
    EXPECT_EQ(reading.needs, (Strings{"principal", "annual_rate", "years"}));
    EXPECT_EQ(reading.unread, 0u);
    EXPECT_FALSE(reading.target);
    EXPECT_EQ(reading.base_score, 0.0f);
}

}  // namespace
}  // namespace valmora
