#include "app/page_actions.h"

namespace torvik::app {

// The pages of capabilities and the reading of questions are not in the shell yet: both
// actions leave the page as it is.

void resolve_capability(AppState&, std::string_view, std::string_view, bool) {}

void ask_question(AppState&) {}

}  // namespace torvik::app
