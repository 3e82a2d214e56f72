#pragma once

// The search box's memory of its last answer. The results view asks again with the same text on
// every redraw, so the last query, its limit and its hits are kept to answer that for the price
// of one comparison and one copy.
//
// Callers on different threads share the one entry behind one mutex. The mutex guards nothing
// but comparing and copying the entry: the search itself runs outside it, so two callers that
// miss at the same time both search and the later store wins.

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/question_records.h"

namespace torvik::compute {

class SearchBoxCache {
public:
    // A copy of the kept hits when the kept query equals `query` byte for byte and the kept
    // limit equals `limit`.
    std::optional<std::vector<SearchHit>> find(std::string_view query, std::size_t limit);

    // Replaces the entry.
    void store(std::string query, std::size_t limit, std::vector<SearchHit> hits);

private:
    struct Entry {
        std::string query;
        std::size_t limit = 0;
        std::vector<SearchHit> hits;
    };

    std::mutex mutex_;
    std::optional<Entry> entry_;
    // Set when copying the entry out failed under the lock. Nothing under the lock can leave the
    // entry half-written (a store only moves a whole entry in), but a holder that failed is
    // taken as a sign the entry can no longer be trusted, and the cache stays out of the way
    // from then on: every search goes to the engine.
    bool abandoned_ = false;
};

// The one cache of the process, created on first use and kept until the process ends.
SearchBoxCache& search_box_cache();

}  // namespace torvik::compute
