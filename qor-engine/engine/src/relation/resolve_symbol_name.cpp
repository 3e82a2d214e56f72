/*
 * Maps a caller's text onto one of a relation's symbol names by trying rules from strictest to
 * loosest. Each rule is counted through single_match, so an ambiguous rule resolves to nothing
 * instead of a guess.
 */
#include "relation/resolve_symbol_name.h"

#include <algorithm>
#include <string>

#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::relation {

namespace {

using Symbols = std::vector<pack::RelationSymbol>;

// The single symbol that `matches` accepts; none when no symbol or several do.
template <class Predicate>
std::optional<std::string_view> single_match(const Symbols& symbols, Predicate matches, std::size_t* count = nullptr) {
    // When given, `count` receives the number of matches even when that is not 1; the label rule
    // uses it to tell no match from several.
    const pack::RelationSymbol* match = nullptr;
    std::size_t matched = 0;
    for (const pack::RelationSymbol& symbol : symbols) {
        if (!matches(symbol)) continue;
        ++matched;
        match = &symbol;
    }
    if (count) *count = matched;
    if (matched != 1) return std::nullopt;
    return std::string_view(match->name);
}

// E.g. "  Interest_Rate " becomes "interest rate".
std::string normalized(std::string_view text) {
    std::string folded = text::lower_case_text(text::trim_white_space(text));
    std::ranges::replace(folded, '_', ' ');
    return folded;
}

}  // namespace

std::optional<std::string_view> resolve_symbol_name(const Symbols& symbols, const pack::ModelPack& pack,
                                                    std::string_view text) {
    if (const auto exact = std::ranges::find(symbols, text, &pack::RelationSymbol::name); exact != symbols.end()) {
        return std::string_view(exact->name);
    }
    const std::string n = normalized(text);

    // This rule reads the raw text, untrimmed and with its case kept. Its result is final even
    // when nothing matches, and "rate/" means role "plain".
    if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        const std::string_view kind = text.substr(0, slash);
        const std::string_view written_role = text.substr(slash + 1);
        const std::string_view role = written_role.empty() ? std::string_view("plain") : written_role;
        return single_match(symbols, [&](const pack::RelationSymbol& s) { return s.kind == kind && s.role == role; });
    }

    // Turning spaces back into "_" lets "Interest rate" and "interest_rate" both test kind
    // "interest_rate".
    std::string as_kind = n;
    std::ranges::replace(as_kind, ' ', '_');
    if (auto by_kind = single_match(symbols, [&](const pack::RelationSymbol& s) { return s.kind == as_kind; })) {
        return by_kind;
    }

    if (const auto label = pack.labels.find(n); label != pack.labels.end()) {
        const auto& [kind, role] = label->second;
        std::size_t with_both = 0;
        auto by_label = single_match(
            symbols, [&](const pack::RelationSymbol& s) { return s.kind == kind && s.role == role; }, &with_both);
        // Several symbols with the label's kind and role end the search with none; only zero of
        // them falls back to the kind alone.
        if (by_label || with_both > 1) return by_label;
        return single_match(symbols, [&](const pack::RelationSymbol& s) { return s.kind == kind; });
    }

    return single_match(symbols, [&](const pack::RelationSymbol& s) {
        // Only the description is lower-cased, so a description with surrounding spaces or "_"
        // never matches.
        return !s.desc.empty() && text::lower_case_text(s.desc) == n;
    });
}

}  // namespace qor::relation
