/*
 * Sends a method call to the family that matches the receiver's kind. For the families that take
 * it, one MethodArguments is built from the name and the arguments. The str, match, expression and
 * polynomial families get the raw span instead. A receiver of any other kind gets the generic
 * no-such-method error, whatever the name.
 */
#include "methods/call_method.h"

#include "methods/symbolic_methods.h"

#include "py/method_support.h"
#include "pyre/match.h"
#include "pyre/pattern_methods.h"
#include "pystr/str_methods.h"

namespace qor::py {

PyResult<PyValue> call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> arguments) {
    const MethodArguments args(name, arguments);
    switch (receiver.kind()) {
        case Kind::List: return call_list_method(receiver, name, args);
        case Kind::Tuple: return call_tuple_method(receiver, name, args);
        case Kind::Dict: return call_dict_method(receiver, name, args);
        case Kind::Set: return call_set_method(receiver, name, args);
        case Kind::Str: return call_str_method(receiver, name, arguments);
        case Kind::Pattern: return call_pattern_method(receiver, name, args);
        // A Match receiver passes its unwrapped match, not the value itself.
        case Kind::Match: return match_method(receiver.as_match(), name, arguments);
        case Kind::Expr: return call_expr_method(receiver, name, arguments);
        case Kind::Poly: return call_poly_method(receiver, name, arguments);
        default: return no_such_method("method .", name);
    }
}

}  // namespace qor::py
