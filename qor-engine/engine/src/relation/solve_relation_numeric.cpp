/*
 * Solves a relation for one unknown from the closed forms the relation gives for that target.
 * solve_relation_numeric first checks each given value against its symbol's sign, then passes
 * every form of the target to one FormSolver. For each form, solve_form picks a finite and
 * accurate arrangement among the form, its alt and its variants, polishes the value with Newton
 * steps on the residual, and records the outcome in Findings: a root, a rejected value, or a
 * reason such as out of range or unreliable. Once all forms have run, decide reads those Findings
 * in a fixed priority and turns them into one answer or one failure.
 */
#include "relation/solve_relation_numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "expr/formula_analysis.h"
#include "expr/formula_eval.h"
#include "relation/relation_modulus.h"
#include "relation/relation_residual.h"

namespace qor::relation {

namespace {

using expr::ComplexValue;
using expr::FormulaExpr;
using Kind = RelationFailure::Kind;

// Stands for an unknown error bound, and for the relative error of a zero value.
constexpr double infinity = std::numeric_limits<double>::infinity();
// A value with a relatively larger imaginary part is not real.
constexpr double imaginary_tolerance = 1e-9;
// Candidates closer than this, relative to the larger of a root and 1, are one root.
constexpr double duplicate_tolerance = 1e-6;
// Decimal orders of magnitude beyond which a double cannot hold the value.
constexpr double overflow_decade = 307.0;
constexpr double underflow_decade = -307.0;
// Polishing stops after at most six Newton steps. The derivative comes from a central difference
// with h = 1e-7·|x|, so at x = 5, h = 5e-7.
constexpr int newton_steps = 6;
constexpr double newton_relative_step = 1e-7;
// A Newton step longer than this, relative to the point, leaves the form's basin.
constexpr double newton_step_limit = 0.001;
// This is 2^-1022; a nonzero value smaller in magnitude is subnormal and is reported as out of
// range instead of being solved.
constexpr double smallest_normal = 0x1p-1022;

bool both_finite(const ComplexValue& z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// None on an evaluation failure, or when the real or imaginary part is not finite.
std::optional<ComplexValue> finite_plain_value(const FormulaExpr& expr, const expr::SymbolTable& values) {
    const auto value = expr::evaluate_expression(expr, values);
    if (!value || !both_finite(*value)) return std::nullopt;
    return *value;
}

// expr points into the relation's form, so a Chosen is only valid while that relation lives.
struct Chosen {
    const FormulaExpr* expr;
    ComplexValue value;
};

// The flags and lists one solve collects over the forms; each flag keeps its last setting.
struct Findings {
    // roots holds verified, pairwise distinct values, and root_errors[i] is the error bound of
    // roots[i]. rejected keeps the candidates that the target's sign forbids.
    std::vector<double> roots;
    std::vector<double> root_errors;
    std::vector<double> rejected;
    std::optional<double> out_of_range;  // magnitude
    std::optional<std::pair<double, double>> impossible_at_extreme;  // sign, magnitude
    // Set when a form's order of magnitude cannot be trusted, or when its zero or overflow cannot
    // be judged.
    bool unreliable = false;
};

// Call solve_form once per form of the target, then decide. The solver keeps references to the
// relation and the values, so both must outlive it.
class FormSolver {
public:
    FormSolver(const pack::Relation& relation, std::string_view target, std::string_view sign,
               const expr::SymbolTable& values)
        : relation_(relation), target_(target), sign_(sign), values_(values) {}

    void solve_form(const pack::RelationForm& form);
    RelationSolution decide() const;

private:
    std::optional<Chosen> finite_expression(const pack::RelationForm& form) const;
    void choose_most_accurate(const pack::RelationForm& form, Chosen& chosen) const;
    void prefer_reliable_decade(const pack::RelationForm& form, Chosen& chosen) const;
    const FormulaExpr* first_reliable_decade(const pack::RelationForm& form) const;
    bool settle_exact_zero(const pack::RelationForm& form, const Chosen& chosen);
    void analyse_out_of_range(const pack::RelationForm& form);
    RelationValue polish(double x0) const;
    std::optional<expr::SumWithError> residual_at(double x) const {
        return expr::evaluate_with_unknown(relation_.residual_terms, values_, target_, x);
    }
    bool verified(double candidate) const;
    bool positive_unknown() const { return sign_ == "positive"; }
    bool forbids(double value) const { return !sign_allows(sign_, value); }

    const pack::Relation& relation_;
    std::string_view target_;
    std::string_view sign_;
    const expr::SymbolTable& values_;
    Findings found_;
};

// Only a non-finite value of the form falls back, first to its alt and then to the first finite
// variant. An evaluation failure of the form itself gives none without trying either.
std::optional<Chosen> FormSolver::finite_expression(const pack::RelationForm& form) const {
    const auto value = expr::evaluate_expression(form.form, values_);
    if (!value) return std::nullopt;
    if (both_finite(*value)) return Chosen{&form.form, *value};
    if (form.alt) {
        if (const auto alt = finite_plain_value(*form.alt, values_)) return Chosen{&*form.alt, *alt};
    }
    for (const FormulaExpr& variant : form.variants) {
        if (const auto found = finite_plain_value(variant, values_)) return Chosen{&variant, *found};
    }
    return std::nullopt;
}

// The variant with the smallest relative error err/|value| wins, and the current choice is
// re-evaluated each round because it may have changed. E.g. a current 2.0 with error 1e-10 (5e-11
// relative) loses to a variant 2.0 with error 1e-14. A zero current has infinite relative error,
// so any finite nonzero variant with a finite error replaces it.
void FormSolver::choose_most_accurate(const pack::RelationForm& form, Chosen& chosen) const {
    for (const FormulaExpr& variant : form.variants) {
        const auto candidate = expr::evaluate_expression_precise(variant, values_);
        const auto current = expr::evaluate_expression_precise(*chosen.expr, values_);
        if (!candidate || !current) continue;
        const double current_size = relation_modulus(chosen.value);
        const double current_error = current_size > 0.0 ? current->err / current_size : infinity;
        const ComplexValue candidate_value{candidate->re, candidate->im};
        const double candidate_size = relation_modulus(candidate_value);
        if (!both_finite(candidate_value) || !(candidate_size > 0.0)) continue;
        if (current_error > candidate->err / candidate_size) chosen = Chosen{&variant, candidate_value};
    }
}

// When the chosen arrangement's order of magnitude cannot be trusted, this overrides the accuracy
// choice with the first variant that is both reliable and finite. If there is none, the choice
// stands.
void FormSolver::prefer_reliable_decade(const pack::RelationForm& form, Chosen& chosen) const {
    if (expr::decade_is_reliable(*chosen.expr, values_)) return;
    for (const FormulaExpr& variant : form.variants) {
        if (!expr::decade_is_reliable(variant, values_)) continue;
        if (const auto value = finite_plain_value(variant, values_)) {
            chosen = Chosen{&variant, *value};
            return;
        }
    }
}

// The form itself, else its first variant, whose order of magnitude can be trusted.
const FormulaExpr* FormSolver::first_reliable_decade(const pack::RelationForm& form) const {
    if (expr::decade_is_reliable(form.form, values_)) return &form.form;
    for (const FormulaExpr& variant : form.variants) {
        if (expr::decade_is_reliable(variant, values_)) return &variant;
    }
    return nullptr;
}

// An exact zero may be a true zero or a value that underflowed or cancelled; true when the
// form's turn ends here.
bool FormSolver::settle_exact_zero(const pack::RelationForm& form, const Chosen& chosen) {
    // A zero from a log1p arrangement with an untrusted magnitude is unreliable when no
    // arrangement is trusted. For a positive unknown, a trusted magnitude below 1e-307 means an
    // underflow, and anything else is unreliable. Other unknowns fall through to the test below.
    if (!expr::decade_is_reliable(*chosen.expr, values_) && expr::formula_uses_log1p(*chosen.expr)) {
        const FormulaExpr* reliable = first_reliable_decade(form);
        if (!reliable) {
            found_.unreliable = true;
            return true;
        }
        if (positive_unknown()) {
            const auto decades = expr::log_magnitude(*reliable, values_);
            if (decades && *decades < underflow_decade) {
                found_.out_of_range = *decades;
            } else {
                found_.unreliable = true;
            }
            return true;
        }
    }
    const auto decades = expr::log_magnitude(*chosen.expr, values_);
    // Returning false lets the zero go on as a candidate value.
    if (positive_unknown() && decades && *decades < underflow_decade) {
        found_.out_of_range = *decades;
        return true;
    }
    return false;
}

// Reached when the form evaluates but not finitely. Only a trusted magnitude above 1e307 is
// recorded: as impossible when its sign breaks the target's sign, as out of range otherwise, and
// as unreliable when the sign is unknown.
void FormSolver::analyse_out_of_range(const pack::RelationForm& form) {
    const FormulaExpr* reliable = first_reliable_decade(form);
    if (!reliable) {
        if (expr::formula_uses_log1p(form.form)) found_.unreliable = true;
        return;
    }
    const auto decades = expr::log_magnitude(*reliable, values_);
    if (!decades || !(*decades > overflow_decade)) return;
    const auto sign = expr::formula_sign(*reliable, values_);
    if (!sign) {
        found_.unreliable = true;
    } else if (forbids(*sign)) {
        found_.impossible_at_extreme = std::pair{*sign, *decades};
    } else {
        found_.out_of_range = *decades;
    }
}

// Newton steps on the residual from x0, each guarded so that a step never leaves the
// neighbourhood the form pointed to; any failed evaluation keeps x0 with an unknown error.
RelationValue FormSolver::polish(double x0) const {
    const RelationValue unpolished{x0, infinity};
    auto at = residual_at(x0);
    if (!at) return unpolished;
    double x = x0;
    double r = at->sum;
    double b = at->err;
    double slope = std::numeric_limits<double>::quiet_NaN();
    for (int step = 0; step < newton_steps; ++step) {
        // The 1e-300 floor keeps h nonzero at x = 0.
        const double s = std::max(std::fabs(x), 1e-300);
        const double h = newton_relative_step * s;
        const auto above = residual_at(x + h);
        const auto below = residual_at(x - h);
        if (!above || !below) return unpolished;
        slope = (above->sum - below->sum) / (2.0 * h);
        // Stops at an exact zero, when the residual is within twice its error bound (r = 1e-12
        // with b = 6e-13 stops), or when the slope is zero or not finite.
        if (r == 0.0 || 2.0 * b >= std::fabs(r) || slope == 0.0 || !std::isfinite(slope)) break;
        const double next = x - r / slope;
        // E.g. at x = 100 a single step may move x by at most 0.1.
        if (!std::isfinite(next) || std::fabs(next - x) > newton_step_limit * s) break;
        const auto next_at = residual_at(next);
        if (!next_at) return unpolished;
        // A step that does not shrink the residual is discarded, and x stays where it was.
        if (std::fabs(next_at->sum) >= std::fabs(r)) break;
        x = next;
        r = next_at->sum;
        b = next_at->err;
    }
    const bool usable_slope = std::isfinite(slope) && slope != 0.0;
    // The error bound is the residual's noise plus what remains of it, divided by the last slope
    // measured. E.g. b = 1e-12, r = 2e-12 and slope 3 give 1e-12.
    return {x, usable_slope ? (b + std::fabs(r)) / std::fabs(slope) : infinity};
}

bool FormSolver::verified(double candidate) const {
    // This binds the target in a copy, so values_ stays without it; a failed evaluation counts as
    // not verified.
    expr::SymbolTable bound = values_;
    expr::map_insert_number(bound, std::string(target_), candidate);
    const auto residual = relation_residual(relation_, bound);
    return residual && residual_passes(*residual);
}

void FormSolver::solve_form(const pack::RelationForm& form) {
    std::optional<Chosen> chosen = finite_expression(form);
    if (!chosen) {
        // An evaluation error of the form itself skips it; a value beyond double range
        // leaves its order of magnitude to be judged.
        if (expr::evaluate_expression(form.form, values_)) analyse_out_of_range(form);
        return;
    }
    choose_most_accurate(form, *chosen);
    prefer_reliable_decade(form, *chosen);

    const double re = chosen->value.re;
    const double im = chosen->value.im;
    // E.g. re = 1e-310 records out_of_range = −310 and ends the form's turn.
    if (im == 0.0 && std::isfinite(re) && re != 0.0 && std::fabs(re) < smallest_normal) {
        found_.out_of_range = std::log10(std::fabs(re));
        return;
    }
    if (re == 0.0 && im == 0.0 && settle_exact_zero(form, *chosen)) return;
    // E.g. re = 2 with im = 1e-8: since 1e-8 exceeds 2e-9, the form gives no real value and is
    // dropped without recording anything.
    if (std::fabs(im) > std::max(std::fabs(re), 1.0) * imaginary_tolerance) return;

    const auto precise = expr::evaluate_expression_precise(*chosen->expr, values_);
    RelationValue candidate{0.0, infinity};
    // The candidate stays 0 with an unknown error when re is 0, or when the precise error is at
    // least |re|, meaning the value cannot be told from zero.
    if (re != 0.0 && !(precise && precise->err >= std::fabs(re))) candidate = polish(re + 0.0);

    // The sign is checked before verification, so a forbidden value is rejected whether or not it
    // satisfies the relation.
    if (forbids(candidate.value)) {
        found_.rejected.push_back(candidate.value);
        return;
    }
    if (!verified(candidate.value)) return;
    // E.g. with a root of 1000 the tolerance is 1e-3, so 1000.0005 is dropped as the same root.
    for (const double root : found_.roots) {
        if (std::fabs(candidate.value - root) <= duplicate_tolerance * std::max(std::fabs(root), 1.0)) return;
    }
    const double form_error = precise ? precise->err : infinity;
    // std::fmin ignores a NaN operand.
    found_.roots.push_back(candidate.value);
    // The bound kept is the tighter of the form's own evaluation error and the Newton bound.
    found_.root_errors.push_back(std::fmin(form_error, candidate.error));
}

RelationSolution FormSolver::decide() const {
    const auto fail = [this](Kind kind) {
        RelationFailure failure;
        failure.kind = kind;
        failure.name = std::string(target_);
        return std::unexpected(std::move(failure));
    };
    if (found_.roots.size() == 1) {
        const double value = found_.roots.front();
        const double error = found_.root_errors.front();
        // A single root whose finite error is at least its magnitude cannot be told from zero.
        // E.g. 1e-15 ± 2e-15 is answered as 0 ± 2e-15, or refused with the value 0 when the target
        // must be positive.
        if (std::isfinite(error) && error >= std::fabs(value)) {
            if (positive_unknown()) {
                auto failure = fail(Kind::ImpossibleValues);
                failure.error().values = {0.0};
                return failure;
            }
            return RelationValue{0.0, error};
        }
        return RelationValue{value, error};
    }
    if (found_.roots.size() > 1) {
        auto failure = fail(Kind::SeveralValues);
        failure.error().values = found_.roots;
        return failure;
    }
    // With no root, the reasons are reported in this fixed priority, so an out-of-range finding
    // hides every later one.
    if (found_.out_of_range) {
        auto failure = fail(Kind::OutOfRange);
        failure.error().magnitude = *found_.out_of_range;
        return failure;
    }
    if (found_.impossible_at_extreme) {
        auto failure = fail(Kind::ImpossibleAtExtreme);
        failure.error().sign = found_.impossible_at_extreme->first;
        failure.error().magnitude = found_.impossible_at_extreme->second;
        return failure;
    }
    if (found_.unreliable) return fail(Kind::Unreliable);
    if (!found_.rejected.empty()) {
        auto failure = fail(Kind::ImpossibleValues);
        failure.error().values = found_.rejected;
        return failure;
    }
    return fail(Kind::NoRealValue);
}

}  // namespace

bool sign_allows(std::string_view sign, double value) noexcept {
    // NaN fails both comparisons, so it is allowed.
    if (sign == "nonnegative") return !(value < 0.0);
    if (sign == "positive") return !(value <= 0.0);
    return true;
}

RelationSolution solve_relation_numeric(const pack::Relation& relation, std::string_view target,
                                        const expr::SymbolTable& values) {
    // The target takes the sign of the first symbol with its name. Every symbol given a value is
    // checked in the relation's order, and the first violation ends the solve.
    std::string_view target_sign;
    for (const pack::RelationSymbol& symbol : relation.symbols) {
        const auto given = values.find(symbol.name);
        if (given != values.end() && !sign_allows(symbol.sign, given->second)) {
            RelationFailure failure;
            failure.kind = Kind::InputViolatesSign;
            failure.name = symbol.name;
            failure.value = given->second;
            return std::unexpected(std::move(failure));
        }
        if (symbol.name == target && target_sign.empty()) target_sign = symbol.sign;
    }
    FormSolver solver(relation, target, target_sign, values);
    const auto forms = relation.forms.find(target);
    // A target without solved forms records nothing, so it ends as NoRealValue.
    if (forms != relation.forms.end()) {
        for (const pack::RelationForm& form : forms->second) solver.solve_form(form);
    }
    return solver.decide();
}

}  // namespace qor::relation
