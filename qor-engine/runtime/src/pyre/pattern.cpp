#include "pyre/pattern.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "py/borrow.h"
#include "pyre/engine.h"

namespace qor::py {

namespace {

bool is_ascii_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool all_digits(std::string_view text) noexcept {
    for (char c : text)
        if (!is_ascii_digit(c)) return false;
    return true;
}

// Whether the text between a "{" and the next "}" makes a repetition count in Python's
// syntax: {n}, {n,}, {n,m} or {,m}.
bool is_quantifier_body(std::string_view body) noexcept {
    const std::size_t comma = body.find(',');
    if (comma == std::string_view::npos) return !body.empty() && all_digits(body);
    const std::string_view head = body.substr(0, comma);
    const std::string_view tail = body.substr(comma + 1);
    if (!all_digits(head) || !all_digits(tail)) return false;
    return !head.empty() || !tail.empty();
}

// The modes that change how the translation reads a pattern.
struct Modes {
    bool multiline;  // `$` is the engine's own, matching before every newline
    bool verbose;    // white space is ignored and "#" starts a comment
};

// An inline flag group "(?flags)" or "(?flags:" starting at `open` (the "("): where its
// letters end (at the ")" or ":") and the modes it sets. Nothing when the parenthesis opens
// anything else.
struct InlineFlags {
    std::size_t end;
    bool closes;  // "(?flags)", which applies to the rest of the enclosing group
    Modes modes;
};

std::optional<InlineFlags> read_inline_flags(std::string_view pattern, std::size_t open, Modes modes) {
    std::size_t i = open + 1;
    if (i >= pattern.size() || pattern[i] != '?') return std::nullopt;
    ++i;
    bool turning_on = true;
    bool any = false;
    for (; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == ')' || c == ':') break;
        if (c == '-') {
            turning_on = false;
        } else if (c == '^') {
            modes = Modes{false, false};  // the engine's "reset the flags" letter
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            if (c == 'm') modes.multiline = turning_on;
            if (c == 'x') modes.verbose = turning_on;
        } else {
            return std::nullopt;
        }
        any = true;
    }
    if (i >= pattern.size() || !any) return std::nullopt;
    return InlineFlags{i, pattern[i] == ')', modes};
}

void append_code_point_escape(std::string& out, std::uint32_t code_point) {
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, code_point, 16).ptr;
    out += "\\x{";
    out.append(digits, end);
    out += '}';
}

// The code point of \uXXXX or \UXXXXXXXX: exactly `count` hex digits from `start`.
std::optional<std::uint32_t> hex_escape_value(std::string_view pattern, std::size_t start, std::size_t count) {
    if (pattern.size() - start < count) return std::nullopt;
    const std::string_view digits = pattern.substr(start, count);
    std::uint32_t value = 0;
    for (char c : digits) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return std::nullopt;
    }
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return value;
}

// The code point named by \N{...}: its Unicode name or alias, in any letter case.
std::optional<std::uint32_t> named_code_point(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (const UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS}) {
        UErrorCode status = U_ZERO_ERROR;
        const UChar32 code_point = u_charFromName(choice, upper.c_str(), &status);
        if (U_SUCCESS(status)) return static_cast<std::uint32_t>(code_point);
    }
    return std::nullopt;
}

// Escapes of Python's syntax that the engine reads differently or not at all, rewritten to
// the engine's \x{...}: \v (only the vertical tab in Python, any vertical space for the
// engine), \N{name} (which the brace rule would otherwise turn into \N and literal text),
// \uXXXX and \UXXXXXXXX. Returns false for every other escape, leaving it to the caller.
PyResult<bool> translate_python_escape(std::string_view pattern, std::size_t& i, std::string& out) {
    const char letter = pattern[i + 1];
    if (letter == 'v') {
        append_code_point_escape(out, 0x0B);
        i += 2;
        return true;
    }
    if (letter == 'u' || letter == 'U') {
        const std::size_t count = letter == 'u' ? 4 : 8;
        const std::optional<std::uint32_t> value = hex_escape_value(pattern, i + 2, count);
        const std::string_view written = pattern.substr(i, std::min(pattern.size() - i, count + 2));
        if (!value) return other_error("re.error: incomplete escape " + std::string(written));
        if (*value > 0x10FFFF) return other_error("re.error: bad escape " + std::string(written));
        append_code_point_escape(out, *value);
        i += count + 2;
        return true;
    }
    if (letter == 'N') {
        if (i + 2 >= pattern.size() || pattern[i + 2] != '{') return other_error("re.error: missing {");
        const std::size_t close = pattern.find('}', i + 3);
        if (close == std::string_view::npos) return other_error("re.error: missing }, unterminated name");
        const std::string_view name = pattern.substr(i + 3, close - i - 3);
        if (name.empty()) return other_error("re.error: missing character name");
        const std::optional<std::uint32_t> code_point = named_code_point(name);
        if (!code_point) return other_error("re.error: undefined character name '" + std::string(name) + "'");
        append_code_point_escape(out, *code_point);
        i = close + 1;
        return true;
    }
    return false;
}

}  // namespace

