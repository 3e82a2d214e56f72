#include "pyre/engine.h"

#include <algorithm>

namespace qor::py {

CompiledForm::~CompiledForm() {
    if (code_) pcre2_code_free(code_);
}

CompiledForm::CompiledForm(pcre2_code* code) noexcept : code_(code) {
    std::uint32_t count = 0;
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &count);  // group 0 is not included
    group_count_ = count;
}

namespace re_engine {

namespace {

// The match context (with the backtracking limit) and a match block reused by every search
// on this thread; keeping the block also keeps the engine's backtracking memory between
// searches. Nothing calls back into the runtime while a search runs, so one is enough.
class SearchScratch {
public:
    SearchScratch() : context_(pcre2_match_context_create(nullptr)) {
        pcre2_set_match_limit(context_, match_limit);
        pcre2_set_heap_limit(context_, heap_limit_kib);
    }
    SearchScratch(const SearchScratch&) = delete;
    SearchScratch& operator=(const SearchScratch&) = delete;
    ~SearchScratch() {
        if (data_) pcre2_match_data_free(data_);
        pcre2_match_context_free(context_);
    }

    pcre2_match_context* context() const noexcept { return context_; }
    // A block with room for at least `pairs` offset pairs, or null when memory ran out.
    pcre2_match_data* data_for(std::uint32_t pairs) {
        if (data_ && capacity_ >= pairs) return data_;
        if (data_) pcre2_match_data_free(data_);
        capacity_ = std::max<std::uint32_t>(pairs, 16);
        data_ = pcre2_match_data_create(capacity_, nullptr);
        if (!data_) capacity_ = 0;
        return data_;
    }

private:
    pcre2_match_context* context_;
    pcre2_match_data* data_ = nullptr;
    std::uint32_t capacity_ = 0;
};

SearchScratch& scratch() {
    thread_local SearchScratch instance;
    return instance;
}

}  // namespace

Failure error_from_code(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    std::string text = length > 0 ? std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length))
                                  : "engine error " + std::to_string(code);
    return other_error("re.error: " + text);
}

PyResult<bool> search_once(const CompiledForm& form, std::string_view subject, std::size_t start,
                           std::uint32_t options, CaptureSet& captures) {
    const std::size_t groups = form.group_count() + 1;
    SearchScratch& state = scratch();
    pcre2_match_data* data = state.data_for(static_cast<std::uint32_t>(groups));
    if (!data) return error_from_code(PCRE2_ERROR_NOMEMORY);
    const int rc = pcre2_match(form.code(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                               options, data, state.context());
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) return error_from_code(rc);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    captures.resize(groups);
    // Groups above the highest one set in this match are not touched by the engine; the
    // return value says how many pairs are meaningful.
    const std::size_t set = rc == 0 ? groups : std::min<std::size_t>(groups, static_cast<std::size_t>(rc));
    for (std::size_t g = 0; g < groups; ++g) {
        const PCRE2_SIZE begin = ovector[2 * g];
        const PCRE2_SIZE end = ovector[2 * g + 1];
        if (g >= set || begin == PCRE2_UNSET) {
            captures[g] = GroupSpan{};
        } else {
            // \K can move a reported start past its end; such a span cannot be a text.
            if (begin > end) return other_error("re.error: match start after its end");
            captures[g] = GroupSpan{true, begin, end};
        }
    }
    return true;
}

}  // namespace re_engine
}  // namespace qor::py
