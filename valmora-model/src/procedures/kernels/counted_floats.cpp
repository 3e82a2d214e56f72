/*
 * Reads the items of a sequence in order and converts each with value_to_float into a vector of
 * doubles; the first item that fails to convert ends the call with its error.
 */
#include "procedures/kernels/counted_floats.h"

#include "procedures/kernels/sequence_items.h"
#include "py/convert.h"

namespace valmora {

PyResult<std::vector<double>> doubles_of(const PyValue& values) {
    const SequenceItems sequence = TRY(SequenceItems::of(values));
    std::vector<double> numbers;
    numbers.reserve(sequence.size());
    for (const PyValue& item : sequence.items()) numbers.push_back(TRY(qor::py::value_to_float(item)));
    return numbers;
}

}  // namespace valmora
