/*
 * The dict methods, dispatched by name. Pairs sit in a vector in insertion order, and keys are
 * found by a linear scan with the runtime's equality. Reading methods hold a read borrow and
 * mutating ones a write borrow. update goes through set_item, so it follows the same
 * key-replacement rules as d[k] = v.
 */
#include <algorithm>

#include "py/compare.h"
#include "py/method_support.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "py/text_forms.h"

namespace qor::py {

namespace {

// Returns the first equal key. It takes no borrow itself, so each caller decides which borrow to
// hold.
std::vector<ValuePair>::iterator find_pair(PyDict& dict, const PyValue& key) {
    return std::ranges::find_if(dict.pairs, [&](const ValuePair& pair) { return value_equal(pair.first, key); });
}

PyResult<PyValue> get(PyDict& dict, const MethodArguments& args) {
    const PyValue key = TRY(args.required(0));
    ReadBorrow borrow(dict.borrow);
    const auto found = find_pair(dict, key);
    if (found != dict.pairs.end()) return found->second;
    if (const PyValue* fallback = args.optional(1)) return *fallback;
    // A missing key without a default gives None, not an error.
    return PyValue();
}

PyResult<PyValue> pop(PyDict& dict, const MethodArguments& args) {
    const PyValue key = TRY(args.required(0));
    // The search runs before the write borrow is taken.
    const auto found = find_pair(dict, key);
    if (found == dict.pairs.end()) {
        if (const PyValue* fallback = args.optional(1)) return *fallback;
        return key_error(value_repr(key));
    }
    WriteBorrow borrow(dict.borrow);
    // The value is moved out before erase invalidates the iterator.
    PyValue value = std::move(found->second);
    dict.pairs.erase(found);
    return value;
}

template <class Project>
PyValue listed(const PyDict& dict, Project project) {
    ReadBorrow borrow(dict.borrow);
    std::vector<PyValue> items;
    items.reserve(dict.pairs.size());
    for (const ValuePair& pair : dict.pairs) items.push_back(project(pair));
    return make_list(std::move(items));
}

PyResult<PyValue> update(const PyValue& receiver, const MethodArguments& args) {
    const PyValue other = TRY(args.required(0));
    // Only dicts are accepted; other iterables of pairs are refused.
    if (!other.is(Kind::Dict)) return unsupported_error("dict.update with a non-dict");
    // Copied first: updating a dict from itself must not walk pairs it is changing.
    std::vector<ValuePair> pairs;
    {
        ReadBorrow borrow(other.as_dict().borrow);
        pairs = other.as_dict().pairs;
    }
    // Stops at the first failing set_item; pairs already applied stay applied.
    for (auto& [key, value] : pairs) TRY(set_item(receiver, key, std::move(value)));
    return PyValue();
}

}  // namespace

PyResult<PyValue> call_dict_method(const PyValue& receiver, std::string_view name, const MethodArguments& args) {
    PyDict& dict = receiver.as_dict();
    // The name length narrows the candidates before the string comparisons; anything unmatched
    // falls through to the no-such-method error.
    switch (name.size()) {
        case 3:
            if (name == "get") return get(dict, args);
            if (name == "pop") return pop(dict, args);
            break;
        case 4:
            if (name == "keys") return listed(dict, [](const ValuePair& pair) { return pair.first; });
            if (name == "copy") {
                ReadBorrow borrow(dict.borrow);
                // The new dict is built from the pairs while the read borrow is held.
                return make_dict(dict.pairs);
            }
            break;
        case 5:
            if (name == "items") return listed(dict, [](const ValuePair& pair) { return make_tuple({pair.first, pair.second}); });
            if (name == "clear") {
                WriteBorrow borrow(dict.borrow);
                dict.pairs.clear();
                return PyValue();
            }
            break;
        case 6:
            if (name == "values") return listed(dict, [](const ValuePair& pair) { return pair.second; });
            if (name == "update") return update(receiver, args);
            break;
    }
    return no_such_method("method .", name);
}

}  // namespace qor::py
