/*
 * Reads a layout node, a JSON array whose first item is its text tag. Every accessor checks the
 * value's shape first, so a malformed node reads as absent rather than being read out of bounds.
 */
#include "typeset/node_access.h"

namespace torvik::typeset {

using qor::json::JsonValue;

std::optional<std::string_view> node_tag(const JsonValue& value) noexcept {
    if (!value.is_array() || value.items().empty() || !value.items().front().is_string()) return std::nullopt;
    return std::string_view(value.items().front().as_string());
}

const JsonValue* node_argument(const JsonValue& node, std::size_t k) noexcept {
    // Arguments sit after the tag, so k = 0 needs at least two items.
    if (!node.is_array() || node.items().size() <= k + 1) return nullptr;
    return &node.items()[k + 1];
}

const JsonValue& node_argument_or_null(const JsonValue& node, std::size_t k) noexcept {
    // Static, so the returned reference outlives the call.
    static const JsonValue absent;
    const JsonValue* argument = node_argument(node, k);
    return argument != nullptr ? *argument : absent;
}

std::string_view argument_text(const JsonValue& node, std::size_t k) noexcept {
    const JsonValue* argument = node_argument(node, k);
    if (argument == nullptr || !argument->is_string()) return {};
    return argument->as_string();
}

}  // namespace torvik::typeset
