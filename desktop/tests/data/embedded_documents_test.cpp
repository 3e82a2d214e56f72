// The documents the build assembles and embeds, read as the desktop reads them. The counts
// are those of the whole model.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/family_index.h"
#include "data/model_descriptor.h"
#include "json/json.h"
#include "lib/model.h"

namespace {

using torvik::data::model_descriptor;
using torvik::data::family_index;

TEST(EmbeddedDescriptor, NamesTheModelAndHoldsARecordPerProcedure) {
    const auto& descriptor = model_descriptor(0);
    EXPECT_EQ(descriptor.id, "valmora");
    EXPECT_EQ(descriptor.dist, "valmora-model-torvik");
    EXPECT_EQ(descriptor.display, "Valmora");
    EXPECT_EQ(descriptor.version, "1.0.3");
    // Every record has its explanation but bs_greeks and per_unit_tax.
    EXPECT_EQ(descriptor.caps.size(), 96u);
    EXPECT_EQ(descriptor.explain.size(), 94u);
    EXPECT_EQ(descriptor.find_explain("bs_greeks"), nullptr);
    EXPECT_EQ(descriptor.find_explain("per_unit_tax"), nullptr);

    // The records whose conditions are shown as their words alone, with no list of trees.
    const std::set<std::string> worded_only{
        "arc_price_elasticity", "beta_regression", "break_even",
        "cobb_douglas_demand", "correlation", "cross_price_elasticity",
        "crossover_rate", "durbin_watson", "fisher_real_rate",
        "global_min_variance", "herfindahl_index", "income_elasticity",
        "information_ratio", "irr", "log_log_elasticity",
        "mean_returns", "ols_simple", "portfolio_return_risk",
        "sharpe_ratio", "sortino_ratio", "treynor_jensen"};
    const auto& pack = valmora::pack_model();
    ASSERT_EQ(pack.procedures.size(), descriptor.caps.size());
    for (const auto& procedure : pack.procedures) {
        SCOPED_TRACE(procedure.key);
        const auto* cap = descriptor.find_cap(procedure.key);
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(cap->name, procedure.name);
        EXPECT_EQ(cap->kind, "procedure");
        EXPECT_FALSE(cap->target.has_value());
        EXPECT_TRUE(cap->math.has_value());
        ASSERT_EQ(cap->outputs.size(), procedure.outputs.size());
        for (std::size_t i = 0; i < cap->outputs.size(); ++i) {
            EXPECT_EQ(cap->outputs[i].symbol, procedure.outputs[i].symbol);
            EXPECT_EQ(cap->outputs[i].unit, "");
        }
        // The conditions are the record's assumptions, and the question its first documented
        // one that states the worked example: bond_ytm's first question prices another bond.
        ASSERT_EQ(cap->conditions.size(), procedure.assumptions.size());
        for (std::size_t i = 0; i < cap->conditions.size(); ++i) {
            EXPECT_EQ(cap->conditions[i], qor::json::JsonValue::from_string(procedure.assumptions[i]));
        }
        EXPECT_EQ(cap->question, procedure.questions.at(procedure.key == "bond_ytm" ? 1 : 0));
        EXPECT_EQ(cap->cond_math.size(), worded_only.contains(procedure.key) ? 0u : cap->conditions.size());
    }
}

// The one record the document fixes in full besides loan_payment.
TEST(EmbeddedDescriptor, HoldsTheNetPresentValueRecordAsWritten) {
    const auto* npv = model_descriptor(0).find_cap("npv");
    ASSERT_NE(npv, nullptr);
    EXPECT_EQ(npv->purpose,
              "NPV of cash flows [CF0, CF1, ..., CFn] (CF0 now, CFt at the end of period t) at a discount rate per period.");
    const std::vector<torvik::data::EquationRun> runs{{"NPV = ∑", 0}, {"t=0", 2},           {"n", 1}, {" (CF", 0},
                                                      {"t", 2},       {")/((1 + r)", 0}, {"t", 1}, {")", 0}};
    EXPECT_EQ(npv->eq, runs);
    ASSERT_EQ(npv->cond_math.size(), 2u);
    EXPECT_EQ(qor::json::write_json(*npv->cond_math[0]),
              R"(["g",[["o","−"],["n","1"],["o","<"],["i","rate"],["o","<"],["n","1"]]])");
    EXPECT_FALSE(npv->cond_math[1].has_value());
    ASSERT_NE(npv->example_value("cash_flows"), nullptr);
    EXPECT_EQ(npv->example_value("cash_flows")->value, "-1000, 300, 400, 500");
    EXPECT_EQ(npv->example_value("rate")->value, "0.1");

    const auto* templates = model_descriptor(0).find_explain("npv");
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->short_text,
              "The net present value is {out:npv}, calculated from cash flows and a discount rate of {in:rate}.");
    ASSERT_TRUE(templates->standard.has_value());
    EXPECT_TRUE(templates->standard->starts_with("This calculation determines the net present value"));
}

