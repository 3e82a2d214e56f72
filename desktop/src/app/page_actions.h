#pragma once

// What the user's actions on pages do: open a capability's page, and read the question of
// the Ask box.

#include <string_view>

#include "app/app_state.h"

namespace torvik::app {

// Opens the page of capability `key` of model `model` with its form, prefilled with the
// worked example and computed when `prefill` is set; a key the model lacks changes nothing.
void resolve_capability(AppState& app, std::string_view model, std::string_view key, bool prefill);

// Opens capability `key` of `model` for the current reading: the values the question gave
// replace the worked example, and the page is computed when the reading calls for it.
void open_capability(AppState& app, std::string_view model, std::string_view key);

// Starts a worker computing the shown capability page's form as job `job` + 1; nothing
// unless a capability page is shown.
void start_computation(AppState& app);

// Reads the question in the Ask box and opens the capability that reads it.
void ask_question(AppState& app);

}  // namespace torvik::app
