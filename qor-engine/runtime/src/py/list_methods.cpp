/*
 * Dispatches method calls on list and tuple values by name. The list payload also serves add,
 * update and discard, which append only items not already equal to one present. Every search
 * compares with value_equal, so matching uses runtime equality rather than identity, and each
 * change to the items happens under a WriteBorrow. index and count work on a snapshot taken
 * through value_iterate and are shared with tuples. Any other name gives an Unsupported error.
 */
#include <algorithm>

#include "py/compare.h"
#include "py/iterate.h"
#include "py/method_support.h"
#include "py/objects.h"
#include "py/text_forms.h"

namespace qor::py {

namespace {

// This is a linear scan, so adding n items through append_unless_present compares against the
// whole list once per item.
bool contains_equal(const std::vector<PyValue>& items, const PyValue& item) {
    return std::ranges::any_of(items, [&](const PyValue& existing) { return value_equal(existing, item); });
}

// An index counted from the end when negative; empty when it lies outside the list.
std::optional<std::size_t> position_in(std::int64_t index, std::size_t length) {
    // Index -1 with length 3 gives 2. Index -4 gives -1, which is out of range, so the result is
    // empty.
    const auto signed_length = static_cast<std::int64_t>(length);
    if (index < 0) index += signed_length;
    if (index < 0 || index >= signed_length) return std::nullopt;
    return static_cast<std::size_t>(index);
}

PyResult<PyValue> insert(PyList& list, const MethodArguments& args) {
    const PyValue index_value = TRY(args.required(0));
    const PyValue item = TRY(args.required(1));
    std::int64_t index = TRY(to_machine_int(index_value));
    const auto length = static_cast<std::int64_t>(list.items.size());
    // Out-of-range positions are clamped, never rejected: -10 on a list of length 3 gives 0, and
    // 10 gives 3, which appends. The borrow is taken only after the argument conversions, which
    // can fail.
    if (index < 0) index = std::max<std::int64_t>(index + length, 0);
    index = std::min(index, length);
    WriteBorrow borrow(list.borrow);
    list.items.insert(list.items.begin() + index, item);
    return PyValue();
}

PyResult<PyValue> pop(PyList& list, const MethodArguments& args) {
    std::optional<std::size_t> position;
    if (const PyValue* index = args.optional(0)) {
        // An explicit index out of range, or an empty list with no index given, leaves position
        // empty and leads to IndexError.
        position = position_in(TRY(to_machine_int(*index)), list.items.size());
    } else if (!list.items.empty()) {
        position = list.items.size() - 1;
    }
    if (!position) return index_error();
    WriteBorrow borrow(list.borrow);
    // The item is moved out before the erase, so the returned value keeps its reference.
    PyValue item = std::move(list.items[*position]);
    list.items.erase(list.items.begin() + static_cast<std::ptrdiff_t>(*position));
    return item;
}

PyResult<PyValue> remove_first_equal(PyList& list, const PyValue& item, bool required) {
    // Only the first equal item is removed. When none is found, required chooses between
    // ValueError (remove) and returning None (discard).
    const auto found = std::ranges::find_if(list.items, [&](const PyValue& existing) { return value_equal(existing, item); });
    if (found == list.items.end()) {
        if (required) return value_error("list.remove(x): x not in list");
        return PyValue();
    }
    WriteBorrow borrow(list.borrow);
    list.items.erase(found);
    return PyValue();
}

PyResult<PyValue> append_unless_present(PyList& list, std::span<const PyValue> items) {
    for (const PyValue& item : items) {
        // Each item is checked against the list as it grows, so duplicates within items are added
        // once: update with [1, 1] on an empty list gives [1].
        if (contains_equal(list.items, item)) continue;
        WriteBorrow borrow(list.borrow);
        list.items.push_back(item);
    }
    return PyValue();
}

}  // namespace

PyResult<PyValue> sequence_index(const PyValue& sequence, const MethodArguments& args) {
    const PyValue item = TRY(args.required(0));
    const std::vector<PyValue> items = TRY(value_iterate(sequence));
    const auto found = std::ranges::find_if(items, [&](const PyValue& existing) { return value_equal(existing, item); });
    // The message uses the item's repr: a missing 5 gives "5 is not in list", even when the
    // sequence is a tuple.
    if (found == items.end()) return value_error(value_repr(item) + " is not in list");
    return PyValue::integer(found - items.begin());
}

PyResult<PyValue> sequence_count(const PyValue& sequence, const MethodArguments& args) {
    const PyValue item = TRY(args.required(0));
    const std::vector<PyValue> items = TRY(value_iterate(sequence));
    return PyValue::integer(std::ranges::count_if(items, [&](const PyValue& existing) { return value_equal(existing, item); }));
}

PyResult<PyValue> call_tuple_method(const PyValue& tuple, std::string_view name, const MethodArguments& args) {
    if (name == "index") return sequence_index(tuple, args);
    if (name == "count") return sequence_count(tuple, args);
    return no_such_method("method .", name);
}

PyResult<PyValue> call_list_method(const PyValue& receiver, std::string_view name, const MethodArguments& args) {
    PyList& list = receiver.as_list();
    // Switching on the name's length first narrows the string comparisons to the names of that
    // length.
    switch (name.size()) {
        case 3:
            if (name == "pop") return pop(list, args);
            if (name == "add") {
                const PyValue item = TRY(args.required(0));
                // add wraps its one argument in a one-item span so it shares update's duplicate
                // check.
                return append_unless_present(list, std::span(&item, 1));
            }
            break;
        case 4:
            if (name == "copy") {
                ReadBorrow borrow(list.borrow);
                // The new list holds the same item values, read while the borrow is held.
                return make_list(list.items);
            }
            break;
        case 5:
            if (name == "index") return sequence_index(receiver, args);
            if (name == "count") return sequence_count(receiver, args);
            if (name == "clear") {
                WriteBorrow borrow(list.borrow);
                list.items.clear();
                return PyValue();
            }
            break;
        case 6:
            if (name == "append") {
                PyValue item = TRY(args.required(0));
                WriteBorrow borrow(list.borrow);
                list.items.push_back(std::move(item));
                return PyValue();
            }
            if (name == "extend") {
                // The items are collected before the write borrow is taken, so extending a list
                // with itself appends a snapshot: [1, 2] extended by itself gives [1, 2, 1, 2].
                std::vector<PyValue> items = TRY(value_iterate(TRY(args.required(0))));
                WriteBorrow borrow(list.borrow);
                list.items.insert(list.items.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
                return PyValue();
            }
            if (name == "insert") return insert(list, args);
            if (name == "remove") return remove_first_equal(list, TRY(args.required(0)), true);
            if (name == "update") return append_unless_present(list, TRY(value_iterate(TRY(args.required(0)))));
            break;
        case 7:
            if (name == "popleft") {
                // popleft erases from the front, which shifts every remaining item down one place.
                if (list.items.empty()) return index_error();
                WriteBorrow borrow(list.borrow);
                PyValue item = std::move(list.items.front());
                list.items.erase(list.items.begin());
                return item;
            }
            if (name == "reverse") {
                WriteBorrow borrow(list.borrow);
                std::ranges::reverse(list.items);
                return PyValue();
            }
            if (name == "discard") return remove_first_equal(list, TRY(args.required(0)), false);
            break;
    }
    // Names that match no case of their length reach the Unsupported error "method .name".
    return no_such_method("method .", name);
}

}  // namespace qor::py
