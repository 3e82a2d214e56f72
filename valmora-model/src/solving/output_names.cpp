/*
 * Turns an output symbol into the words an answer's sentences use for it. A symbol listed in
 * named_outputs takes its whole phrase from that table. Any other symbol is split at underscores,
 * and each word is replaced by its written-out form when spelled_words lists it. The words are
 * then joined after a leading "the". Both tables are scanned linearly, so their order does not
 * matter for lookup, and a repeated key resolves to its first entry.
 */
#include "solving/output_names.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace valmora {

namespace {

using Spelling = std::pair<std::string_view, std::string_view>;

// Whole symbols that read otherwise than their words.
constexpr Spelling named_outputs[] = {
    {"alpha", "alpha"},
    {"annualized_sharpe", "the annualized Sharpe ratio"},
    {"apv", "the actuarial present value"},
    {"beta", "beta"},
    {"call", "the call's price"},
    {"call_delta", "the call's delta"},
    {"call_rho", "the call's rho"},
    {"call_theta", "the call's theta"},
    {"capital", "the steady-state capital"},
    {"complete", "the complete life expectancy"},
    {"cr4", "the four-firm concentration ratio"},
    {"curtate", "the curtate life expectancy"},
    {"d1", "d1"},
    {"d2", "d2"},
    {"durbin_watson", "the Durbin-Watson statistic"},
    {"fisher", "the Fisher index"},
    {"forward", "the forward price"},
    {"gini", "the Gini coefficient"},
    {"hhi", "the Herfindahl-Hirschman index"},
    {"hhi_fraction", "the Herfindahl-Hirschman index as a fraction"},
    {"insurance_apv", "the insurance's actuarial present value"},
    {"jensen_alpha", "Jensen's alpha"},
    {"laspeyres", "the Laspeyres index"},
    {"lerner_index", "the Lerner index"},
    {"n", "the number of periods"},
    {"npv_at_crossover", "the net present value at the crossover rate"},
    {"paasche", "the Paasche index"},
    {"periods", "the number of periods"},
    {"portfolio_sd", "the portfolio's standard deviation"},
    {"profit_1", "the first firm's profit"},
    {"profit_2", "the second firm's profit"},
    {"profit_follower", "the follower's profit"},
    {"profit_leader", "the leader's profit"},
    {"put", "the put's price"},
    {"put_delta", "the put's delta"},
    {"put_rho", "the put's rho"},
    {"put_theta", "the put's theta"},
    {"pv_dividends", "the dividends' present value"},
    {"pv_future", "the present value of the later flows"},
    {"pv_high_growth_dividends", "the present value of the high-growth dividends"},
    {"pv_outflows", "the present value of the outflows"},
    {"pv_spot", "the spot's present value"},
    {"pv_strike", "the strike's present value"},
    {"pv_terminal", "the terminal value's present value"},
    {"q1", "the first firm's quantity"},
    {"q2", "the second firm's quantity"},
    {"q_follower", "the follower's quantity"},
    {"q_leader", "the leader's quantity"},
    {"r_squared", "R squared"},
    {"adj_r_squared", "the adjusted R squared"},
    {"revenue_maximizing_price", "the revenue-maximizing price"},
    {"sharpe", "the Sharpe ratio"},
    {"slope_std_error", "the standard error of the slope"},
    {"sortino", "the Sortino ratio"},
    {"std_dev", "the standard deviation"},
    {"treynor", "the Treynor ratio"},
    {"wacc", "the weighted average cost of capital"},
    {"weight_1", "the first weight"},
    {"weight_2", "the second weight"},
    {"x", "the quantity of x"},
    {"y", "the quantity of y"},
    {"z", "the z-score"},
};

// Abbreviations among the words of other symbols.
constexpr Spelling spelled_words[] = {
    {"cagr", "compound annual growth rate"},
    {"cvar", "conditional value at risk"},
    {"eaa", "equivalent annual annuity"},
    {"gdp", "GDP"},
    {"irr", "internal rate of return"},
    {"mirr", "modified internal rate of return"},
    {"npv", "net present value"},
    {"var", "value at risk"},
    {"ytm", "yield to maturity"},
};

// Returns a pointer into the table itself, so the phrase stays valid as long as the constexpr
// array does. A miss gives nullptr rather than the end iterator.
template <std::size_t N>
const Spelling* find_spelling(const Spelling (&table)[N], std::string_view key) {
    const auto found = std::ranges::find(table, key, &Spelling::first);
    return found != std::end(table) ? found : nullptr;
}

}  // namespace

std::string output_name(std::string_view symbol) {
    if (const Spelling* named = find_spelling(named_outputs, symbol)) return std::string(named->second);
    // Each word adds its own leading space, so "real_gdp" becomes "the real GDP" with no trailing
    // space.
    std::string name = "the";
    std::size_t start = 0;
    // The bound is <= rather than < so that the word after the last underscore is still taken. For
    // "irr" (size 3), the one pass has start 0 and end 3 and writes "the internal rate of return";
    // start then becomes 4 and the loop stops. An empty symbol gives "the ", and two underscores
    // in a row add an empty word, which shows up as two spaces.
    while (start <= symbol.size()) {
        // When no underscore remains, find returns npos, and min clamps it to the size so the word
        // runs to the end.
        const std::size_t end = std::min(symbol.find('_', start), symbol.size());
        const std::string_view word = symbol.substr(start, end - start);
        const Spelling* spelled = find_spelling(spelled_words, word);
        name += ' ';
        name += spelled != nullptr ? spelled->second : word;
        start = end + 1;
    }
    return name;
}

}  // namespace valmora
