#pragma once

// The figure of an answer whose outputs are lists of numbers: a computed list plotted against
// another (values per period against the periods), or else every entry of one to three
// related lists, as bars or, for long lists, as lines. It evaluates nothing; it reads the
// answer's outputs at the entered inputs.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "figures/figure.h"
#include "figures/records.h"

namespace qor::figures {

// One output whose value is a list of 2 to 400 finite numbers.
struct NumericList {
    const OutputValue* output = nullptr;  // borrowed from the context
    std::vector<double> values;
};

// Walks the numeric lists for those shown with the first one, `reference`: at most `left`.
struct SimilarListWalk {
    std::span<const NumericList> remaining;  // in output order, the reference among them
    const NumericList* reference = nullptr;
    std::size_t left = 3;
};

// The next remaining list that is like the reference: as many values, the same unit, whole
// values in both or fractions in both, and related names (a common start or end of three
// characters, equal names, or two names shorter than 3 bytes). Each list taken uses up one
// of `left`; none once it is 0 or the lists run out.
const NumericList* next_similar_list(SimilarListWalk& walk);

// The series figure of the answer, or none when no output holds a list of 2 to 400 numbers.
std::optional<FigureContent> series_figure(const FigureContext& context);

}  // namespace qor::figures
