#include "figures/numeric_matrix.h"

#include "figures/outputs.h"

namespace qor::figures {
namespace {

// A matrix output is drawn as a heat map; beyond this many rows or columns its squares
// would be too small to read.
constexpr std::size_t most_lines = 40;

}  // namespace

std::optional<std::vector<std::vector<double>>> numeric_list_values(const json::JsonValue& value) {
    if (!value.is_array()) return std::nullopt;
    const json::JsonArray& items = value.items();
    if (items.empty() || items.size() > most_lines) return std::nullopt;
    std::vector<std::vector<double>> rows;
    rows.reserve(items.size());
    for (const json::JsonValue& item : items) {
        if (!item.is_array()) return std::nullopt;
        std::optional<std::vector<double>> row = json_numbers_to_floats(item.items());
        if (!row || row->empty() || row->size() > most_lines) return std::nullopt;
        if (!rows.empty() && row->size() != rows.front().size()) return std::nullopt;
        rows.push_back(std::move(*row));
    }
    return rows;
}

}  // namespace qor::figures
