/*
 * Reads the request inputs once into a PlaneRequest, which both forms of the plane diagram share.
 * Each input whose first spec carries a declared record is coerced and kept in request order.
 * Two-entry vectors among them are collected, and the first matrix of 3 to 400 two-column rows
 * becomes the point cloud. first_spec and two_column_rows are the lookups the reader relies on,
 * and declares_edges lets callers set graph requests aside.
 */
#include "figures/plane_request.h"

#include <algorithm>
#include <utility>

namespace qor::figures {

// Returns the first spec whose symbol matches, so a later spec of the same symbol is never
// consulted.
const InputSpec* first_spec(const FigureContext& context, std::string_view symbol) {
    const auto spec = std::ranges::find(context.specs, symbol, &InputSpec::symbol);
    return spec == context.specs.end() ? nullptr : &*spec;
}

// True as soon as one input's name matches a spec typed "edges"; a spec with no matching input
// does not count.
bool declares_edges(const FigureContext& context) {
    return std::ranges::any_of(context.inputs, [&](const coerce::InputEntry& input) {
        return std::ranges::any_of(context.specs, [&](const InputSpec& spec) {
            return spec.symbol == input.name && spec.type == "edges";
        });
    });
}

// Only the first row's length is checked, which is enough because coerced matrix rows share one
// length.
const coerce::Matrix* two_column_rows(const coerce::CoerceResult& value) {
    if (!value || value->kind() != coerce::CoercedValue::Kind::matrix) return nullptr;
    const coerce::Matrix& rows = value->as_matrix();
    if (rows.empty() || rows.front().size() != 2) return nullptr;
    return &rows;
}

PlaneRequest read_plane_request(const FigureContext& context) {
    PlaneRequest request;
    if (context.inputs.empty() || context.specs.empty()) return request;
    for (const coerce::InputEntry& input : context.inputs) {
        const InputSpec* spec = first_spec(context, input.name);
        if (!spec || !spec->declared) continue;
        // The entry is kept even when coercion fails, so `coerced` holds every declared input; its
        // name is a view into the context's input, so the request must not outlive the context.
        request.coerced.push_back({input.name, coerce::coerce_input(*spec->declared, input.value)});
        const coerce::CoerceResult& value = request.coerced.back().value;
        if (!value) continue;
        // A two-entry vector never becomes a point matrix; a vector of any other length is neither
        // a vector nor a matrix here.
        if (value->kind() == coerce::CoercedValue::Kind::vector && value->as_vector().size() == 2) {
            const std::vector<double>& entries = value->as_vector();
            request.vectors.push_back({input.name, entries[0], entries[1], false});
            continue;
        }
        const coerce::Matrix* rows = two_column_rows(value);
        // Only the first qualifying matrix is taken: one of 2 or 401 rows is skipped, and a later
        // matrix of 3 to 400 rows can still be taken.
        if (request.matrix || !rows || rows->size() < fewest_points || rows->size() > most_points) continue;
        PointMatrix matrix{input.name, {}};
        matrix.points.reserve(rows->size());
        for (const std::vector<double>& row : *rows) matrix.points.push_back({row[0], row[1]});
        request.matrix = std::move(matrix);
    }
    return request;
}

}  // namespace qor::figures
