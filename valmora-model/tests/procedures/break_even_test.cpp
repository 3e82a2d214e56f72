/*
 * Tests the break_even procedure in four ways: the outputs it states for given costs, the order in
 * which its input checks refuse, extreme inputs that do or do not overflow, and the full solve
 * path with its user-facing messages. The helpers below build coerced inputs and the expected
 * outputs. Each case then goes to the matching check from the support headers.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// Builds the coerced inputs. target_profit is added only when a target is passed, so the default
// call tests the path where the target is absent.
CoercedInputs costs(double fixed, double price, double variable, std::optional<double> target = std::nullopt) {
    CoercedInputs inputs = coerced({{"fixed_costs", number(fixed)}, {"price", number(price)}, {"variable_cost", number(variable)}});
    if (target) inputs.emplace("target_profit", number(*target));
    return inputs;
}

// Lists the expected outputs. Revenue is derived as price times quantity rather than given
// separately, e.g. 500 units at 50 gives 25000.
std::vector<Stated> volume(double quantity, double price, double margin, double ratio) {
    return {near("quantity", quantity), near("revenue", price * quantity), near("contribution_margin", margin),
            near("contribution_margin_ratio", ratio)};
}

TEST(BreakEven, StatedValues) {
    // Quantity is (fixed costs + target) / (price - variable cost), e.g. 10000 / (50 - 30) = 500,
    // or 15000 / 20 = 750 with a target of 5000. The ratio is margin over price: 20 / 50 = 0.4.
    const StatedCase cases[] = {
        {"worked example", "break_even", costs(10000, 50, 30), volume(500, 50, 20, 0.4)},
        {"fixed costs 10001", "break_even", costs(10001, 50, 30), volume(500.05, 50, 20, 0.4)},
        {"price 51", "break_even", costs(10000, 51, 30), volume(10000.0 / 21, 51, 21, 21.0 / 51)},
        {"target 5000", "break_even", costs(10000, 50, 30, 5000), volume(750, 50, 20, 0.4)},
        // A target that takes all the fixed costs away leaves nothing to sell.
        {"target -10000", "break_even", costs(10000, 50, 30, -10000), volume(0, 50, 20, 0.4)},
        {"no fixed costs", "break_even", costs(0, 50, 30), volume(0, 50, 20, 0.4)},
        {"no variable cost", "break_even", costs(10000, 50, 0), volume(200, 50, 50, 1)},
    };
    for (const StatedCase& c : cases) expect_stated(c);
    // Repeats the worked example with bits instead of near, so each output must match to the last
    // bit.
    const StatedCase exact = {"worked example, bit for bit", "break_even", costs(10000, 50, 30),
                              {bits("quantity", 500), bits("revenue", 25000), bits("contribution_margin", 20),
                               bits("contribution_margin_ratio", 0.4)}};
    expect_stated(exact);
    // An absent target is the target 0.0, in the answer and in the re-check.
    EXPECT_EQ(dispatch_native("break_even", costs(10000, 50, 30)).output_pairs(),
              dispatch_native("break_even", costs(10000, 50, 30, 0.0)).output_pairs());
}

TEST(BreakEven, ChecksInOrder) {
    const std::string no_margin = "the price must exceed the variable cost per unit (no positive contribution margin)";
    // Each row gives fixed costs, price, variable cost and target, in that order. In the row with
    // fixed costs -1, price 0 and a NaN target, the margin also fails, but the fixed costs are
    // named. The same holds for the price-0 row, so the per-input checks run before the margin
    // test.
    const SolverRefusal cases[] = {
        {"break_even", {F(10000), F(30), F(50), F(0.0)}, no_margin},
        {"break_even", {F(10000), F(50), F(50), F(0.0)}, no_margin},
        {"break_even", {F(10000), F(50), F(30), F(-12000)}, "fixed costs plus the target profit must not be negative"},
        {"break_even", {F(-1), F(0), F(60), F(nan)}, "fixed_costs must not be negative"},
        {"break_even", {F(inf), F(0), F(60), F(0.0)}, "fixed_costs must be a finite number"},
        {"break_even", {F(10000), F(0), F(60), F(0.0)}, "price must be positive"},
        {"break_even", {F(10000), F(50), F(-1), F(0.0)}, "variable_cost must not be negative"},
        {"break_even", {F(10000), F(50), F(30), F(inf)}, "target_profit must be a finite number"},
        // The margin is checked before the target.
        {"break_even", {F(10000), F(30), F(50), F(-20000)}, no_margin},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

TEST(BreakEven, ExtremeInputs) {
    constexpr double largest = std::numeric_limits<double>::max();
    // A quantity or revenue beyond the float range is refused by name.
    EXPECT_EQ(end_of(dispatch_native("break_even", costs(largest, largest, 0, largest))), End::message);
    // Dividing the largest fixed costs by a margin of 1e-300 overflows the quantity.
    EXPECT_EQ(end_of(dispatch_native("break_even", costs(largest, 1e-300, 0))), End::message);
    // Here the quantity underflows toward zero instead, and it is still answered rather than
    // refused.
    EXPECT_EQ(end_of(dispatch_native("break_even", costs(1e-300, largest, 0))), End::answer);
}

TEST(BreakEven, ThroughSolve) {
    expect_documented_forms_match_record("break_even");
    const RefusalCase refusals[] = {
        {"break_even", {num("fixed_costs", 10000), num("price", 30), num("variable_cost", 50)},
         "Break-even and target-profit volume: the price must exceed the variable cost per unit (no positive contribution margin)."},
        {"break_even", {num("fixed_costs", 10000), num("price", 50), num("variable_cost", 30), num("target_profit", -12000)},
         "Break-even and target-profit volume: fixed costs plus the target profit must not be negative."},
    };
    for (const RefusalCase& c : refusals) expect_refused(c);
    // Through solve, a target of -10000 cancels the fixed costs, so quantity and revenue are 0.
    // The margin 20 and the ratio 0.4 are still reported.
    const ValueCase target = {"break_even", {num("fixed_costs", 10000), num("price", 50), num("variable_cost", 30), num("target_profit", -10000)},
                              {{"quantity", 0}, {"revenue", 0}, {"contribution_margin", 20}, {"contribution_margin_ratio", 0.4}}};
    expect_solved_values(target);
    // Here 1e308 / 1e-300 overflows, and the refusal names the quantity as the value that cannot
    // be represented.
    expect_refused({"break_even", {num("fixed_costs", 1e308), num("price", 1e-300), num("variable_cost", 0)},
                    "Break-even and target-profit volume: with these inputs, the quantity comes out larger than the largest "
                    "number this program can represent (about 1e308)."});
    expect_work_limit_never_answers({"break_even", {num("fixed_costs", 10000), num("price", 50), num("variable_cost", 30)}});
}

}  // namespace
}  // namespace valmora
