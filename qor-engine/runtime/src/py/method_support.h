/*
 * Gives method implementations positional access to a call's arguments, with a missing-argument
 * TypeError that names the method. Also declares the dispatchers for each container kind.
 * MethodArguments keeps only views of the method name and the argument array, so both must outlive
 * it.
 */
#pragma once

// What the method families share: argument access by position and the common errors.

#include <span>
#include <string>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

class MethodArguments {
public:
    MethodArguments(std::string_view method, std::span<const PyValue> arguments) : method_(method), arguments_(arguments) {}

    std::size_t size() const { return arguments_.size(); }
    bool has(std::size_t index) const { return index < arguments_.size(); }
    // The argument at `index`, or the "name() missing an argument" error.
    PyResult<PyValue> required(std::size_t index) const {
        // For method "pop", this gives the message "pop() missing an argument".
        if (!has(index)) return type_error(std::string(method_) + "() missing an argument");
        return arguments_[index];
    }
    // Returns null when the argument is absent, so an omitted argument can be told apart from a
    // given one. The pointer refers into the caller's span.
    const PyValue* optional(std::size_t index) const { return has(index) ? &arguments_[index] : nullptr; }
    std::span<const PyValue> all() const { return arguments_; }
    std::string_view method() const { return method_; }

private:
    std::string_view method_;
    std::span<const PyValue> arguments_;
};

// The prefix and the name are joined with no separator: "method ." and "sort" give "method .sort".
inline Failure no_such_method(std::string_view prefix, std::string_view name) {
    return unsupported_error(std::string(prefix) + std::string(name));
}

PyResult<PyValue> call_list_method(const PyValue& list, std::string_view name, const MethodArguments& arguments);
PyResult<PyValue> call_tuple_method(const PyValue& tuple, std::string_view name, const MethodArguments& arguments);
PyResult<PyValue> call_dict_method(const PyValue& dict, std::string_view name, const MethodArguments& arguments);
PyResult<PyValue> call_set_method(const PyValue& set, std::string_view name, const MethodArguments& arguments);

// index(x) and count(x), shared by lists and tuples.
PyResult<PyValue> sequence_index(const PyValue& sequence, const MethodArguments& arguments);
PyResult<PyValue> sequence_count(const PyValue& sequence, const MethodArguments& arguments);

}  // namespace qor::py
