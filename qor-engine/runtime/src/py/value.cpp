/*
 * Makes runtime values from their payloads and holds integer conversion and truthiness. Each heap
 * kind is built by adopting a reference-counted object under its Kind tag, and sets use the same
 * PyList payload as lists. int_from_big keeps integers in normal form, so an integer that fits in
 * 64 bits is always an Int and a BigInt holds only larger ones. truth_value relies on this when it
 * counts every BigInt as true.
 */
#include "py/value.h"

#include "pympf/mpf_float.h"
#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "pysym/value_bridge.h"

namespace qor::py {

PyValue make_str(std::string_view text) { return PyValue::adopt(Kind::Str, make_rc<StrObject>(std::string(text))); }

PyValue make_list(std::vector<PyValue> items) { return PyValue::adopt(Kind::List, make_rc<PyList>(std::move(items))); }

PyValue make_float_list(std::span<const double> numbers) {
    std::vector<PyValue> items;
    items.reserve(numbers.size());
    for (double number : numbers) items.push_back(PyValue::floating(number));
    return make_list(std::move(items));
}

PyValue make_dict(std::vector<ValuePair> pairs) { return PyValue::adopt(Kind::Dict, make_rc<PyDict>(std::move(pairs))); }

PyValue make_tuple(std::vector<PyValue> items) { return PyValue::adopt(Kind::Tuple, make_rc<PyTuple>(std::move(items))); }

// The Set kind tag, not the payload type, is what tells a set apart from a list.
PyValue make_set(std::vector<PyValue> items) { return PyValue::adopt(Kind::Set, make_rc<PyList>(std::move(items))); }

PyValue int_from_big(num::BigInteger number) {
    // A value such as 5 made through BigInteger comes back as a plain Int.
    if (number.fits_int64()) return PyValue::integer(number.to_int64());
    return PyValue::adopt(Kind::BigInt, make_rc<BigIntObject>(std::move(number)));
}

PyValue make_fraction_value(num::Rational fraction) {
    return PyValue::adopt(Kind::Fraction, make_rc<FractionObject>(std::move(fraction)));
}

PyResult<std::int64_t> to_machine_int(const PyValue& value) {
    switch (value.kind()) {
        case Kind::Bool:
        // Bools convert along with ints, so True used as an index means 1.
        case Kind::Int: return value.integer_like_value();
        // A BigInt gives an unsupported error, not a type error, because it is an integer the
        // runtime cannot use here.
        case Kind::BigInt: return unsupported_error("an integer beyond 64 bits");
        default: return type_error("an integer is required");
    }
}

bool truth_value(const PyValue& value) {
    switch (value.kind()) {
        case Kind::None: return false;
        case Kind::Bool: return value.as_bool();
        case Kind::Int: return value.as_int() != 0;
        case Kind::BigInt: return true;  // never zero in normal form
        case Kind::Float: return value.as_float() != 0.0;
        case Kind::Complex: {
            const auto [real, imag] = value.as_complex();
            // A complex number is true when either part is nonzero; a NaN part counts as nonzero.
            return real != 0.0 || imag != 0.0;
        }
        case Kind::Fraction: return value.as_fraction().sign() != 0;
        case Kind::Str: return !value.as_str().empty();
        case Kind::List:
        case Kind::Set: {
            const PyList& list = value.as_list();
            ReadBorrow borrow(list.borrow);
            return !list.items.empty();
        }
        case Kind::Tuple: return !value.as_tuple().items.empty();
        case Kind::Dict: {
            const PyDict& dict = value.as_dict();
            ReadBorrow borrow(dict.borrow);
            return !dict.pairs.empty();
        }
        case Kind::Function:
        case Kind::Pattern:
        case Kind::Match: return true;
        // An expression is false only when it is a number equal to zero; any symbolic expression
        // is true.
        case Kind::Expr: return !value.as_expr().is_number() || value.as_expr().number().sign() != 0;
        case Kind::Poly: {
            // A Poly with symbolic coefficients is judged by its expression.
            const Poly& poly = value.as_poly();
            // The rational form keeps no trailing zeros, so only the zero polynomial has empty
            // coefficients.
            if (!poly.is_symbolic()) return !poly.coefficients.empty();
            const sym::SymExpr expression = pysym::poly_expression(poly);
            return !expression.is_number() || expression.number().sign() != 0;
        }
        case Kind::Mpf: {
            const Mpf& number = value.as_mpf().value;
            return !number.is_zero();  // NaN and the infinities are true
        }
    }
    // Reached only for a kind value outside the cases above, which is counted as true.
    return true;
}

}  // namespace qor::py
