#include "procedures/kernels/covariance_matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>
#include <string>
#include <utility>

#include "procedures/kernels/counted_floats.h"
#include "procedures/kernels/sequence_items.h"
#include "py/builtins.h"
#include "py/convert.h"
#include "py/objects.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

using namespace formula;

namespace {

using qor::py::Kind;

bool is_sequence(const PyValue& x) { return x.is(Kind::List) || x.is(Kind::Tuple); }

qor::py::Failure refuse(std::string_view name, std::string_view phrase) {
    return qor::py::value_error(std::string(name) + std::string(phrase));
}

// The rows of a matrix in value form, read where they stand: as many rows as the matrix has,
// each with at least as many entries (else the runtime's index error).
PyResult<std::vector<SequenceItems>> rows_of(const PyValue& matrix) {
    const SequenceItems rows = TRY(SequenceItems::of(matrix));
    std::vector<SequenceItems> result;
    result.reserve(rows.size());
    for (const PyValue& row : rows.items()) {
        result.push_back(TRY(SequenceItems::of(row)));
        if (result.back().size() < rows.size()) return qor::py::index_error();
    }
    return result;
}

// The doubles of a matrix's numbers.
PyResult<SquareMatrix> doubles_of_matrix(const PyValue& matrix) {
    const std::vector<SequenceItems> rows = TRY(rows_of(matrix));
    SquareMatrix m(rows.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
        for (std::size_t j = 0; j < m.size(); ++j) m.at(i, j) = TRY(qor::py::value_to_float(rows[i][j]));
    }
    return m;
}

// The exactly rounded sum of a_k b_k over the shorter span, each product a counted float
// multiplication; `products` is the caller's scratch.
PyResult<double> inner_product(std::span<const double> a, std::span<const double> b, std::vector<double>& products) {
    products.clear();
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) products.push_back(TRY(counted(a[k] * b[k])));
    return TRY(qor::py::math_fsum(products)).as_float();
}

// The runtime's square root of a float: a negative argument is its domain error.
PyResult<double> square_root(double x) { return TRY(qor::py::math_sqrt(PyValue::floating(x))).as_float(); }

}  // namespace

PyValue SquareMatrix::value() const {
    std::vector<PyValue> rows;
    rows.reserve(n_);
    for (std::size_t i = 0; i < n_; ++i) rows.push_back(qor::py::make_float_list(row(i, n_)));
    return qor::py::make_list(std::move(rows));
}

PyResult<SquareMatrix> require_covariance_floats(std::string_view name, const PyValue& value,
                                                 std::optional<std::int64_t> size) {
    bool shaped = is_sequence(value) && TRY(1 <= len(value));
    // Every row is looked at before the one decision.
    shaped = shaped && std::ranges::all_of(TRY(SequenceItems::of(value)).items(), is_sequence);
    if (!shaped) return refuse(name, " must be a matrix");
    const SequenceItems rows = TRY(SequenceItems::of(value));

    const std::int64_t n = static_cast<std::int64_t>(rows.size());
    bool square = true;
    for (const PyValue& row : rows.items()) square = TRY(len(row)) == whole(n) && square;
    if (!square) return refuse(name, " must be square");
    if (size && *size != n) {
        const std::string count = std::to_string(*size);
        return refuse(name, " must be " + count + " x " + count + " (one row and column per asset)");
    }

    // From here on every entry is a finite float, so the runtime's steps are done on doubles.
    SquareMatrix m(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SequenceItems entries = TRY(SequenceItems::of(rows[i]));
        for (std::size_t j = 0; j < entries.size(); ++j) m.at(i, j) = TRY(require_finite(name, entries[j])).as_float();
    }

    // The largest |entry| by the runtime's max, which keeps the first of equals; 1.0 when all are 0.
    double scale = std::fabs(m.at(0, 0));
    for (std::size_t k = 1; k < m.size() * m.size(); ++k) {
        const double candidate = std::fabs(m.at(k / m.size(), k % m.size()));
        if (TRY(counted(scale < candidate))) scale = candidate;
    }
    if (scale == 0.0) scale = 1.0;

    // All n x n ordered pairs, the diagonal included, are compared before the one decision.
    bool symmetric = true;
    for (std::size_t i = 0; i < m.size(); ++i) {
        for (std::size_t j = 0; j < m.size(); ++j) {
            const double gap = std::fabs(TRY(counted(m.at(i, j) - m.at(j, i))));
            const double tolerance = TRY(counted(1e-12 * scale));
            symmetric = TRY(counted(gap <= tolerance)) && symmetric;
        }
    }
    if (!symmetric) return refuse(name, " must be symmetric");

    bool variances = true;
    for (std::size_t i = 0; i < m.size(); ++i) variances = TRY(counted(0.0 <= m.at(i, i))) && variances;
    if (!variances) return refuse(name, ": variances on the diagonal must not be negative");
    return m;
}

