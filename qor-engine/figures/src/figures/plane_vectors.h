#pragma once

// The vector form of the plane diagram: the two-entry vectors among the inputs and the
// answers, of the first answer's unit, each drawn from the origin with its end marked and
// labelled, the answers in the series colours.

#include <optional>
#include <vector>

#include "figures/figure.h"
#include "figures/plane_request.h"
#include "figures/records.h"

namespace qor::figures {

// None unless at least two non-zero vectors of one unit remain, one of them an answer.
// `input_vectors` are the request's two-entry vector inputs in request order.
std::optional<FigureContent> vector_form(const FigureContext& context, std::vector<PlaneVector> input_vectors);

}  // namespace qor::figures
