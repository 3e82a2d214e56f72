#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lib/load_pack.h"

namespace valmora {
namespace {

using qor::pack::ModelPack;

const ModelPack& embedded_pack() {
    static const ModelPack pack = [] {
        auto loaded = load_pack();
        if (!loaded) ADD_FAILURE() << loaded.error();
        return loaded ? std::move(*loaded) : ModelPack{};
    }();
    return pack;
}

// Pins the whole model: its 96 procedures with their 335 inputs and 267 outputs, and its 212
// documented questions.
TEST(ValmoraLoadPack, ReadsTheEmbeddedDocument) {
    ASSERT_TRUE(load_pack()) << load_pack().error();
    const ModelPack& pack = embedded_pack();
    EXPECT_EQ(pack.model, "valmora");
    EXPECT_EQ(pack.distribution, "valmora-model-torvik");
    EXPECT_EQ(pack.version, "1.0.3");
    // All 96 procedures, in key order.
    std::vector<std::string> keys;
    for (const auto& procedure : pack.procedures) keys.push_back(procedure.key);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "annuity_rate", "arc_price_elasticity", "beta_regression", "binomial_option",
                        "black_scholes", "bond_convexity", "bond_duration", "bond_price", "bond_price_change",
                        "bond_ytm", "break_even", "bs_greeks", "cagr", "capm", "cobb_douglas_demand",
                        "compound_interest", "continuous_compounding", "correlation", "cournot",
                        "cross_price_elasticity", "crossover_rate", "discounted_payback", "doubling_time",
                        "durbin_watson", "effective_annual_rate", "endowment_insurance", "equivalent_annual_annuity",
                        "fisher_real_rate", "forward_price", "forward_price_dividends", "forward_rate",
                        "future_value_annuity", "gdp_deflator", "gini_coefficient", "global_min_variance",
                        "gordon_growth", "gordon_implied_return", "growing_annuity", "growing_perpetuity",
                        "herfindahl_index", "historical_var", "implied_volatility", "income_elasticity",
                        "inflation_adjustment", "information_ratio", "irr", "life_annuity_due", "life_expectancy",
                        "loan_balance", "loan_cumulative_interest", "loan_payment", "loan_payment_split",
                        "log_log_elasticity", "market_equilibrium", "max_drawdown", "mean_returns",
                        "min_variance_two_asset", "mirr", "money_multiplier", "monopoly", "multiple_regression",
                        "net_premium_whole_life", "nominal_rate", "npv", "number_of_periods", "ols_simple",
                        "parametric_var", "payback_period", "per_unit_tax", "perpetuity", "point_elasticity",
                        "portfolio_return_risk", "portfolio_var", "present_value", "present_value_annuity",
                        "price_indices", "profitability_index", "put_call_parity", "scenario_return", "sharpe_ratio",
                        "simple_interest", "sinking_fund", "solow_steady_state", "sortino_ratio",
                        "spending_multiplier", "stackelberg", "survival_probability", "tangency_portfolio",
                        "temporary_annuity_due", "term_insurance", "treynor_jensen", "two_asset_portfolio",
                        "two_stage_ddm", "wacc", "whole_life_insurance", "zero_coupon_bond"}));
    std::size_t inputs = 0;
    std::size_t outputs = 0;
    for (const auto& procedure : pack.procedures) {
        inputs += procedure.inputs.size();
        outputs += procedure.outputs.size();
    }
    EXPECT_EQ(inputs, 335u);
    EXPECT_EQ(outputs, 267u);
    EXPECT_EQ(pack.forms.size(), 212u);
    std::map<std::string, int> outcomes;
    for (const auto& form : pack.forms) ++outcomes[std::string(form.find("outcome")->as_string())];
    EXPECT_EQ(outcomes, (std::map<std::string, int>{
                            {"INVALID_INPUT", 76}, {"NEEDS_INPUT", 8}, {"SOLVED", 126}, {"UNRECOGNIZED_FORMAT", 2}}));
    EXPECT_TRUE(pack.relations.empty());
    EXPECT_TRUE(pack.labels.empty());
    EXPECT_FALSE(pack.native_solver);

    ASSERT_EQ(pack.kinds.size(), 1u);
    const qor::pack::Kind& number = pack.kinds.at("number");
    EXPECT_EQ(number.name, "number");
    EXPECT_EQ(number.unit, "1");
    EXPECT_FALSE(number.difference);
    for (const qor::units::DimExponent& exponent : number.dim.exponents) {
        EXPECT_EQ(exponent, (qor::units::DimExponent{0, 1}));
    }

    ASSERT_TRUE(pack.terms.is_object());
    std::set<std::string> tables;
    for (const auto& [name, table] : pack.terms.members()) {
        tables.insert(name);
        if (name == "kind_tags") {
            EXPECT_TRUE(table.is_object() && table.members().empty()) << name;
        } else {
            EXPECT_TRUE(table.is_array() && table.items().empty()) << name;
        }
    }
    EXPECT_EQ(tables, (std::set<std::string>{"context", "implied", "kind_tags", "refine", "role_default_tags", "sign",
                                             "unsupported"}));
}

// What the engine takes for granted of every record, whatever procedures have landed.
TEST(ValmoraLoadPack, RecordsAreConsistent) {
    const ModelPack& pack = embedded_pack();
    EXPECT_EQ(std::ranges::adjacent_find(pack.procedures, std::ranges::greater_equal{}, &qor::pack::Procedure::key),
              pack.procedures.end())
        << "procedure keys must be unique and in key order";
    for (const qor::pack::Procedure& procedure : pack.procedures) {
        SCOPED_TRACE(procedure.key);
        EXPECT_TRUE(procedure.native);
        EXPECT_TRUE(std::ranges::any_of(procedure.outputs, [&](const auto& output) {
            return output.symbol == procedure.primary;
        })) << "primary " << procedure.primary << " is not an output";
    }
}

}  // namespace
}  // namespace valmora