TEST(EmbeddedFamilyIndex, KeepsThisModelWithItsTopicsInOrder) {
    const auto& models = family_index();
    ASSERT_EQ(models.size(), 1u);
    const auto& model = models.front();
    EXPECT_EQ(model.id, "valmora");
    EXPECT_EQ(model.display, "Valmora");
    EXPECT_EQ(model.field, "Valmora Studies");
    EXPECT_EQ(model.version, "1.0.3");
    EXPECT_EQ(model.summary,
              "Time value of money, loans and annuities, capital budgeting, bonds, stocks, options, portfolio theory, "
              "risk measures, econometrics, actuarial mathematics, microeconomics and macroeconomics.");

    const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
        {"Actuarial mathematics",
         {"endowment_insurance", "life_expectancy", "net_premium_whole_life", "survival_probability",
          "temporary_annuity_due", "term_insurance", "life_annuity_due", "whole_life_insurance"}},
        {"Bonds",
         {"bond_price_change", "bond_price", "bond_convexity", "forward_rate", "bond_duration", "zero_coupon_bond",
          "bond_ytm"}},
        {"Capital budgeting",
         {"discounted_payback", "equivalent_annual_annuity", "irr", "mirr", "npv", "crossover_rate", "payback_period",
          "profitability_index"}},
        {"Econometrics", {"log_log_elasticity", "correlation", "durbin_watson", "multiple_regression", "ols_simple"}},
        {"Loans and annuities",
         {"loan_cumulative_interest", "loan_payment_split", "loan_payment", "number_of_periods", "loan_balance"}},
        {"Macroeconomics",
         {"inflation_adjustment", "spending_multiplier", "price_indices", "money_multiplier", "gdp_deflator",
          "fisher_real_rate", "solow_steady_state"}},
        {"Microeconomics",
         {"break_even", "cournot", "cross_price_elasticity", "gini_coefficient", "herfindahl_index",
          "income_elasticity", "market_equilibrium", "monopoly", "per_unit_tax", "point_elasticity",
          "arc_price_elasticity", "stackelberg", "cobb_douglas_demand"}},
        {"Portfolio theory",
         {"mean_returns", "beta_regression", "scenario_return", "global_min_variance", "information_ratio",
          "min_variance_two_asset", "portfolio_return_risk", "sharpe_ratio", "sortino_ratio", "tangency_portfolio",
          "treynor_jensen", "two_asset_portfolio"}},
        {"Risk measures", {"historical_var", "max_drawdown", "parametric_var", "portfolio_var"}},
        {"Stocks", {"capm", "gordon_growth", "gordon_implied_return", "two_stage_ddm", "wacc"}},
        {"Stocks and options",
         {"binomial_option", "bs_greeks", "black_scholes", "forward_price", "forward_price_dividends",
          "implied_volatility", "put_call_parity"}},
        {"Time value of money",
         {"cagr", "compound_interest", "continuous_compounding", "doubling_time", "effective_annual_rate",
          "future_value_annuity", "annuity_rate", "nominal_rate", "growing_annuity", "growing_perpetuity", "perpetuity",
          "present_value", "present_value_annuity", "simple_interest", "sinking_fund"}},
    };
    ASSERT_EQ(model.topics.size(), expected.size());
    const auto& descriptor = model_descriptor(0);
    for (std::size_t t = 0; t < expected.size(); ++t) {
        const auto& topic = model.topics[t];
        EXPECT_EQ(topic.name, expected[t].first);
        ASSERT_EQ(topic.caps.size(), expected[t].second.size()) << topic.name;
        for (std::size_t c = 0; c < topic.caps.size(); ++c) {
            const auto& cap = topic.caps[c];
            EXPECT_EQ(cap.key, expected[t].second[c]);
            EXPECT_EQ(cap.kind, "procedure");
            const auto* record = descriptor.find_cap(cap.key);
            ASSERT_NE(record, nullptr) << cap.key;
            EXPECT_EQ(cap.title, record->name);
        }
    }
}

}  // namespace
