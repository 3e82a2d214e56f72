#pragma once

// A question in words read for the shell: the reading of the capability that reads it, with
// the values it gave and the other readings, or why no capability reads it.

#include <functional>
#include <string_view>
#include <variant>

#include "compute/question_records.h"
#include "json/json.h"

namespace torvik::compute {

using QuestionOutcome = std::variant<QuestionReading, QuestionNotRead>;

QuestionOutcome read_question_in_words(std::string_view question);

// The same with another question reader in place of the model's: it is handed the trimmed
// question and gives the reader's outcome object. The search stays the model's own.
using QuestionReader = std::function<qor::json::JsonValue(std::string_view trimmed_question)>;
QuestionOutcome read_question_in_words(std::string_view question, const QuestionReader& reader);

QuestionReading clone_question_reading(const QuestionReading& reading);

}  // namespace torvik::compute
