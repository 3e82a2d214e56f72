#pragma once

// What the diagram of points and vectors reads from the request inputs: each input coerced
// once by its declared record, the two-entry vectors among them, and the first two-column
// matrix that can stand for a cloud of points.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coerce/coerce_input.h"
#include "figures/chart_kit.h"
#include "figures/records.h"

namespace qor::figures {

// A two-entry vector of the request: an input, or an answer (an output).
struct PlaneVector {
    std::string symbol;
    double x = 0.0;
    double y = 0.0;
    bool answer = false;
};

// A two-column matrix input read as points: first column across, second up.
struct PointMatrix {
    std::string symbol;
    std::vector<PointXY> points;
};

// One request input that has a declared record, with its value as that record reads it.
struct CoercedRequestInput {
    std::string_view name;  // borrowed from the context's inputs
    coerce::CoerceResult value;
};

struct PlaneRequest {
    std::vector<CoercedRequestInput> coerced;  // request order
    std::vector<PlaneVector> vectors;          // the two-entry vector inputs, request order
    std::optional<PointMatrix> matrix;
};

// A matrix of 3 to 400 rows of two entries is a cloud of points; fewer rows make no cloud
// and more would bury the picture.
inline constexpr std::size_t fewest_points = 3;
inline constexpr std::size_t most_points = 400;

// The first declared input of that symbol, or nullptr.
const InputSpec* first_spec(const FigureContext& context, std::string_view symbol);

// Whether any request input is declared a graph: graphs have a diagram of their own.
bool declares_edges(const FigureContext& context);

// The request inputs read once for both forms of the diagram.
PlaneRequest read_plane_request(const FigureContext& context);

// The rows of a coerced matrix input with at least one row of exactly two entries; nullptr
// for anything else. Rows of a coerced matrix all have the same length.
const coerce::Matrix* two_column_rows(const coerce::CoerceResult& value);

}  // namespace qor::figures
