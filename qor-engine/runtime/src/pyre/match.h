#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "py/heap_object.h"
#include "py/objects.h"
#include "py/result.h"
#include "py/value.h"
#include "pyre/pattern.h"

namespace qor::py {

// Where one group of a match lies, in bytes of the subject's UTF-8 text.
struct GroupSpan {
    bool took_part = false;
    std::size_t start = 0;
    std::size_t end = 0;
};

// One match as the engine reports it: group 0 (the whole match, always taking part) then
// each capturing group in order.
using CaptureSet = std::vector<GroupSpan>;

// The capture sets of successive matches of one compiled form, stored back to back.
class CaptureList {
public:
    explicit CaptureList(std::size_t groups_per_match) : stride_(groups_per_match) {}
    std::size_t size() const noexcept { return spans_.size() / stride_; }
    bool empty() const noexcept { return spans_.empty(); }
    // Match k: group 0 first.
    std::span<const GroupSpan> operator[](std::size_t k) const noexcept {
        return std::span<const GroupSpan>(spans_).subspan(k * stride_, stride_);
    }
    void push_back(std::span<const GroupSpan> captures) { spans_.insert(spans_.end(), captures.begin(), captures.end()); }

private:
    std::size_t stride_;
    std::vector<GroupSpan> spans_;
};

// Payload of re.Match values. Immutable. Holds the subject (not the pattern) alive; offsets
// stay in bytes and become character counts only when asked for.
class PyMatch final : public HeapObject {
public:
    PyMatch(CaptureSet spans, Rc<GroupNameTable> names, PyValue subject)
        : spans(std::move(spans)),
          names(std::move(names)),
          subject(std::move(subject)),
          subject_bytes(this->subject.as_str().size()) {}

    const CaptureSet spans;  // groups 0 to the group count
    const Rc<GroupNameTable> names;
    const PyValue subject;  // the whole subject str
    const std::size_t subject_bytes;

    std::size_t group_count() const noexcept { return spans.size() - 1; }
    // The text of a group that took part.
    std::string_view group_text(std::size_t group) const noexcept {
        const GroupSpan& span = spans[group];
        return std::string_view(subject.as_str()).substr(span.start, span.end - span.start);
    }
    // The number of characters of the subject before a byte offset.
    std::int64_t character_offset(std::size_t byte_offset) const noexcept;
};

inline const PyMatch& PyValue::as_match() const noexcept { return *static_cast<const PyMatch*>(payload_.heap); }

// Every successive match of one compiled form over the subject, scanning left to right.
// After an empty match the scan moves on by one character, and an empty match touching
// the end of the previous match is skipped. An engine failure (such as the backtracking
// limit) fails the whole call with "re.error: ...".
PyResult<CaptureList> collect_captures(const CompiledForm& form, std::string_view subject);

// pattern.search / match / fullmatch (string, pos): a re.Match value or None. `method` is
// "search", "match" or "fullmatch"; pos counts characters and is clamped to the subject.
PyResult<PyValue> re_match(const CompiledPattern& pattern, std::string_view method, const PyValue& subject,
                           std::int64_t pos);

// pattern.findall(string, pos): a list of the whole matches (no groups), of group 1 (one
// group), or of tuples of groups 1.. (several); a group that did not take part gives "".
PyResult<PyValue> re_findall(const CompiledPattern& pattern, std::string_view subject, std::int64_t pos);

// pattern.split(string, maxsplit): the texts between matches, each match followed by its
// groups (None for a group that did not take part). maxsplit <= 0 splits at every match.
PyResult<PyValue> re_split(const CompiledPattern& pattern, std::string_view subject, std::int64_t maxsplit);

// pattern.sub(repl, string): every match replaced by the expanded template (repl a str) or
// by str() of repl(match) (repl a function). Without a match the subject comes back as it
// is, whatever repl is.
PyResult<PyValue> re_sub(const CompiledPattern& pattern, const PyValue& repl, const PyValue& subject);

// The methods of a re.Match value: group, groups, start, end and span.
PyResult<PyValue> match_method(const PyMatch& match, std::string_view name, std::span<const PyValue> arguments);

// m[key] and m.group(key): the group's text, None when it did not take part. The key is a
// group name or an int from 0 to the group count; anything else is an Index error.
PyResult<PyValue> match_group(const PyMatch& match, const PyValue& key);

}  // namespace qor::py
