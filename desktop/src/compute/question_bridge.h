#pragma once

// A question in words read for the shell: the reading of the capability that reads it, with
// the values it gave and the other readings, or why no capability reads it.

#include <string_view>
#include <variant>

#include "compute/question_records.h"

namespace torvik::compute {

using QuestionOutcome = std::variant<QuestionReading, QuestionNotRead>;

QuestionOutcome read_question_in_words(std::string_view question);

QuestionReading clone_question_reading(const QuestionReading& reading);

}  // namespace torvik::compute