PyResult<PyValue> require_covariance_matrix(std::string_view name, const PyValue& value,
                                            std::optional<std::int64_t> size) {
    return TRY(require_covariance_floats(name, value, size)).value();
}

// Row by row (Cholesky-Banachiewicz), each inner product rounded once.
PyResult<std::optional<SquareMatrix>> cholesky_lower(const SquareMatrix& S) {
    const std::size_t n = S.size();
    if (n == 0) return std::unexpected(qor::py::builtin_min_max({}, true).error());  // max() of nothing
    // The pivot tolerance is relative to the largest variance, by the runtime's max: the
    // first of equals stays, and so does a NaN that stands first.
    double largest = S.at(0, 0);
    for (std::size_t j = 1; j < n; ++j) {
        if (TRY(counted(largest < S.at(j, j)))) largest = S.at(j, j);
    }
    const double tol = TRY(counted(1e-12 * largest));

    SquareMatrix L(n, 0.0);
    std::vector<double> products;
    products.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t i = 0; i <= j; ++i) {
            const double d = TRY(counted(S.at(j, i) - TRY(inner_product(L.row(j, i), L.row(i, i), products))));
            if (i == j) {
                // The tolerance on the left: a NaN pivot fails the test like a non-positive one.
                if (!TRY(counted(tol < d))) return std::optional<SquareMatrix>();
                L.at(j, j) = TRY(square_root(d));
            } else {
                L.at(j, i) = TRY(float_steps::divide(d, L.at(i, i)));
            }
        }
    }
    return std::optional<SquareMatrix>(std::move(L));
}

PyResult<PyValue> cholesky_factor(const PyValue& S) {
    const std::optional<SquareMatrix> L = TRY(cholesky_lower(TRY(doubles_of_matrix(S))));
    return L ? L->value() : PyValue::none();
}

PyResult<std::vector<double>> cholesky_solve_floats(const SquareMatrix& L, std::span<const double> b) {
    const std::size_t n = L.size();
    if (b.size() < n) return qor::py::index_error();
    std::vector<double> products;
    products.reserve(n);

    std::vector<double> y(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double s = TRY(inner_product(L.row(i, i), y, products));
        y[i] = TRY(float_steps::divide(TRY(counted(b[i] - s)), L.at(i, i)));
    }

    // The column of L below the diagonal pairs with the x already found.
    std::vector<double> x(n, 0.0);
    std::vector<double> column;
    column.reserve(n);
    const std::vector<PyValue> indices = range_list(0, static_cast<std::int64_t>(n), 1);
    for (const PyValue& index : indices | std::views::reverse) {
        const std::size_t i = static_cast<std::size_t>(index.as_int());
        column.clear();
        for (std::size_t k = i + 1; k < n; ++k) column.push_back(L.at(k, i));
        const double s = TRY(inner_product(column, std::span<const double>(x).subspan(i + 1), products));
        x[i] = TRY(float_steps::divide(TRY(counted(y[i] - s)), L.at(i, i)));
    }
    return x;
}

PyResult<PyValue> cholesky_solve(const PyValue& L, const PyValue& b) {
    return qor::py::make_float_list(TRY(cholesky_solve_floats(TRY(doubles_of_matrix(L)), TRY(doubles_of(b)))));
}

PyResult<PyValue> quadratic_form_floats(std::span<const double> w, const SquareMatrix& S) {
    const std::size_t n = w.size();
    if (S.size() < n) return qor::py::index_error();
    std::vector<double> terms;
    terms.reserve(n * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) terms.push_back(TRY(counted(TRY(counted(w[i] * S.at(i, j))) * w[j])));
    }
    return qor::py::math_fsum(terms);
}

