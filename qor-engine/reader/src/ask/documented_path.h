#pragma once

// The documented-question path of the question reader: a question written like one of the
// model's documented questions (possibly with other numbers) gets that question's reading.

#include <span>
#include <variant>
#include <vector>

#include "ask/question_forms.h"
#include "ask/readings.h"
#include "ask/tokens.h"
#include "json/json.h"
#include "pack/model_pack.h"
#include "coerce/input_value.h"

namespace qor::ask {

// One documented question that the question matched, with the values read from it.
struct DocumentedMatch {
    const IndexedForm* form = nullptr;
    std::vector<coerce::InputEntry> bindings;
};

// What the documented questions settle, before anything is solved: an outcome that needs no
// solve, or the documented reading to answer.
using DocumentedDecision = std::variant<json::JsonValue, Reading>;

// Decides a question that matched one or more documented questions (in index order;
// `tokens` the whole question). Matches that all name one capability and read the same
// values give that documented reading; a keyless documented question gives its documented
// outcome, but only when no match names a capability; anything else asks the user to choose.
DocumentedDecision documented_decision(const pack::ModelPack& pack, std::span<const QuestionToken> tokens,
                                       std::span<const DocumentedMatch> matches);

}  // namespace qor::ask