PyResult<std::string> translate_pattern(std::string_view pattern, std::int64_t flags) {
    std::string out;
    out.reserve(pattern.size() + 16);
    bool in_class = false;
    // `$` keeps the engine's own meaning where multi-line matching is in effect (the flag or
    // an inline (?m)); elsewhere it becomes "end, or before a final newline" spelled out.
    // In verbose mode comments are dropped: one running to the end of the pattern would
    // otherwise swallow the anchoring that the compiled forms append.
    Modes modes{(flags & re_multiline) != 0, (flags & re_verbose) != 0};
    std::vector<Modes> enclosing;  // one entry per open parenthesis
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\\') {
            if (i + 1 == pattern.size()) return other_error("re.error: bad escape (end of pattern)");
            if (TRY(translate_python_escape(pattern, i, out))) continue;
            if (!in_class && pattern[i + 1] == 'Z') {
                out += "\\z";
            } else {
                out += c;
                out += pattern[i + 1];
            }
            i += 2;
            continue;
        }
        if (in_class) {
            if (c == '[') {
                out += "\\[";
            } else {
                out += c;
                if (c == ']') in_class = false;
            }
            ++i;
            continue;
        }
        switch (c) {
            case '$':
                out += modes.multiline ? "$" : "(?:\\z|(?=\\n\\z))";
                ++i;
                break;
            case '[':
                out += '[';
                ++i;
                if (i < pattern.size() && pattern[i] == '^') {
                    out += '^';
                    ++i;
                }
                if (i < pattern.size() && pattern[i] == ']') {
                    out += "\\]";
                    ++i;
                }
                in_class = true;
                break;
            case '{': {
                const std::size_t close = pattern.find('}', i + 1);
                if (close != std::string_view::npos) {
                    const std::string_view body = pattern.substr(i + 1, close - i - 1);
                    if (is_quantifier_body(body)) {
                        out += '{';
                        if (body.front() == ',') out += '0';
                        out += body;
                        out += '}';
                        i = close + 1;
                        break;
                    }
                }
                out += "\\{";
                ++i;
                break;
            }
            case '}':
                out += "\\}";
                ++i;
                break;
            case '#':
                if (modes.verbose) {
                    const std::size_t newline = pattern.find('\n', i);
                    i = newline == std::string_view::npos ? pattern.size() : newline;
                } else {
                    out += c;
                    ++i;
                }
                break;
            case '(': {
                const std::optional<InlineFlags> inline_flags = read_inline_flags(pattern, i, modes);
                if (!inline_flags || !inline_flags->closes) enclosing.push_back(modes);
                if (inline_flags) modes = inline_flags->modes;
                const std::size_t next = inline_flags ? inline_flags->end + 1 : i + 1;
                out.append(pattern.substr(i, next - i));
                i = next;
                break;
            }
            case ')':
                if (!enclosing.empty()) {
                    modes = enclosing.back();
                    enclosing.pop_back();
                }
                out += ')';
                ++i;
                break;
            default:
                out += c;
                ++i;
                break;
        }
    }
    return out;
}

