/*
 * Indexes, assigns into, slices and calls runtime values. get_item and set_item pick a path by the
 * container's kind: sequences turn the key into a position through sequence_index, and dicts
 * search their pairs in order with value_equal. List and dict contents are read under a ReadBorrow
 * and written under a WriteBorrow held for the access. get_slice first turns the container into a
 * plain vector with value_iterate, clamps both bounds into it, and rebuilds a value of the
 * container's kind.
 */
#include "py/subscript.h"

#include <algorithm>

#include "py/compare.h"
#include "py/function.h"
#include "py/iterate.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "pyre/match.h"
#include "text/utf8.h"

namespace qor::py {

namespace {

// The position a key names in a sequence of `length` items: negative keys count from the end.
PyResult<std::size_t> sequence_index(const PyValue& key, std::size_t length) {
    // TRY returns the conversion's error as it is: a non-integer key gives a type error and an
    // integer beyond 64 bits an unsupported error. A negative key is wrapped only once. For length
    // 5, key -2 gives 3, while -6 gives -1 and 5 gives 5, and both fail with an index error.
    std::int64_t index = TRY(to_machine_int(key));
    const auto signed_length = static_cast<std::int64_t>(length);
    if (index < 0) index += signed_length;
    if (index < 0 || index >= signed_length) return index_error();
    return static_cast<std::size_t>(index);
}

PyResult<PyValue> character_at(const std::string& text, const PyValue& key) {
    // Positions count code points, not bytes, so the walk starts from the first byte on every
    // call. In "héllo", index 2 skips 'h' (1 byte) and 'é' (2 bytes), so start is 3 and the result
    // is "l".
    const std::size_t index = TRY(sequence_index(key, text::code_point_count(text)));
    std::size_t position = 0;
    for (std::size_t skipped = 0; skipped < index; ++skipped) text::next_code_point(text, position);
    const std::size_t start = position;
    text::next_code_point(text, position);
    return make_str(std::string_view(text).substr(start, position - start));
}

const PyValue* find_value(const PyDict& dict, const PyValue& key) {
    // The scan holds a read borrow and returns the first stored key the runtime counts as equal,
    // so the cost grows with the number of pairs.
    ReadBorrow borrow(dict.borrow);
    for (const auto& [stored_key, value] : dict.pairs) {
        if (value_equal(stored_key, key)) return &value;
    }
    return nullptr;
}

// A slice bound: negative counts from the end, then clamped into the sequence.
std::size_t slice_bound(std::optional<std::int64_t> bound, std::size_t length, std::size_t missing) {
    // An absent bound takes `missing`, which is 0 for a start and the length for a stop. For
    // length 5: -2 gives 3, -9 gives -4 and is clamped to 0, and 10 is clamped to 5.
    if (!bound) return missing;
    const auto signed_length = static_cast<std::int64_t>(length);
    std::int64_t position = *bound;
    if (position < 0) position += signed_length;
    return static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, signed_length));
}

}  // namespace

PyResult<PyValue> call_value(const PyValue& function, const PyValue& argument) {
    // Only Function values are callable, and the argument is passed as a span of one item without
    // being copied into a vector.
    if (!function.is(Kind::Function)) return type_error("object is not callable");
    return function.as_function().call(std::span(&argument, 1));
}

PyResult<PyValue> get_item(const PyValue& container, const PyValue& key) {
    switch (container.kind()) {
        case Kind::Str: return character_at(container.as_str(), key);
        case Kind::List: {
            const PyList& list = container.as_list();
            ReadBorrow borrow(list.borrow);
            // The index is worked out while the borrow is held, so it is checked against the same
            // length the read then uses.
            return list.items[TRY(sequence_index(key, list.items.size()))];
        }
        case Kind::Tuple: {
            const auto& items = container.as_tuple().items;
            return items[TRY(sequence_index(key, items.size()))];
        }
        case Kind::Dict:
            if (const PyValue* value = find_value(container.as_dict(), key)) return *value;
            // The error carries the repr of the key that was not found.
            return key_error(value_repr(key));
        case Kind::Match: return match_group(container.as_match(), key);
        default: return type_error("object is not subscriptable");
    }
}

PyResult<void> set_item(const PyValue& container, const PyValue& key, PyValue value) {
    if (container.is(Kind::List)) {
        PyList& list = container.as_list();
        // The key is converted before any borrow is taken, so a bad key returns before anything is
        // touched.
        const std::size_t index = TRY(sequence_index(key, list.items.size()));
        WriteBorrow borrow(list.borrow);
        list.items[index] = std::move(value);
        return {};
    }
    if (container.is(Kind::Dict)) {
        PyDict& dict = container.as_dict();
        WriteBorrow borrow(dict.borrow);
        // An equal key keeps its place and takes the new value, and a new key goes to the end, so
        // pairs stay in first-insertion order.
        const auto existing = std::ranges::find_if(dict.pairs, [&](const ValuePair& pair) { return value_equal(pair.first, key); });
        if (existing != dict.pairs.end()) {
            existing->second = std::move(value);
        } else {
            dict.pairs.emplace_back(key, std::move(value));
        }
        return {};
    }
    return type_error("object does not support item assignment");
}

PyResult<PyValue> get_slice(const PyValue& container, std::optional<std::int64_t> start,
                            std::optional<std::int64_t> stop) {
    std::vector<PyValue> items = TRY(value_iterate(container));
    const std::size_t first = slice_bound(start, items.size(), 0);
    // Taking the max with first turns a stop before the start, such as [3:1], into an empty slice
    // instead of a reversed range.
    const std::size_t last = std::max(first, slice_bound(stop, items.size(), items.size()));
    std::vector<PyValue> chosen(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(first)),
                                std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(last)));
    if (container.is(Kind::Str)) {
        std::string text;
        // A str slice is rebuilt by joining the texts of the chosen items.
        for (const PyValue& character : chosen) text += character.as_str();
        return make_str(text);
    }
    if (container.is(Kind::Tuple)) return make_tuple(std::move(chosen));
    return make_list(std::move(chosen));
}

}  // namespace qor::py
