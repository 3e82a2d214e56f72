/*
 * Dispatches a method call on a re.Pattern value, by name, to the search, findall, split and sub
 * routines of match.h, after reading the subject and any integer argument. The receiver must hold
 * a compiled pattern, since it is read as one without a kind check. search, match, findall and
 * split take the subject at position 0 and an optional integer at position 1 that defaults to 0.
 * sub takes the replacement at position 0 and the subject at position 1. Any other name goes to
 * no_such_method.
 */
#include "pyre/pattern_methods.h"

#include "pyre/match.h"
#include "pyre/pattern.h"

namespace qor::py {

namespace {

// The subject of a pattern method: a missing one is reported as "name()", not as the usual
// missing-argument text.
PyResult<PyValue> subject_argument(const MethodArguments& args, std::size_t index) {
    if (!args.has(index)) return type_error(std::string(args.method()) + "()");
    const PyValue& subject = args.all()[index];
    if (!subject.is(Kind::Str)) return type_error("a str is required");
    return subject;
}

// A position or a count: 0 when absent.
PyResult<std::int64_t> integer_argument(const MethodArguments& args, std::size_t index) {
    if (const PyValue* value = args.optional(index)) return to_machine_int(*value);
    return 0;
}

}  // namespace

PyResult<PyValue> call_pattern_method(const PyValue& receiver, std::string_view name, const MethodArguments& args) {
    const CompiledPattern& pattern = receiver.as_pattern();
    if (name == "search" || name == "match") {
        const PyValue subject = TRY(subject_argument(args, 0));
        // search and match share one routine, which tells them apart by the name passed along.
        return re_match(pattern, name, subject, TRY(integer_argument(args, 1)));
    }
    if (name == "findall") {
        const PyValue subject = TRY(subject_argument(args, 0));
        return re_findall(pattern, subject.as_str(), TRY(integer_argument(args, 1)));
    }
    if (name == "split") {
        const PyValue subject = TRY(subject_argument(args, 0));
        return re_split(pattern, subject.as_str(), TRY(integer_argument(args, 1)));
    }
    if (name == "sub") {
        // Both arguments must be present before args.all()[0] is read, so a short call reports
        // "sub()" here.
        if (args.size() < 2) return type_error("sub()");
        const PyValue subject = TRY(subject_argument(args, 1));
        return re_sub(pattern, args.all()[0], subject);
    }
    return no_such_method("re.", name);
}

}  // namespace qor::py
