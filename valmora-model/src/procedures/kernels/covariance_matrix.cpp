#include "procedures/kernels/covariance_matrix.h"

#include <ranges>
#include <string>
#include <utility>

#include "py/builtins.h"
#include "py/convert.h"
#include "py/iterate.h"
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

// The n x n entries of a matrix in value form, row by row.
class FlatMatrix {
public:
    static PyResult<FlatMatrix> of(const PyValue& matrix) {
        FlatMatrix flat;
        const std::vector<PyValue> rows = TRY(qor::py::value_iterate(matrix));
        flat.n_ = rows.size();
        flat.entries_.reserve(flat.n_ * flat.n_);
        for (const PyValue& row : rows) {
            const std::vector<PyValue> items = TRY(qor::py::value_iterate(row));
            if (items.size() < flat.n_) return qor::py::index_error();
            flat.entries_.insert(flat.entries_.end(), items.begin(), items.begin() + static_cast<std::ptrdiff_t>(flat.n_));
        }
        return flat;
    }
    // A matrix of n x n zeros, as floats.
    static FlatMatrix zeros(std::size_t n) {
        FlatMatrix flat;
        flat.n_ = n;
        flat.entries_.assign(n * n, real(0.0));
        return flat;
    }

    std::size_t size() const { return n_; }
    const PyValue& at(std::size_t i, std::size_t j) const { return entries_[i * n_ + j]; }
    PyValue& at(std::size_t i, std::size_t j) { return entries_[i * n_ + j]; }

    // The value form: a list of n row lists.
    PyValue value() const {
        std::vector<PyValue> rows;
        rows.reserve(n_);
        for (std::size_t i = 0; i < n_; ++i) {
            const auto row = entries_.begin() + static_cast<std::ptrdiff_t>(i * n_);
            rows.push_back(qor::py::make_list(std::vector<PyValue>(row, row + static_cast<std::ptrdiff_t>(n_))));
        }
        return qor::py::make_list(std::move(rows));
    }

private:
    std::size_t n_ = 0;
    std::vector<PyValue> entries_;
};

// The double of a term an inner product sums.
PyResult<double> term_of(const PyResult<PyValue>& term) {
    if (!term) return std::unexpected(term.error());
    return qor::py::value_to_float(*term);
}

// The largest of the values by the runtime's max, which keeps the first of equals.
PyResult<PyValue> largest(std::vector<PyValue> values) {
    const PyValue list = qor::py::make_list(std::move(values));
    return qor::py::builtin_min_max({&list, 1}, true);
}

}  // namespace

PyResult<PyValue> require_covariance_matrix(std::string_view name, const PyValue& value,
                                            std::optional<std::int64_t> size) {
    bool shaped = is_sequence(value) && TRY(1 <= len(value));
    const std::vector<PyValue> rows = shaped ? TRY(qor::py::value_iterate(value)) : std::vector<PyValue>{};
    if (shaped) {
        std::vector<bool> row_shapes;
        row_shapes.reserve(rows.size());
        for (const PyValue& row : rows) row_shapes.push_back(is_sequence(row));
        shaped = std::ranges::all_of(row_shapes, std::identity{});
    }
    if (!shaped) return refuse(name, " must be a matrix");

    const std::int64_t n = static_cast<std::int64_t>(rows.size());
    bool square = true;
    for (const PyValue& row : rows) square = TRY(len(row)) == whole(n) && square;
    if (!square) return refuse(name, " must be square");
    if (size && *size != n) {
        const std::string count = std::to_string(*size);
        return refuse(name, " must be " + count + " x " + count + " (one row and column per asset)");
    }

    FlatMatrix m = FlatMatrix::zeros(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<PyValue> entries = TRY(qor::py::value_iterate(rows[i]));
        for (std::size_t j = 0; j < entries.size(); ++j) m.at(i, j) = TRY(require_finite(name, entries[j]));
    }

    std::vector<PyValue> magnitudes;
    magnitudes.reserve(rows.size() * rows.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
        for (std::size_t j = 0; j < m.size(); ++j) magnitudes.push_back(TRY(abs(m.at(i, j))));
    }
    PyValue scale = TRY(largest(std::move(magnitudes)));
    if (!qor::py::truth_value(scale)) scale = real(1.0);  // every entry is 0

    // All n x n ordered pairs, the diagonal included, are compared before the one decision.
    bool symmetric = true;
    for (std::size_t i = 0; i < m.size(); ++i) {
        for (std::size_t j = 0; j < m.size(); ++j) {
            symmetric = TRY(abs(m.at(i, j) - m.at(j, i)) <= 1e-12 * scale) && symmetric;
        }
    }
    if (!symmetric) return refuse(name, " must be symmetric");

    bool variances = true;
    for (std::size_t i = 0; i < m.size(); ++i) variances = TRY(0 <= m.at(i, i)) && variances;
    if (!variances) return refuse(name, ": variances on the diagonal must not be negative");
    return m.value();
}

