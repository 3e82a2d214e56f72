#pragma once

// The point form of the plane diagram: a two-column matrix input as a cloud of points,
// coloured by class labels when the answer or the inputs give one per point, with squares
// for further small two-column tables, stars for two-entry vectors and a dashed line
// w.x + b = 0 when the request holds a vector "w" and a number "b".

#include "figures/figure.h"
#include "figures/plane_request.h"
#include "figures/records.h"

namespace qor::figures {

// The figure of `matrix`, the request's point matrix, with the marks the rest of the
// request and the answer add.
FigureContent point_form(const FigureContext& context, const PlaneRequest& request, const PointMatrix& matrix);

}  // namespace qor::figures
