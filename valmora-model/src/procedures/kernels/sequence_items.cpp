#include "procedures/kernels/sequence_items.h"

#include <utility>

#include "py/iterate.h"
#include "py/objects.h"

namespace valmora {

PyResult<SequenceItems> SequenceItems::of(const PyValue& value) {
    SequenceItems sequence;
    // The kernels run no code that could change a list while they read it.
    if (value.is(qor::py::Kind::List)) {
        sequence.holder_ = value;
        sequence.view_ = value.as_list().items;
    } else if (value.is(qor::py::Kind::Tuple)) {
        sequence.holder_ = value;
        sequence.view_ = value.as_tuple().items;
    } else {
        sequence.listed_ = TRY(qor::py::value_iterate(value));
        sequence.view_ = sequence.listed_;
    }
    return sequence;
}

}  // namespace valmora