PyResult<PyValue> cholesky_factor(const PyValue& S) {
    const FlatMatrix s = TRY(FlatMatrix::of(S));
    const std::size_t n = s.size();
    std::vector<PyValue> diagonal;
    diagonal.reserve(n);
    for (std::size_t j = 0; j < n; ++j) diagonal.push_back(s.at(j, j));
    const PyValue tol = TRY(1e-12 * largest(std::move(diagonal)));

    FlatMatrix L = FlatMatrix::zeros(n);
    std::vector<double> products;
    products.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t i = 0; i <= j; ++i) {
            products.clear();
            for (std::size_t k = 0; k < i; ++k) products.push_back(TRY(term_of(L.at(j, k) * L.at(i, k))));
            const PyValue d = TRY(s.at(j, i) - qor::py::math_fsum(products));
            if (i == j) {
                // The tolerance on the left: a NaN pivot fails the test like a non-positive one.
                if (!TRY(tol < d)) return PyValue::none();
                L.at(j, j) = TRY(sqrt(d));
            } else {
                L.at(j, i) = TRY(d / L.at(i, i));
            }
        }
    }
    return L.value();
}

PyResult<PyValue> cholesky_solve(const PyValue& L, const PyValue& b) {
    const FlatMatrix l = TRY(FlatMatrix::of(L));
    const std::size_t n = l.size();
    const std::vector<PyValue> rhs = TRY(qor::py::value_iterate(b));
    if (rhs.size() < n) return qor::py::index_error();
    std::vector<double> products;
    products.reserve(n);

    std::vector<PyValue> y(n, real(0.0));
    for (std::size_t i = 0; i < n; ++i) {
        products.clear();
        for (std::size_t k = 0; k < i; ++k) products.push_back(TRY(term_of(l.at(i, k) * y[k])));
        y[i] = TRY((rhs[i] - qor::py::math_fsum(products)) / l.at(i, i));
    }

    std::vector<PyValue> x(n, real(0.0));
    for (const PyValue& index : range_list(0, static_cast<std::int64_t>(n), 1) | std::views::reverse) {
        const std::size_t i = static_cast<std::size_t>(index.as_int());
        products.clear();
        for (std::size_t k = i + 1; k < n; ++k) products.push_back(TRY(term_of(l.at(k, i) * x[k])));
        x[i] = TRY((y[i] - qor::py::math_fsum(products)) / l.at(i, i));
    }
    return qor::py::make_list(std::move(x));
}

PyResult<PyValue> quadratic_form(const PyValue& w, const PyValue& S) {
    const std::vector<PyValue> weights = TRY(qor::py::value_iterate(w));
    const std::size_t n = weights.size();
    const std::vector<PyValue> rows = TRY(qor::py::value_iterate(S));
    if (rows.size() < n) return qor::py::index_error();
    std::vector<double> terms;
    terms.reserve(n * n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<PyValue> row = TRY(qor::py::value_iterate(rows[i]));
        if (row.size() < n) return qor::py::index_error();
        for (std::size_t j = 0; j < n; ++j) terms.push_back(TRY(term_of((weights[i] * row[j]) * weights[j])));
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
