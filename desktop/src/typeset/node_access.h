#pragma once

// Reading a layout tree's nodes without trusting them: the layout runs on trees the checker
// accepted, but a missing or mistyped argument must still read as absent rather than fail.

#include <cstddef>
#include <optional>
#include <string_view>

#include "json/json.h"

namespace torvik::typeset {

// The tag of a node; nothing when the value is not a node (not an array, empty, or its first
// item not a text).
std::optional<std::string_view> node_tag(const qor::json::JsonValue& value) noexcept;

// Argument `k` of a node (counted after the tag); null when the node has no such argument.
const qor::json::JsonValue* node_argument(const qor::json::JsonValue& node, std::size_t k) noexcept;

// Argument `k` when present, else a JSON null: for arguments laid out as nodes, where an
// absent one lays out as an empty box.
const qor::json::JsonValue& node_argument_or_null(const qor::json::JsonValue& node, std::size_t k) noexcept;

// The text of argument `k`, or the empty text when it is absent or not a text.
std::string_view argument_text(const qor::json::JsonValue& node, std::size_t k) noexcept;

}  // namespace torvik::typeset
