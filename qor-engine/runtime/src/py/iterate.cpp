/*
 * Turns a value into a fresh vector of its items, so callers can walk them while the source
 * changes. A str is split by UTF-8 code point. Lists and sets are copied while a read borrow is
 * held, and a dict gives its keys in pair order.
 */
#include "py/iterate.h"

#include "py/objects.h"
#include "text/utf8.h"

namespace qor::py {

namespace {

std::vector<PyValue> characters_of(std::string_view text) {
    std::vector<PyValue> characters;
    characters.reserve(text.size());
    // Each step lets next_code_point move position past one code point, and the bytes in between
    // become a one-character str. The reserve uses the byte count, which is at least the number of
    // characters.
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        text::next_code_point(text, position);
        characters.push_back(make_str(text.substr(start, position - start)));
    }
    return characters;
}

}  // namespace

PyResult<std::vector<PyValue>> value_iterate(const PyValue& value) {
    switch (value.kind()) {
        case Kind::Str: return characters_of(value.as_str());
        case Kind::List:
        case Kind::Set: {
            const PyList& list = value.as_list();
            ReadBorrow borrow(list.borrow);
            // The borrow stays held until the returned vector has been copied out, because the
            // result is built before the local guard is destroyed.
            return list.items;
        }
        case Kind::Tuple: return value.as_tuple().items;
        case Kind::Dict: {
            const PyDict& dict = value.as_dict();
            ReadBorrow borrow(dict.borrow);
            std::vector<PyValue> keys;
            keys.reserve(dict.pairs.size());
            for (const auto& [key, item] : dict.pairs) keys.push_back(key);
            return keys;
        }
        default: return type_error("object is not iterable");
    }
}

}  // namespace qor::py
