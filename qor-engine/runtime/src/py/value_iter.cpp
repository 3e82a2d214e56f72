/*
 * Walks a list in place through its own counted reference, reading each index under a read borrow
 * so that items appended during the loop are seen; any other iterable is collected once and its
 * items are moved out in order.
 */
#include "py/value_iter.h"

#include "py/iterate.h"
#include "py/objects.h"

namespace qor::py {

ValueIter ValueIter::live(Rc<PyList> list) {
    ValueIter iterator;
    iterator.list_ = std::move(list);
    return iterator;
}

ValueIter ValueIter::owned(std::vector<PyValue> values) {
    ValueIter iterator;
    iterator.values_ = std::move(values);
    return iterator;
}

std::optional<PyValue> ValueIter::next() {
    const std::size_t position = position_++;
    if (list_) {
        ReadBorrow borrow(list_->borrow);
        if (position < list_->items.size()) return list_->items[position];
        return std::nullopt;
    }
    if (position < values_.size()) return std::move(values_[position]);
    return std::nullopt;
}

PyResult<ValueIter> value_iter(const PyValue& value) {
    if (value.is(Kind::List)) {
        PyList& list = value.as_list();
        // Adopting takes over this extra reference, so the list outlives the loop.
        list.retain();
        return ValueIter::live(Rc<PyList>::adopt(&list));
    }
    return ValueIter::owned(TRY(value_iterate(value)));
}

}  // namespace qor::py
