#pragma once

// The covariance matrix of asset returns and the linear algebra the portfolio procedures do
// with it: validating the user's matrix, its Cholesky factor, solving with that factor and the
// portfolio variance w' S w. Every inner product is one exactly rounded sum and every step a
// runtime operation (on the doubles of floats, counted as the runtime counts it), so the
// results keep their bits from one solve to the next and count against a work limit.
//
// The procedures keep a validated matrix and its factor as doubles; the value-form routines,
// on lists of row lists, give the same results for matrices of numbers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "procedures/kernels/wide_double.h"
#include "py/result.h"
#include "py/value.h"
#include "solving/range_limits.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// An n x n matrix of doubles, row by row.
class SquareMatrix {
public:
    explicit SquareMatrix(std::size_t n, double fill = 0.0) : n_(n), entries_(n * n, fill) {}

    std::size_t size() const { return n_; }
    double at(std::size_t i, std::size_t j) const { return entries_[i * n_ + j]; }
    double& at(std::size_t i, std::size_t j) { return entries_[i * n_ + j]; }
    // Row i up to (not including) column `end`.
    std::span<const double> row(std::size_t i, std::size_t end) const { return {entries_.data() + i * n_, end}; }

    // The value form: a list of n row lists of floats.
    PyValue value() const;

private:
    std::size_t n_;
    std::vector<double> entries_;
};

// A square matrix of finite numbers, n x n when a size is given, symmetric to within 1e-12
// of its largest entry and with no negative variance on its diagonal, as floats. The checks
// run in that order; the first that fails refuses the matrix with a message that begins with
// `name`.
PyResult<SquareMatrix> require_covariance_floats(std::string_view name, const PyValue& value,
                                                 std::optional<std::int64_t> size);
// The same as a new list of row lists of floats.
PyResult<PyValue> require_covariance_matrix(std::string_view name, const PyValue& value,
                                            std::optional<std::int64_t> size);

// The lower-triangular L with L L' = S, row by row, or none when a pivot is not above 1e-12
// times the largest diagonal entry (a NaN pivot included): S is then not positive definite
// to working precision, and the caller says so in its own words.
PyResult<std::optional<SquareMatrix>> cholesky_lower(const SquareMatrix& S);
// The same on a matrix in value form: the factor in value form, or None.
PyResult<PyValue> cholesky_factor(const PyValue& S);

// x with L L' x = b: forward substitution with L, then back substitution with L'. Reads b at
// 0 .. n - 1 and L on and below its diagonal.
PyResult<std::vector<double>> cholesky_solve_floats(const SquareMatrix& L, std::span<const double> b);
PyResult<PyValue> cholesky_solve(const PyValue& L, const PyValue& b);

// The sum of w_i S_ij w_j over all i and j, in row-major order, rounded once.
PyResult<PyValue> quadratic_form_floats(std::span<const double> w, const SquareMatrix& S);
PyResult<PyValue> quadratic_form(const PyValue& w, const PyValue& S);

// A product of doubles taken left to right as a plain formula takes it, which notes whether
// any partial product left the doubles on the way.
class PlainProduct {
public:
    explicit PlainProduct(double first) : value_(first) {}
    PlainProduct& times(double x) {
        const double product = value_ * x;
        left_ = left_ || product_left_the_doubles(product, value_, x);
        value_ = product;
        return *this;
    }
    double value() const { return value_; }
    bool left() const { return left_; }

private:
    double value_;
    bool left_ = false;
};

// w' S w, summed as quadratic_form_floats sums it where every product and the sum stay inside
// the doubles (`plain`, with the same bits). Elsewhere each term is formed from its factors'
// mantissas and powers of two and the terms are summed as exactly, weights that cancel
// (1e200, 1, -1e200) included, so that the variance keeps its digits, and its root too when
// it does not fit itself.
struct QuadraticForm {
    WideDouble value;
    bool plain = true;
};
PyResult<QuadraticForm> quadratic_form_in_range(std::span<const double> w, const SquareMatrix& S);

// The ints start, start + step, ... short of stop, as the runtime's range gives them; none
// for a step of 0.
std::vector<PyValue> range_list(std::int64_t start, std::int64_t stop, std::int64_t step);

}  // namespace valmora
