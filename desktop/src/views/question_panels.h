#pragma once

// What became of a question: the panel for a question no model reads, and the panel that
// stands first on the page a reading opened. Each reports the capability the user chose.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/palette.h"
#include "compute/question_records.h"

namespace torvik::views {

// A capability the user chose: model id and key.
using ChosenCapability = std::pair<std::string, std::string>;

std::optional<ChosenCapability> not_read_panel(const compute::QuestionNotRead& not_read, std::string_view ask,
                                               const app::Palette& palette);

// `own`: the page shows the reading's own capability.
std::optional<ChosenCapability> reading_panel(const compute::QuestionReading& reading, std::string_view page_model,
                                              std::string_view page_key, std::string_view page_title,
                                              std::string_view ask, bool own, const app::Palette& palette);

// The reading's own hit and its alternatives, without the page's capability.
std::vector<compute::SearchHit> other_reading_hits(const compute::QuestionReading& reading, std::string_view page_model,
                                                   std::string_view page_key);

}  // namespace torvik::views
