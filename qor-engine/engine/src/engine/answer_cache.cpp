#include "engine/answer_cache.h"

#include <exception>
#include <string_view>
#include <utility>

namespace qor::engine {

namespace {

json::JsonValue member_or_null(const json::JsonValue& request, std::string_view name) {
    const json::JsonValue* member = request.find(name);
    return member == nullptr ? json::JsonValue() : *member;
}

}  // namespace

std::string figure_request_key(const json::JsonValue& request) {
    if (!request.is_object()) return {};
    try {
        json::JsonArray parts;
        parts.reserve(3);
        parts.push_back(member_or_null(request, "key"));
        parts.push_back(member_or_null(request, "inputs"));
        parts.push_back(member_or_null(request, "target"));
        return json::write_json(json::JsonValue::array(std::move(parts)));
    } catch (const std::exception&) {
        // Out of memory on a huge request: no key, so no reuse.
        return {};
    }
}

AnswerCacheSlot& answer_cache_init() {
    // The destructor runs at thread exit and releases the answer and its key.
    thread_local AnswerCacheSlot slot;
    return slot;
}

void drop_cached_answer(AnswerCacheSlot& slot) { slot.reset(); }

void store_cached_answer(const json::JsonValue& request, const SolveAnswer& answer, std::uint64_t work) {
    AnswerCacheSlot& slot = answer_cache_init();
    drop_cached_answer(slot);
    if (answer.outcome != status::solved) return;
    std::string key = figure_request_key(request);
    // Every unwritable request shares the empty key; keeping one would hand its answer to another.
    if (key.empty()) return;
    slot.emplace(CachedAnswer{clone_solve_answer(answer), std::move(key), work});
}

std::optional<CachedAnswerHit> find_cached_answer(const json::JsonValue& request) {
    const AnswerCacheSlot& slot = answer_cache_init();
    if (!slot) return std::nullopt;
    const std::string key = figure_request_key(request);
    if (key.empty() || key != slot->request_key) return std::nullopt;
    return CachedAnswerHit{clone_solve_answer(slot->answer), slot->work};
}

}  // namespace qor::engine
