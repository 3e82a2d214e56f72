// Regular expressions with a fuzzed pattern, flags, replacement and subject: translation,
// compiling, search, match, fullmatch, findall, split and sub each give a value or a runtime
// error, the backtracking limit included, and a match lies inside its subject.
//
// Input: the flags as a decimal number on the first line, the pattern on the second, the
// replacement template on the third, the subject on the rest.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "py/value.h"
#include "pyre/match.h"
#include "pyre/pattern.h"

using namespace torvik::fuzz;
using qor::py::PyValue;

namespace {

std::string_view next_line(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

void check_match(const PyValue& found, std::string_view subject) {
    if (found.kind() != qor::py::Kind::Match) {
        require(found.kind() == qor::py::Kind::None, "a search gives a match or None");
        return;
    }
    const qor::py::PyMatch& match = found.as_match();
    require(match.subject_bytes == subject.size(), "a match holds its whole subject");
    for (const qor::py::GroupSpan& span : match.spans) {
        if (!span.took_part) continue;
        require(span.start <= span.end && span.end <= subject.size(), "a group lies inside the subject");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::int64_t flags = std::strtoll(std::string(next_line(rest)).c_str(), nullptr, 10);
    const std::string_view pattern = next_line(rest);
    const std::string_view replacement = next_line(rest);
    const std::string_view subject = rest;

    (void)qor::py::translate_pattern(pattern, flags);
    const auto compiled = qor::py::re_compile(pattern, flags);
    if (!compiled) return 0;
    const qor::py::CompiledPattern& record = **compiled;
    const PyValue subject_value = qor::py::make_str(subject);
    for (std::string_view method : {"match", "fullmatch"}) {
        if (auto found = qor::py::re_match(record, method, subject_value, 0)) check_match(*found, subject);
    }
    // findall, split and sub scan as search does: after search ends on the backtracking limit,
    // they would only spend the same limit again.
    const auto found = qor::py::re_match(record, "search", subject_value, 0);
    if (!found) return 0;
    check_match(*found, subject);
    (void)qor::py::re_findall(record, subject, 0);
    (void)qor::py::re_split(record, subject, 0);
    if (auto replaced = qor::py::re_sub(record, qor::py::make_str(replacement), subject_value)) {
        require(replaced->kind() == qor::py::Kind::Str, "sub gives a str");
    }
    return 0;
}
