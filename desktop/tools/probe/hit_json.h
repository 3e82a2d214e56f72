#pragma once

// A capability found by the search or offered by a reading, as the probe's JSON lines write
// it: {"key", "name", "topic", "model_display", "model", "score"}. One writer serves every
// command that prints hits, so the same hit reads the same everywhere.

#include "compute/question_records.h"
#include "json/json.h"

namespace torvik::probe {

qor::json::JsonValue hit_json(const compute::SearchHit& hit);

// The score as the shortest text that reads back as the same 32-bit float, laid out as the
// engine writes its numbers ("0.1" and "12.0", not the double's "0.10000000149011612"); null
// for a score that is not finite.
qor::json::JsonValue score_json(float score);

}  // namespace torvik::probe