namespace {

struct CacheKey {
    std::string pattern;
    std::int64_t flags;
};

struct CacheKeyView {
    std::string_view pattern;
    std::int64_t flags;
};

struct CacheHash {
    using is_transparent = void;
    std::size_t operator()(const CacheKeyView& key) const noexcept {
        return std::hash<std::string_view>{}(key.pattern) ^ (static_cast<std::size_t>(key.flags) * 0x9E3779B97F4A7C15u);
    }
    std::size_t operator()(const CacheKey& key) const noexcept { return (*this)(CacheKeyView{key.pattern, key.flags}); }
};

struct CacheEqual {
    using is_transparent = void;
    static CacheKeyView view(const CacheKey& key) noexcept { return {key.pattern, key.flags}; }
    static CacheKeyView view(const CacheKeyView& key) noexcept { return key; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept {
        const CacheKeyView x = view(a);
        const CacheKeyView y = view(b);
        return x.flags == y.flags && x.pattern == y.pattern;
    }
};

// This thread's compiled patterns. Entries stay until the thread ends.
struct PatternCache {
    BorrowFlag borrow;
    std::unordered_map<CacheKey, Rc<CompiledPattern>, CacheHash, CacheEqual> entries;
};

PatternCache& pattern_cache() {
    thread_local PatternCache cache;
    return cache;
}

Rc<CompiledPattern> cached_pattern(std::string_view pattern, std::int64_t flags) {
    const PatternCache& cache = pattern_cache();
    ReadBorrow borrow(cache.borrow);
    const auto found = cache.entries.find(CacheKeyView{pattern, flags});
    return found == cache.entries.end() ? Rc<CompiledPattern>() : found->second;
}

constexpr std::int64_t supported_flags = re_ignorecase | re_multiline | re_dotall | re_verbose;

std::string flags_prefix(std::int64_t flags) {
    std::string letters;
    if (flags & re_ignorecase) letters += 'i';
    if (flags & re_multiline) letters += 'm';
    if (flags & re_dotall) letters += 's';
    if (flags & re_verbose) letters += 'x';
    return letters.empty() ? std::string() : "(?" + letters + ")";
}

// The compile context: UTF-8 with Unicode classes, "\n" alone as the newline (as in
// Python), and no \C (it could split a character, leaving offsets inside one).
class CompileSettings {
public:
    CompileSettings() : context_(pcre2_compile_context_create(nullptr)) {
        pcre2_set_newline(context_, PCRE2_NEWLINE_LF);
    }
    CompileSettings(const CompileSettings&) = delete;
    CompileSettings& operator=(const CompileSettings&) = delete;
    ~CompileSettings() { pcre2_compile_context_free(context_); }
    pcre2_compile_context* context() const noexcept { return context_; }

private:
    pcre2_compile_context* context_;
};

constexpr std::uint32_t compile_options = PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C;

PyResult<CompiledForm> compile_form(const std::string& text) {
    thread_local CompileSettings settings;
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), compile_options,
                                     &error_code, &error_offset, settings.context());
    if (!code) return re_engine::error_from_code(error_code);
    return CompiledForm(code);
}

Rc<GroupNameTable> read_group_names(const CompiledForm& form) {
    std::uint32_t count = 0;
    std::uint32_t entry_size = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(form.code(), PCRE2_INFO_NAMECOUNT, &count);
    pcre2_pattern_info(form.code(), PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
    pcre2_pattern_info(form.code(), PCRE2_INFO_NAMETABLE, &table);
    std::vector<std::pair<std::string, std::size_t>> entries;
    entries.reserve(count);
    // The engine orders its table by name; each entry is a big-endian group number and the
    // NUL-terminated name.
    for (std::uint32_t k = 0; k < count; ++k) {
        const PCRE2_SPTR entry = table + static_cast<std::size_t>(k) * entry_size;
        const std::size_t number = (static_cast<std::size_t>(entry[0]) << 8) | entry[1];
        entries.emplace_back(std::string(reinterpret_cast<const char*>(entry + 2)), number);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return make_rc<GroupNameTable>(std::move(entries));
}

}  // namespace

PyResult<Rc<CompiledPattern>> re_compile(std::string_view pattern, std::int64_t flags) {
    if (Rc<CompiledPattern> hit = cached_pattern(pattern, flags)) return hit;
    if (flags & ~supported_flags) return unsupported_error("re flags " + std::to_string(flags));

    const std::string prefix = flags_prefix(flags);
    const std::string body = TRY(translate_pattern(pattern, flags));
    CompiledForm search = TRY(compile_form(prefix + body));
    CompiledForm match = TRY(compile_form(prefix + "\\A(?:" + body + ")"));
    CompiledForm fullmatch = TRY(compile_form(prefix + "\\A(?:" + body + ")\\z"));
    CompiledForm end_anchored = TRY(compile_form(prefix + "(?:" + body + ")\\z"));
    const std::size_t group_count = search.group_count();
    Rc<GroupNameTable> names = read_group_names(search);
    Rc<CompiledPattern> record =
        make_rc<CompiledPattern>(std::move(search), std::move(match), std::move(fullmatch), std::move(end_anchored),
                                 std::string(pattern), std::move(names), flags, group_count);

    PatternCache& cache = pattern_cache();
    WriteBorrow borrow(cache.borrow);
    cache.entries.emplace(CacheKey{std::string(pattern), flags}, record);
    return record;
}

PyValue make_pattern_value(Rc<CompiledPattern> pattern) { return PyValue::adopt(Kind::Pattern, std::move(pattern)); }

std::size_t pattern_cache_size() noexcept {
    const PatternCache& cache = pattern_cache();
    ReadBorrow borrow(cache.borrow);
    return cache.entries.size();
}

}  // namespace qor::py
