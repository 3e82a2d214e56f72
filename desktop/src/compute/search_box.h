#pragma once

// The capability search as the shell asks for it: hits named and placed by the family index,
// ordered, cut to a limit, and the last answer kept for the query typed again.

#include <cstddef>
#include <string_view>
#include <vector>

#include "compute/question_records.h"

namespace torvik::compute {

// The hits for `query`, best first, at most `limit`; none for a blank query.
std::vector<SearchHit> search_box(std::string_view query, std::size_t limit);

// A hit named as the family index names the capability when it lists it, else by `name` (the
// key when that is empty) and `topic`.
SearchHit make_search_hit(std::string_view model, std::string_view key, std::string_view name, std::string_view topic,
                          float score);

// Orders hits stably: higher score first, then model id, then key, in byte order.
void sort_search_hits(std::vector<SearchHit>& hits);

}  // namespace torvik::compute