namespace {

// Terms that lie within this many powers of two of each other are summed at once, on the
// largest one's power of two: the smallest then still has all its digits inside the doubles.
constexpr int band_width = 900;

// The sum of terms (none 0) whose sizes may span more than the doubles, rounded as the exactly
// rounded sum of doubles rounds it: the terms are summed a band of sizes at a time from the
// smallest up, each band's sum carried into the next. A carried sum too small to register on
// a band's power of two cannot move a band that does not cancel; a band that cancels exactly
// leaves it standing. `scratch` is the caller's.
PyResult<WideDouble> exact_sum(std::vector<WideDouble>& terms, std::vector<double>& scratch) {
    std::ranges::sort(terms, {}, &WideDouble::exponent);
    WideDouble carried;
    for (std::size_t start = 0, end = 0; start < terms.size(); start = end) {
        while (end < terms.size() && terms[end].exponent() - terms[start].exponent() <= band_width) ++end;
        const long top = terms[end - 1].exponent();
        scratch.clear();
        for (std::size_t k = start; k < end; ++k) {
            scratch.push_back(std::ldexp(terms[k].mantissa(), terms[k].exponent() - top));
        }
        if (carried.mantissa() != 0.0) {
            if (TRY(qor::py::math_fsum(scratch)).as_float() == 0.0) continue;
            scratch.push_back(std::ldexp(carried.mantissa(), carried.exponent() - top));
        }
        carried = WideDouble::of(TRY(qor::py::math_fsum(scratch)).as_float(), top);
    }
    return carried;
}

}  // namespace

PyResult<QuadraticForm> quadratic_form_in_range(std::span<const double> w, const SquareMatrix& S) {
    const std::size_t n = w.size();
    if (S.size() < n) return qor::py::index_error();
    std::vector<double> terms;
    terms.reserve(n * n);
    bool left = false;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const double partial = TRY(counted(w[i] * S.at(i, j)));
            const double term = TRY(counted(partial * w[j]));
            left = left || product_left_the_doubles(partial, w[i], S.at(i, j)) ||
                   product_left_the_doubles(term, partial, w[j]);
            terms.push_back(term);
        }
    }
    if (!left) {
        // Terms inside the doubles can still add up past the largest one.
        PyResult<PyValue> sum = qor::py::math_fsum(terms);
        if (sum) return QuadraticForm{WideDouble::of(sum->as_float()), true};
        if (!overflowed(sum)) return std::unexpected(sum.error());
    }
    std::vector<WideDouble> wide_terms;
    wide_terms.reserve(n * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const WideDouble term =
                TRY(counted((WideDouble::of(w[i]) * WideDouble::of(S.at(i, j))) * WideDouble::of(w[j])));
            if (term.mantissa() != 0.0) wide_terms.push_back(term);
        }
    }
    return QuadraticForm{TRY(exact_sum(wide_terms, terms)), false};
}

PyResult<PyValue> quadratic_form(const PyValue& w, const PyValue& S) {
    const SequenceItems weights = TRY(SequenceItems::of(w));
    const std::size_t n = weights.size();
    const SequenceItems rows = TRY(SequenceItems::of(S));
    if (rows.size() < n) return qor::py::index_error();
    std::vector<SequenceItems> entries;
    entries.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        entries.push_back(TRY(SequenceItems::of(rows[i])));
        if (entries.back().size() < n) return qor::py::index_error();
    }
    const auto all_floats = [](std::span<const PyValue> xs) {
        return std::ranges::all_of(xs, [](const PyValue& x) { return x.is(Kind::Float); });
    };
    if (all_floats(weights.items()) &&
        std::ranges::all_of(entries, [&](const SequenceItems& row) { return all_floats(row.items().first(n)); })) {
        SquareMatrix m(n);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) m.at(i, j) = entries[i][j].as_float();
        }
        return quadratic_form_floats(TRY(doubles_of(w)), m);
    }
    // Ints multiply exactly before they meet a float.
    std::vector<double> terms;
    terms.reserve(n * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            terms.push_back(TRY(qor::py::value_to_float(TRY((weights[i] * entries[i][j]) * weights[j]))));
        }
    }
    return qor::py::math_fsum(terms);
}

std::vector<PyValue> range_list(std::int64_t start, std::int64_t stop, std::int64_t step) {
    std::vector<PyValue> values;
    if (step > 0) {
        for (std::int64_t k = start; k < stop; k += step) {
            values.push_back(whole(k));
            if (stop - k <= step) break;  // the next value would reach stop (and never overflows)
        }
    } else if (step < 0) {
        for (std::int64_t k = start; k > stop; k += step) {
            values.push_back(whole(k));
            if (k - stop <= -step) break;
        }
    }
    return values;
}

}  // namespace valmora
