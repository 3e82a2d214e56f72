#pragma once

// The last solved answer of this thread, kept under the text of the request it answers.
//
// A procedure page is computed and then drawn on the same worker thread, and the figure step
// needs the very answer the compute step has just obtained. The compute step stores each
// answer here; the figure step looks its own request up and, on a byte-exact match of the
// request key, starts from a copy of the stored answer instead of solving again.
//
// The slot is thread-local: reached without locks, never seen by another thread, and released
// when its thread ends. Everything handed out is a copy and may move to other threads.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/answer.h"
#include "json/json.h"

namespace qor::engine {

struct CachedAnswer {
    SolveAnswer answer;       // always "SOLVED"
    std::string request_key;  // figure_request_key of the request that produced it; never empty
    std::uint64_t work = 0;   // work units the solve consumed, as its caller measured them
};

// Empty, or the last stored answer.
using AnswerCacheSlot = std::optional<CachedAnswer>;

// What a look-up hands out: a copy of the answer and the work it took.
struct CachedAnswerHit {
    SolveAnswer answer;
    std::uint64_t work = 0;
};

// The compact JSON text of [key, inputs, target], each taken from the request as it is held
// (null when absent); every other member of the request is ignored. The empty text when the
// key cannot be written, which includes a request that is not a JSON object.
std::string figure_request_key(const json::JsonValue& request);

// The calling thread's slot, created empty on the thread's first access.
AnswerCacheSlot& answer_cache_init();

// Releases the slot's content, leaving it empty.
void drop_cached_answer(AnswerCacheSlot& slot);

// After a solve of `request` on this thread: keeps a copy of a "SOLVED" answer with the work it
// took, and empties the slot for any other outcome. A request whose key cannot be written also
// empties the slot, so that two such requests can never be taken for one another.
void store_cached_answer(const json::JsonValue& request, const SolveAnswer& answer, std::uint64_t work);

// A copy of the stored answer and its work when it was stored for a request whose key text is
// byte for byte that of `request`; nothing otherwise. The slot is left as it was.
std::optional<CachedAnswerHit> find_cached_answer(const json::JsonValue& request);

}  // namespace qor::engine
