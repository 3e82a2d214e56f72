#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "py/heap_object.h"
#include "py/result.h"
#include "py/value.h"

namespace qor::py {

class PyList;

// One loop over a value. A list is walked live, so items appended during the loop are
// reached; every other iterable is collected when the loop starts.
class ValueIter {
public:
    static ValueIter live(Rc<PyList> list);
    static ValueIter owned(std::vector<PyValue> values);

    // The next item, or nothing once the loop is over.
    std::optional<PyValue> next();

private:
    Rc<PyList> list_;              // set for a live loop
    std::vector<PyValue> values_;  // the collected items of any other loop
    std::size_t position_ = 0;
};

PyResult<ValueIter> value_iter(const PyValue& value);

inline std::optional<PyValue> iter_next(ValueIter& iterator) { return iterator.next(); }

}  // namespace qor::py
