#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "py/heap_object.h"
#include "py/result.h"
#include "py/value.h"

struct pcre2_real_code_8;

namespace qor::py {

// The flag bits re_compile accepts, with Python's values.
inline constexpr std::int64_t re_ignorecase = 2;
inline constexpr std::int64_t re_multiline = 8;
inline constexpr std::int64_t re_dotall = 16;
inline constexpr std::int64_t re_verbose = 64;

// One program of the matching engine, owned. Move-only.
class CompiledForm {
public:
    CompiledForm() noexcept = default;
    // Takes over a compiled program.
    explicit CompiledForm(pcre2_real_code_8* code) noexcept;
    CompiledForm(CompiledForm&& other) noexcept
        : code_(std::exchange(other.code_, nullptr)), group_count_(std::exchange(other.group_count_, 0)) {}
    CompiledForm& operator=(CompiledForm&& other) noexcept {
        std::swap(code_, other.code_);
        std::swap(group_count_, other.group_count_);
        return *this;
    }
    ~CompiledForm();

    const pcre2_real_code_8* code() const noexcept { return code_; }
    // Capturing groups, the whole match not counted.
    std::size_t group_count() const noexcept { return group_count_; }

private:
    pcre2_real_code_8* code_ = nullptr;
    std::size_t group_count_ = 0;
};

// The named groups of a pattern as (name, group number), in increasing group number.
// Shared between a pattern and its matches; never changed once made.
class GroupNameTable final : public HeapObject {
public:
    explicit GroupNameTable(std::vector<std::pair<std::string, std::size_t>> entries) : entries(std::move(entries)) {}
    const std::vector<std::pair<std::string, std::size_t>> entries;

    // The group with exactly this name (byte for byte); the first entry wins.
    const std::size_t* find(std::string_view name) const noexcept {
        for (const auto& [entry_name, number] : entries)
            if (entry_name == name) return &number;
        return nullptr;
    }
};

// Payload of re.Pattern values: the pattern compiled once in each of the anchorings the
// operations need, so that matching never compiles. Immutable.
class CompiledPattern final : public HeapObject {
public:
    CompiledPattern(CompiledForm search, CompiledForm match, CompiledForm fullmatch, CompiledForm end_anchored,
                    std::string source, Rc<GroupNameTable> names, std::int64_t flags, std::size_t group_count)
        : search(std::move(search)),
          match(std::move(match)),
          fullmatch(std::move(fullmatch)),
          end_anchored(std::move(end_anchored)),
          source(std::move(source)),
          names(std::move(names)),
          flags(flags),
          group_count(group_count) {}

    const CompiledForm search;        // P + U: finds a match anywhere
    const CompiledForm match;         // P + \A(?:U): only at the start of the subject
    const CompiledForm fullmatch;     // P + \A(?:U)\z: the whole subject
    const CompiledForm end_anchored;  // P + (?:U)\z: a match that ends with the subject
    const std::string source;         // the pattern text as the caller wrote it
    const Rc<GroupNameTable> names;
    const std::int64_t flags;
    const std::size_t group_count;  // capturing groups, the whole match not counted
};

inline const CompiledPattern& PyValue::as_pattern() const noexcept {
    return *static_cast<const CompiledPattern*>(payload_.heap);
}

// The engine's spelling of a pattern written in Python's `re` syntax: `$` and `\Z` keep
// their end-of-text meaning, braces that are not a quantifier stay literal, `{,n}` gets
// the lower bound 0, `[` inside a class or `]` first in a class are literal, and \v,
// \N{name}, \uXXXX and \UXXXXXXXX become the code points Python reads. A trailing
// backslash or a malformed one of those escapes fails here with "re.error: ...".
PyResult<std::string> translate_pattern(std::string_view pattern, std::int64_t flags);

// The compiled record for (pattern, flags), from this thread's cache or compiled now and
// cached. Flags other than re_ignorecase, re_multiline, re_dotall and re_verbose fail with
// Unsupported "re flags N"; a pattern the engine refuses fails with "re.error: ..." and
// leaves nothing in the cache.
PyResult<Rc<CompiledPattern>> re_compile(std::string_view pattern, std::int64_t flags);

// A re.Pattern value holding the record.
PyValue make_pattern_value(Rc<CompiledPattern> pattern);

// The number of records in this thread's cache.
std::size_t pattern_cache_size() noexcept;

}  // namespace qor::py
