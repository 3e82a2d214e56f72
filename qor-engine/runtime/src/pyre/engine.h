#pragma once

// The thin layer over PCRE2 that the pattern and match code share. Internal to pyre.

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "py/error.h"
#include "py/result.h"
#include "pyre/match.h"

namespace qor::py::re_engine {

// Backtracking steps one search may take before it gives up with an error: a pathological
// pattern such as (a+)+$ fails quickly instead of running for ages.
inline constexpr std::uint32_t match_limit = 1'000'000;
// Memory for the backtracking state of one search, in KiB, so that deep backtracking over a
// long subject ends with an error rather than exhausting memory.
inline constexpr std::uint32_t heap_limit_kib = 256 * 1024;

// "re.error: " and the engine's description of an error code.
Failure error_from_code(int code);

// Ways of running one search.
enum SearchOptions : std::uint32_t {
    // Only a match that starts at the start offset.
    anchored_at_start = PCRE2_ANCHORED,
    // The subject's UTF-8 was already checked by an earlier search of the same operation.
    subject_checked = PCRE2_NO_UTF_CHECK,
};

// Searches `subject` from the byte offset `start` (the text before it stays visible to
// look-behind). On a match fills `captures` with one entry per group, the whole match
// first, and returns true; returns false when nothing matches.
PyResult<bool> search_once(const CompiledForm& form, std::string_view subject, std::size_t start,
                           std::uint32_t options, CaptureSet& captures);

}  // namespace qor::py::re_engine
