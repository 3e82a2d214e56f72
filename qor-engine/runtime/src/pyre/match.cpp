#include "pyre/match.h"

#include <algorithm>
#include <optional>
#include <string>

#include "py/limits.h"
#include "py/subscript.h"
#include "py/text_forms.h"
#include "pyre/engine.h"
#include "pyre/template.h"
#include "text/utf8.h"

namespace qor::py {

namespace {

using re_engine::search_once;

// The byte offset of character `pos` of the subject; a negative pos is 0 and one past the
// last character is the subject's end.
std::size_t byte_offset_of_character(std::string_view subject, std::int64_t pos) noexcept {
    std::size_t offset = 0;
    for (std::int64_t k = 0; k < pos && offset < subject.size(); ++k) text::next_code_point(subject, offset);
    return offset;
}

// Where the scan goes on after an empty match at `offset`: past the next character, or one
// byte past the end (which ends the scan) when the match is at the end.
std::size_t after_character(std::string_view subject, std::size_t offset) noexcept {
    if (offset >= subject.size()) return offset + 1;
    return std::min(subject.size(), offset + text::code_point_width(static_cast<unsigned char>(subject[offset])));
}

PyValue group_str(std::string_view subject, const GroupSpan& span) {
    return make_str(span.took_part ? subject.substr(span.start, span.end - span.start) : std::string_view());
}

PyValue match_value(std::span<const GroupSpan> captures, const CompiledPattern& pattern, const PyValue& subject) {
    return PyValue::adopt(Kind::Match,
                          make_rc<PyMatch>(CaptureSet(captures.begin(), captures.end()), pattern.names, subject));
}

// The group a key names: a str is a group name, an int a group number from 0 to the group
// count. Every other key (bool, float, big int, ...) is an Index error.
PyResult<std::size_t> resolve_group(const PyMatch& match, const PyValue& key) {
    if (key.is(Kind::Str)) {
        if (const std::size_t* group = match.names->find(key.as_str())) return *group;
        return index_error();
    }
    if (key.is(Kind::Int) && key.as_int() >= 0 && static_cast<std::uint64_t>(key.as_int()) <= match.group_count())
        return static_cast<std::size_t>(key.as_int());
    return index_error();
}

PyValue group_offset(const PyMatch& match, std::size_t group, bool end) {
    const GroupSpan& span = match.spans[group];
    if (!span.took_part) return PyValue::integer(-1);
    return PyValue::integer(match.character_offset(end ? span.end : span.start));
}

}  // namespace

std::int64_t PyMatch::character_offset(std::size_t byte_offset) const noexcept {
    return static_cast<std::int64_t>(text::code_point_count(std::string_view(subject.as_str()).substr(0, byte_offset)));
}

PyResult<CaptureList> collect_captures(const CompiledForm& form, std::string_view subject) {
    CaptureList matches(form.group_count() + 1);
    CaptureSet captures;
    std::uint32_t options = 0;
    std::optional<std::size_t> previous_end;
    std::size_t start = 0;
    while (start <= subject.size()) {
        if (!TRY(search_once(form, subject, start, options, captures))) break;
        options |= re_engine::subject_checked;
        const auto [took_part, match_start, match_end] = captures[0];
        if (match_start == match_end) {
            start = after_character(subject, match_end);
            // An empty match right where the previous match ended adds nothing.
            if (previous_end == match_end) continue;
        } else {
            start = match_end;
        }
        previous_end = match_end;
        matches.push_back(captures);
    }
    return matches;
}

PyResult<PyValue> re_match(const CompiledPattern& pattern, std::string_view method, const PyValue& subject,
                           std::int64_t pos) {
    if (!subject.is(Kind::Str)) return type_error("a str is required");
    const std::string_view text = subject.as_str();
    const std::size_t start = byte_offset_of_character(text, pos);
    // From the start of the subject each method has its own anchored program. From a later
    // position, \A no longer applies, so "match" anchors the plain program at the position
    // and "fullmatch" anchors the one that must end with the subject.
    const CompiledForm* form = nullptr;
    std::uint32_t options = 0;
    if (method == "search") {
        form = &pattern.search;
    } else if (method == "match") {
        form = start == 0 ? &pattern.match : &pattern.search;
        if (start != 0) options = re_engine::anchored_at_start;
    } else if (method == "fullmatch") {
        form = start == 0 ? &pattern.fullmatch : &pattern.end_anchored;
        if (start != 0) options = re_engine::anchored_at_start;
    } else {
        return unsupported_error("re." + std::string(method));
    }
    CaptureSet captures;
    if (!TRY(search_once(*form, text, start, options, captures))) return PyValue::none();
    return PyValue::adopt(Kind::Match, make_rc<PyMatch>(std::move(captures), pattern.names, subject));
}

PyResult<PyValue> re_findall(const CompiledPattern& pattern, std::string_view subject, std::int64_t pos) {
    const std::size_t first = byte_offset_of_character(subject, pos);
    CaptureList matches(pattern.group_count + 1);
    if (first == 0) {
        matches = TRY(collect_captures(pattern.search, subject));
    } else {
        // From a later position every match counts, also an empty one where the previous
        // match ended.
        CaptureSet captures;
        std::uint32_t options = 0;
        for (std::size_t start = first; start <= subject.size();) {
            if (!TRY(search_once(pattern.search, subject, start, options, captures))) break;
            options |= re_engine::subject_checked;
            matches.push_back(captures);
            start = captures[0].end > captures[0].start ? captures[0].end : after_character(subject, captures[0].end);
        }
    }

    std::vector<PyValue> items;
    items.reserve(matches.size());
    for (std::size_t k = 0; k < matches.size(); ++k) {
        const std::span<const GroupSpan> captures = matches[k];
        if (pattern.group_count <= 1) {
            items.push_back(group_str(subject, captures[pattern.group_count]));
        } else {
            std::vector<PyValue> groups;
            groups.reserve(pattern.group_count);
            for (std::size_t g = 1; g <= pattern.group_count; ++g) groups.push_back(group_str(subject, captures[g]));
            items.push_back(make_tuple(std::move(groups)));
        }
    }
    return make_list(std::move(items));
}

PyResult<PyValue> re_split(const CompiledPattern& pattern, std::string_view subject, std::int64_t maxsplit) {
    const CaptureList matches = TRY(collect_captures(pattern.search, subject));
    std::vector<PyValue> parts;
    std::size_t last = 0;
    for (std::size_t k = 0; k < matches.size(); ++k) {
        if (maxsplit > 0 && k >= static_cast<std::uint64_t>(maxsplit)) break;
        const std::span<const GroupSpan> captures = matches[k];
        parts.push_back(make_str(subject.substr(last, captures[0].start - last)));
        for (std::size_t g = 1; g <= pattern.group_count; ++g)
            parts.push_back(captures[g].took_part ? group_str(subject, captures[g]) : PyValue::none());
        last = captures[0].end;
    }
    parts.push_back(make_str(subject.substr(last)));
    return make_list(std::move(parts));
}

PyResult<PyValue> re_sub(const CompiledPattern& pattern, const PyValue& repl, const PyValue& subject) {
    if (!subject.is(Kind::Str)) return type_error("a str is required");
    const std::string_view text = subject.as_str();
    const CaptureList matches = TRY(collect_captures(pattern.search, text));
    if (matches.empty()) return make_str(text);

    // The template is the same for every match and its errors do not depend on the match,
    // so it is read once, at the first match.
    std::optional<ReplacementTemplate> template_;
    std::string out;
    std::size_t last = 0;
    for (std::size_t k = 0; k < matches.size(); ++k) {
        const std::span<const GroupSpan> captures = matches[k];
        out.append(text.substr(last, captures[0].start - last));
        if (repl.is(Kind::Str)) {
            if (!template_) template_ = TRY(ReplacementTemplate::read(repl.as_str(), pattern));
            template_->expand(captures, text, out);
        } else if (repl.is(Kind::Function)) {
            const PyValue replacement = TRY(call_value(repl, match_value(captures, pattern, subject)));
            out += value_str(replacement);
        } else {
            return type_error("repl must be a str or a function");
        }
        last = captures[0].end;
        if (out.size() > max_sequence_length && out.size() > text.size())
            return unsupported_error(std::string(sequence_too_long_message));
    }
    out.append(text.substr(last));
    return make_str(out);
}

PyResult<PyValue> match_group(const PyMatch& match, const PyValue& key) {
    const std::size_t group = TRY(resolve_group(match, key));
    if (!match.spans[group].took_part) return PyValue::none();
    return make_str(match.group_text(group));
}

PyResult<PyValue> match_method(const PyMatch& match, std::string_view name, std::span<const PyValue> arguments) {
    if (name == "group") {
        if (arguments.empty()) return make_str(match.group_text(0));
        if (arguments.size() == 1) return match_group(match, arguments[0]);
        std::vector<PyValue> texts;
        texts.reserve(arguments.size());
        for (const PyValue& key : arguments) texts.push_back(TRY(match_group(match, key)));
        return make_tuple(std::move(texts));
    }
    if (name == "groups") {
        const PyValue fallback = arguments.empty() ? PyValue::none() : arguments[0];
        std::vector<PyValue> texts;
        texts.reserve(match.group_count());
        for (std::size_t g = 1; g <= match.group_count(); ++g)
            texts.push_back(match.spans[g].took_part ? make_str(match.group_text(g)) : fallback);
        return make_tuple(std::move(texts));
    }
    if (name == "start" || name == "end" || name == "span") {
        const std::size_t group = TRY(resolve_group(match, arguments.empty() ? PyValue::integer(0) : arguments[0]));
        if (name == "start") return group_offset(match, group, false);
        if (name == "end") return group_offset(match, group, true);
        return make_tuple({group_offset(match, group, false), group_offset(match, group, true)});
    }
    return unsupported_error("Match." + std::string(name));
}

}  // namespace qor::py
