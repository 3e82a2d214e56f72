/*
 * Scans an object's members in insertion order for a key and returns its position, or nothing for
 * a non-object instead of throwing.
 */
#include "json/map_find.h"

namespace qor::json {

std::optional<std::size_t> json_map_find(const JsonValue& object, std::string_view key) noexcept {
    // Checked first because members() throws std::logic_error on any other kind.
    if (!object.is_object()) return std::nullopt;
    const JsonObject& members = object.members();
    for (std::size_t position = 0; position < members.size(); ++position) {
        // The first match wins; a key can repeat only in objects read with keep_repeated_keys.
        if (members[position].first == key) return position;
    }
    return std::nullopt;
}

}  // namespace qor::json
