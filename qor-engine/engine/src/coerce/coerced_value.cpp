/*
 * Defines CoercedValue's constructor, copies, moves and destructor out of line, all defaulted and
 * acting member-wise on the stored variant.
 */
#include "coerce/coerced_value.h"

namespace qor::coerce {

CoercedValue::CoercedValue(Data data) : data_(std::move(data)) {}
CoercedValue::CoercedValue(const CoercedValue& other) = default;
CoercedValue::CoercedValue(CoercedValue&& other) noexcept = default;
CoercedValue& CoercedValue::operator=(const CoercedValue& other) = default;
CoercedValue& CoercedValue::operator=(CoercedValue&& other) noexcept = default;
CoercedValue::~CoercedValue() = default;

}  // namespace qor::coerce
