#include "compute/search_cache.h"

#include <utility>

namespace torvik::compute {

std::optional<std::vector<SearchHit>> SearchBoxCache::find(std::string_view query, std::size_t limit) {
    const std::lock_guard lock(mutex_);
    if (abandoned_ || !entry_ || entry_->limit != limit || entry_->query != query) return std::nullopt;
    try {
        return entry_->hits;
    } catch (...) {
        // Only the copy can fail (out of memory). The caller searches afresh instead.
        abandoned_ = true;
        return std::nullopt;
    }
}

void SearchBoxCache::store(std::string query, std::size_t limit, std::vector<SearchHit> hits) {
    // Built before the lock, so that under it the entry is only moved in, which cannot fail.
    Entry fresh{std::move(query), limit, std::move(hits)};
    const std::lock_guard lock(mutex_);
    if (abandoned_) return;
    entry_ = std::move(fresh);
}

// The process's one mutable shared object besides the family index and the model: a
// function-local static, so it is built on first use and its construction is thread-safe.
SearchBoxCache& search_box_cache() {
    static SearchBoxCache cache;
    return cache;
}

}  // namespace torvik::compute
