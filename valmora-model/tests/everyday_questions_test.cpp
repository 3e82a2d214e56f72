/*
 * Checks that questions worded as people write them are each read by a capability reader and
 * solved with the expected procedure, inputs and value. A table pairs each question with its
 * procedure key, the compact JSON of the inputs it should yield and an optional expected value.
 * The single test runs every row through read_question against the model pack, writes the outcome
 * to JSON, and compares the outcome, capability, reading, inputs and answer in turn. text_at pulls
 * string members so that a missing or non-string field compares as an empty string instead of
 * dereferencing null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "ask/read_question.h"
#include "json/json.h"
#include "lib/model.h"

// Questions that state every input but are worded as people write them rather than as the
// documented questions are: a heading before a colon ("Net present value: rate 10%, ..."),
// the result named right before a stated input ("the doubling time when the rate is 6%"),
// and openers that only ask ("how much", "how many"). Each is read by the capability
// readers (no documented question matches it) and solved.

namespace valmora {
namespace {

using qor::json::JsonValue;

// One table row: the question as written and what reading it must produce. Every member is a
// literal type, so the whole table can be constexpr.
struct EverydayQuestion {
    std::string_view question;
    // The outcome's "capability" must equal this key exactly, so a wording read as some other
    // procedure fails here.
    std::string_view key;
    // This is compared as exact text, so number formatting counts. Counts such as periods_per_year
    // and payments_made appear as 12 and 60, while other numbers carry a fraction part, as in 3.0.
    std::string_view inputs;     // the inputs read, as compact JSON in the procedure's order
    // This is checked with a relative tolerance of one part in 1e9. An empty optional skips only
    // the answer check, not the outcome, capability, reading or inputs checks.
    std::optional<double> value;  // the answer's value, worked out by hand where that is easy
};

// Rows are grouped by subject, with several wordings per procedure that must all land on the same
// key, inputs and value. Percentages in a question appear as decimals in its inputs, so 5% becomes
// 0.05. For example, principal 1000 at 5% for 3 years gives 1000 x 0.05 x 3 = 150, and a
// perpetuity paying 100 at 5% gives 100 / 0.05 = 2000.
constexpr EverydayQuestion everyday_questions[] = {
    // Interest.
    {"Simple interest earned: principal 1000, rate 5%, 3 years", "simple_interest",
     R"({"principal":1000.0,"rate":0.05,"years":3.0})", 150.0},
    {"Simple interest earned: amount invested 2500, annual simple interest rate 4%, time 0.5 years",
     "simple_interest", R"({"principal":2500.0,"rate":0.04,"years":0.5})", 50.0},
    {"How much simple interest is earned: principal 1000, rate 5%, 3 years?", "simple_interest",
     R"({"principal":1000.0,"rate":0.05,"years":3.0})", 150.0},
    {"Effective annual rate: nominal rate 6%, 12 periods per year", "effective_annual_rate",
     R"({"rate":0.06,"periods_per_year":12})", 0.06167781186449828},  // 1.005^12 - 1
    {"What is the effective annual rate when the nominal rate is 6% and there are 12 compounding periods per year?",
     "effective_annual_rate", R"({"rate":0.06,"periods_per_year":12})", 0.06167781186449828},
    {"How much is the effective annual rate when the nominal rate is 6% with 12 compounding periods per year?",
     "effective_annual_rate", R"({"rate":0.06,"periods_per_year":12})", 0.06167781186449828},
    {"Nominal annual rate: effective rate 8%, 12 periods per year", "nominal_rate",
     R"({"effective_rate":0.08,"periods_per_year":12})", 0.07720836132004116},  // 12 (1.08^(1/12) - 1)
    {"What is the nominal annual rate when the effective rate is 8% and there are 12 compounding periods per year?",
     "nominal_rate", R"({"effective_rate":0.08,"periods_per_year":12})", 0.07720836132004116},
    {"Future amount with continuous compounding: principal 1000, rate 5%, time 10 years", "continuous_compounding",
     R"({"principal":1000.0,"rate":0.05,"years":10.0})", 1648.7212707001281},  // 1000 e^0.5
    {"How much is the future amount with continuous compounding when the principal is 1000, the rate is 5% and the "
     "time is 10 years?",
     "continuous_compounding", R"({"principal":1000.0,"rate":0.05,"years":10.0})", 1648.7212707001281},

    // Annuities and perpetuities.
    {"Present value of a perpetuity: payment per period 100, discount rate 5%", "perpetuity",
     R"({"payment":100.0,"rate":0.05})", 2000.0},
    {"What is the present value of a perpetuity when the payment is 100 and the rate is 5%?", "perpetuity",
     R"({"payment":100.0,"rate":0.05})", 2000.0},
    {"How much is the present value of a perpetuity with a payment of 100 per period at a discount rate of 5%?",
     "perpetuity", R"({"payment":100.0,"rate":0.05})", 2000.0},
    {"What is the present value today of a growing perpetuity when the first payment is 100, the discount rate is 8% "
     "and the growth rate is 3%?",
     "growing_perpetuity", R"({"first_payment":100.0,"rate":0.08,"growth":0.03})", 2000.0},  // 100 / 0.05
    {"Present value today of a growing annuity: first payment 1000, discount rate 8%, growth rate 3%, periods = 10",
     "growing_annuity", R"({"first_payment":1000.0,"rate":0.08,"growth":0.03,"periods":10.0})",
     7550.133691149122},  // 1000 / 0.05 x (1 - (1.03 / 1.08)^10)
    {"What is the present value of an annuity when payment = 100, rate = 5% and periods = 10?",
     "present_value_annuity", R"({"payment":100.0,"rate":0.05,"periods":10.0})", 772.1734929184818},
    {"How much is the present value of an annuity when payment = 100, rate = 5% and periods = 10?",
     "present_value_annuity", R"({"payment":100.0,"rate":0.05,"periods":10.0})", 772.1734929184818},
    {"Accumulated future value of an annuity: payment = 100, rate = 5%, periods = 10", "future_value_annuity",
     R"({"payment":100.0,"rate":0.05,"periods":10.0})", 1257.789253554884},  // 100 (1.05^10 - 1) / 0.05
    {"What is the interest rate of an annuity when present value = 1000, payment = 263.80 and periods = 4?",
     "annuity_rate", R"({"present_value":1000.0,"payment":263.8,"periods":4.0})",
     0.021844019077516},  // the rate at which four payments of 263.80 are worth 1000
    {"Sinking fund payment: target amount 10000, interest rate 4%, number of payments 5", "sinking_fund",
     R"({"future_value":10000.0,"rate":0.04,"periods":5.0})", 1846.2711349303381},  // 400 / (1.04^5 - 1)
    {"How much is the sinking fund payment: target amount 10000, interest rate 4%, number of payments 5?",
     "sinking_fund", R"({"future_value":10000.0,"rate":0.04,"periods":5.0})", 1846.2711349303381},

    // Loans. The balance's meaning reads "balance owed after k payments": a word more there
    // would be a word of the result that the first two questions do not say. The rate's
    // meaning also speaks of the payment frequency, so a count of payments competes for it:
    // the rate is named as its meaning names it, "nominal annual interest rate".
    {"Remaining balance owed after 60 payments made on a loan: principal 200000, nominal annual interest rate 6%, "
     "term 30 years, 12 monthly payments per year",
     "loan_balance",
     R"({"principal":200000.0,"annual_rate":0.06,"years":30.0,"payments_made":60,"payments_per_year":12})",
     186108.7136456388},  // 200000 x 1.005^60 less the payments' 60-month value
    {"How much is the balance owed after 60 payments made on a loan: principal 200000, nominal annual interest rate "
     "6%, term 30 years, 12 monthly payments per year?",
     "loan_balance",
     R"({"principal":200000.0,"annual_rate":0.06,"years":30.0,"payments_made":60,"payments_per_year":12})",
     186108.7136456388},
    {"Level monthly payment on an amortizing loan: principal 200000, annual interest rate 6%, term 30 years, 12 "
     "monthly payments per year",
     "loan_payment", R"({"principal":200000.0,"annual_rate":0.06,"years":30.0,"payments_per_year":12})",
     1199.1010503055138},  // 1000 / (1 - 1.005^-360)
    {"Cumulative interest: principal 200000, nominal annual interest rate 6%, term 30 years, 24 payments counted, 12 "
     "monthly payments per year",
     "loan_cumulative_interest",
     R"({"principal":200000.0,"annual_rate":0.06,"years":30.0,"payments_made":24,"payments_per_year":12})",
     23714.89620751093},  // 24 payments less the principal they repaid
    {"Number of periods to repay a loan: amount borrowed 10000, payment per period 500, interest rate 1%",
     "number_of_periods", R"({"present_value":10000.0,"payment":500.0,"rate":0.01})", 22.425741878036437},
    {"What is the number of periods to repay a loan when the present value is 10000, the payment is 500 and the "
     "rate is 1%?",
     "number_of_periods", R"({"present_value":10000.0,"payment":500.0,"rate":0.01})", 22.425741878036437},
    {"How many periods to repay a loan: present value 10000, payment 500, rate 1%?", "number_of_periods",
     R"({"present_value":10000.0,"payment":500.0,"rate":0.01})", 22.425741878036437},

    // Growth.
    {"Compound annual growth rate: begin value 1000, end value 2000, 5 years", "cagr",
     R"({"begin_value":1000.0,"end_value":2000.0,"years":5.0})", 0.1486983549970351},  // 2^(1/5) - 1
    {"What is the compound annual growth rate when the begin value is 1000, the end value is 2000 and years is 5?",
     "cagr", R"({"begin_value":1000.0,"end_value":2000.0,"years":5.0})", 0.1486983549970351},
    {"How much is the compound annual growth rate when the begin value is 1000, the end value is 2000 and years is "
     "5?",
     "cagr", R"({"begin_value":1000.0,"end_value":2000.0,"years":5.0})", 0.1486983549970351},
    {"Doubling time: rate 6%", "doubling_time", R"({"rate":0.06})", 11.895661045941875},  // ln 2 / ln 1.06
    {"Doubling time in periods: growth rate 6% per period", "doubling_time", R"({"rate":0.06})",
     11.895661045941875},
    {"What is the doubling time when the rate is 6%?", "doubling_time", R"({"rate":0.06})", 11.895661045941875},
    {"How much is the doubling time when the rate is 6%?", "doubling_time", R"({"rate":0.06})", 11.895661045941875},

    // Capital budgeting.
    {"Net present value: rate 10%, cash flows -1000, 300, 400, 500", "npv",
     R"({"rate":0.1,"cash_flows":[-1000,300,400,500]})", -21.036814425244188},
    {"What is the net present value when the rate is 10% and the cash flows are -1000, 300, 400 and 500?", "npv",
     R"({"rate":0.1,"cash_flows":[-1000,300,400,500]})", -21.036814425244188},
    {"How much is the net present value at a discount rate of 10% of cash flows -1000, 300, 400 and 500?", "npv",
     R"({"rate":0.1,"cash_flows":[-1000,300,400,500]})", -21.036814425244188},
    {"Internal rate of return: cash flows -1000, 300, 400, 500", "irr", R"({"cash_flows":[-1000,300,400,500]})",
     0.08896339469335},  // the rate that makes the NPV 0
    {"What is the internal rate of return when the cash flows are -1000, 300, 400 and 500?", "irr",
     R"({"cash_flows":[-1000,300,400,500]})", 0.08896339469335},
    {"How much is the internal rate of return of cash flows -1000, 300, 400 and 500?", "irr",
     R"({"cash_flows":[-1000,300,400,500]})", 0.08896339469335},
    {"Profitability index: rate 10%, cash flows [-1000, 300, 400, 500]", "profitability_index",
     R"({"rate":0.1,"cash_flows":[-1000,300,400,500]})", 0.9789631855747557},  // 978.96 / 1000
    {"What is the profitability index when the discount rate is 10% and the cash flows are [-1000, 300, 400, 500]?",
     "profitability_index", R"({"rate":0.1,"cash_flows":[-1000,300,400,500]})", 0.9789631855747557},
    {"How much is the profitability index at a discount rate of 10% of cash flows [-1000, 300, 400, 500]?",
     "profitability_index", R"({"rate":0.1,"cash_flows":[-1000,300,400,500]})", 0.9789631855747557},
    {"Payback period: cash flows [-1000, 300, 400, 500]", "payback_period", R"({"cash_flows":[-1000,300,400,500]})",
     2.6},  // 300 + 400 leave 300 of the 500 in year 3
    {"How many periods is the payback period of cash flows [-1000, 300, 400, 500]?", "payback_period",
     R"({"cash_flows":[-1000,300,400,500]})", 2.6},
    {"Discounted payback period: rate 10%, cash flows [-1000, 300, 400, 500, 200]", "discounted_payback",
     R"({"rate":0.1,"cash_flows":[-1000,300,400,500,200]})", 3.154},  // 21.04 left of 136.60 in year 4
    {"How much is the discounted payback period when the rate is 10% and the cash flows are [-1000, 300, 400, 500, "
     "200]?",
     "discounted_payback", R"({"rate":0.1,"cash_flows":[-1000,300,400,500,200]})", 3.154},

    // Project comparison.
    {"Equivalent annual annuity from the NPV: rate 10%, cash flows [-1000, 300, 400, 500]",
     "equivalent_annual_annuity", R"({"rate":0.1,"cash_flows":[-1000,300,400,500]})",
     -8.459214501510571},  // the NPV spread as an annuity over 3 years at 10%
    {"How much is the equivalent annual annuity of the NPV at a discount rate of 10% for cash flows [-1000, 300, 400, "
     "500]?",
     "equivalent_annual_annuity", R"({"rate":0.1,"cash_flows":[-1000,300,400,500]})", -8.459214501510571},
    {"Modified internal rate of return: cash flows [-1000, 300, 400, 500], finance rate 10%, reinvestment rate 12%",
     "mirr", R"({"cash_flows":[-1000,300,400,500],"finance_rate":0.1,"reinvest_rate":0.12})",
     0.09815669244631553},  // (300 x 1.12^2 + 400 x 1.12 + 500) / 1000, cube root, less 1
    {"How much is the modified internal rate of return: cash flows [-1000, 300, 400, 500], finance rate 10%, "
     "reinvestment rate 12%?",
     "mirr", R"({"cash_flows":[-1000,300,400,500],"finance_rate":0.1,"reinvest_rate":0.12})", 0.09815669244631553},
};

// Returns the member's string, or an empty string when the key is absent or holds a non-string. A
// malformed outcome then fails the comparison it feeds instead of dereferencing null.
std::string text_at(const JsonValue& object, std::string_view key) {
    const JsonValue* member = object.find(key);
    return member && member->is_string() ? std::string(member->as_string()) : std::string();
}

// Rows are checked in order. EXPECT failures let later rows still run, so one run reports every
// wrongly read question.
TEST(EverydayQuestions, FullyStatedQuestionsAreReadAndSolved) {
    for (const EverydayQuestion& c : everyday_questions) {
        // pack_model() supplies the model data the readers work against; the returned outcome is a
        // JSON object whose fields are checked below.
        const JsonValue outcome = qor::ask::read_question(pack_model(), c.question);
        // The outcome is written once so that failure messages can show all of it beside the
        // question.
        const std::string written = qor::json::write_json(outcome);
        // The whole written outcome follows the question, so a non-SOLVED result shows exactly
        // what the reader produced.
        EXPECT_EQ(text_at(outcome, "outcome"), "SOLVED") << c.question << "\n  " << written;
        EXPECT_EQ(text_at(outcome, "capability"), c.key) << c.question;
        // This pins that the capability readers, not a documented question, produced the reading.
        EXPECT_EQ(text_at(outcome, "reading"), "reader") << c.question;
        // Missing inputs become an empty string, which equals no row's inputs, so the row fails
        // rather than crashing. The comparison is on written text, so both member order and number
        // formatting must match.
        const JsonValue* inputs = outcome.find("inputs");
        EXPECT_EQ(inputs ? qor::json::write_json(*inputs) : std::string(), c.inputs) << c.question;
        // Rows without an expected value stop here, after the structural checks.
        if (!c.value) continue;
        // The value sits under answer.value. Each step is null-checked so that a missing answer
        // object reaches the ASSERT below instead of a null dereference.
        const JsonValue* answer = outcome.find("answer");
        const JsonValue* value = answer ? answer->find("value") : nullptr;
        // ASSERT ends the whole test at the first row that lacks a numeric answer value, leaving
        // later rows unchecked. The written outcome is printed to show what came back instead.
        ASSERT_TRUE(value && value->is_number()) << c.question << "\n  " << written;
        // The number's own text is parsed with stod, and the tolerance scales with the expected
        // value: for 150 it is 1.5e-7, and for 0.06167781186449828 about 6.2e-11. An expected
        // value of zero would demand an exact match.
        EXPECT_NEAR(std::stod(std::string(value->number_text())), *c.value, 1e-9 * std::abs(*c.value)) << c.question;
    }
}

}  // namespace
}  // namespace valmora
