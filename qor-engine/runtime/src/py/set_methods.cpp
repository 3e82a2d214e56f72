/*
 * Implements set methods on a set stored as a PyList of items with no hashing, so every membership
 * test is a linear scan with value_equal and insertion order is kept. call_set_method copies the
 * items under a read borrow. It computes results from that copy and writes any change back to the
 * live list under a write borrow. add, remove and discard are handled first, taking their argument
 * as one item. Every other method first turns all of its arguments into item vectors.
 */
#include <algorithm>

#include "py/compare.h"
#include "py/iterate.h"
#include "py/method_support.h"
#include "py/objects.h"
#include "py/text_forms.h"

namespace qor::py {

namespace {

using Items = std::vector<PyValue>;

bool contains_equal(const Items& items, const PyValue& item) {
    return std::ranges::any_of(items, [&](const PyValue& existing) { return value_equal(existing, item); });
}

std::optional<std::size_t> position_of(const Items& items, const PyValue& item) {
    const auto found = std::ranges::find_if(items, [&](const PyValue& existing) { return value_equal(existing, item); });
    if (found == items.end()) return std::nullopt;
    return static_cast<std::size_t>(found - items.begin());
}

// Keeps the first of each group of equal items, in order: [1, 2, 1, 3] gives [1, 2, 3].
Items without_repeats(const Items& items) {
    Items unique;
    for (const PyValue& item : items) {
        if (!contains_equal(unique, item)) unique.push_back(item);
    }
    return unique;
}

// Keeps result's order and appends new items in argument order. For {1, 2} with [2, 3] and [3, 4]
// the result is [1, 2, 3, 4].
Items merged(Items result, const std::vector<Items>& others) {
    for (const Items& other : others) {
        for (const PyValue& item : other) {
            if (!contains_equal(result, item)) result.push_back(item);
        }
    }
    return result;
}

// The snapshot's items kept when `keep` says so of the other item vectors.
template <class Keep>
Items filtered(const Items& snapshot, Keep keep) {
    Items kept;
    for (const PyValue& item : snapshot) {
        if (keep(item)) kept.push_back(item);
    }
    return kept;
}

// With no other iterables, all_of over an empty vector is true, so every item is kept and the
// result is a copy.
Items intersection(const Items& snapshot, const std::vector<Items>& others) {
    return filtered(snapshot, [&](const PyValue& item) {
        return std::ranges::all_of(others, [&](const Items& other) { return contains_equal(other, item); });
    });
}

// With no other iterables, none_of over an empty vector is true, so every item is kept.
Items difference(const Items& snapshot, const std::vector<Items>& others) {
    return filtered(snapshot, [&](const PyValue& item) {
        return std::ranges::none_of(others, [&](const Items& other) { return contains_equal(other, item); });
    });
}

void replace_items(PyList& set, Items items) {
    WriteBorrow borrow(set.borrow);
    set.items = std::move(items);
}

void erase_at(PyList& set, std::size_t position) {
    WriteBorrow borrow(set.borrow);
    // position is an index found in the snapshot and is applied to the live items.
    set.items.erase(set.items.begin() + static_cast<std::ptrdiff_t>(position));
}

// add, remove and discard look at their argument as an item, not as an iterable.
std::optional<PyResult<PyValue>> item_method(PyList& set, const Items& snapshot, std::string_view name,
                                              const MethodArguments& args) {
    if (name != "add" && name != "remove" && name != "discard") return std::nullopt;
    auto item = args.required(0);
    // A missing argument returns the error from args.required.
    if (!item) return std::unexpected(std::move(item).error());
    const auto position = position_of(snapshot, *item);
    if (name == "add") {
        // add appends only when no equal item is present, so duplicates never enter.
        if (!position) {
            WriteBorrow borrow(set.borrow);
            set.items.push_back(std::move(*item));
        }
        return PyValue();
    }
    // remove and discard both erase the matching item. Only remove fails when the item is absent,
    // with a KeyError holding the item's repr.
    if (position) {
        erase_at(set, *position);
    } else if (name == "remove") {
        return key_error(value_repr(*item));
    }
    return PyValue();
}

}  // namespace

PyResult<PyValue> call_set_method(const PyValue& receiver, std::string_view name, const MethodArguments& args) {
    PyList& set = receiver.as_list();
    Items snapshot;
    {
        ReadBorrow borrow(set.borrow);
        // The copy is taken under the borrow so that later reads see a fixed list while writes go
        // to the live items.
        snapshot = set.items;
    }
    if (auto answered = item_method(set, snapshot, name, args)) return std::move(*answered);

    // Every other method reads its arguments as iterables, all of them, before the name counts.
    std::vector<Items> others;
    others.reserve(args.size());
    // An argument that is not iterable fails here, even for a method that ignores its arguments.
    for (const PyValue& argument : args.all()) others.push_back(TRY(value_iterate(argument)));

    if (name == "pop") {
        if (snapshot.empty()) return key_error("'pop from an empty set'");
        // pop takes the item at index 0, the oldest in insertion order, and returns it from the
        // snapshot.
        erase_at(set, 0);
        return std::move(snapshot.front());
    }
    if (name == "clear") {
        replace_items(set, {});
        return PyValue();
    }
    if (name == "copy") return make_set(std::move(snapshot));
    if (name == "union") return make_set(merged(std::move(snapshot), others));
    if (name == "update") {
        replace_items(set, merged(std::move(snapshot), others));
        return PyValue();
    }
    if (name == "intersection") return make_set(intersection(snapshot, others));
    if (name == "intersection_update") {
        replace_items(set, intersection(snapshot, others));
        return PyValue();
    }
    if (name == "difference") return make_set(difference(snapshot, others));
    if (name == "difference_update") {
        replace_items(set, difference(snapshot, others));
        return PyValue();
    }
    if (name == "symmetric_difference") {
        // Only the first argument is used, with its repeats removed. {1, 2} against [2, 3, 3]
        // keeps 1 from the set and appends 3, giving {1, 3}.
        const Items other = without_repeats(TRY(value_iterate(TRY(args.required(0)))));
        Items result = filtered(snapshot, [&](const PyValue& item) { return !contains_equal(other, item); });
        for (const PyValue& item : other) {
            if (!contains_equal(snapshot, item)) result.push_back(item);
        }
        return make_set(std::move(result));
    }
    if (name == "issubset" || name == "isdisjoint") {
        // With no argument, the result of asking for the first one is returned.
        if (others.empty()) return TRY(args.required(0));
        const Items& other = others.front();
        const bool subset = name == "issubset";
        // Only the first argument counts. issubset requires every item to be in it; isdisjoint
        // requires every item to be absent from it. An empty set answers true to both.
        return PyValue::boolean(std::ranges::all_of(snapshot, [&](const PyValue& item) { return contains_equal(other, item) == subset; }));
    }
    if (name == "issuperset") {
        const Items other = TRY(value_iterate(TRY(args.required(0))));
        // Every item of the argument must be in the set, so an empty argument gives true.
        return PyValue::boolean(std::ranges::all_of(other, [&](const PyValue& item) { return contains_equal(snapshot, item); }));
    }
    return no_such_method("method set.", name);
}

}  // namespace qor::py
