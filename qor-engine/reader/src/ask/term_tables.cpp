/*
 * Reads the term tables from the pack's JSON "terms" value into TermTables. Each table is looked
 * up by name on the object. Wording lists keep only their text elements, while tag lists keep
 * every element. Entry tables read each member through helpers that turn a missing or mistyped
 * member into an empty text or NaN instead of failing.
 */
#include "ask/term_tables.h"

#include <limits>
#include <optional>
#include <string_view>

#include "num/decimal_literal.h"

namespace qor::ask {
namespace {

using json::JsonValue;

const JsonValue* table(const JsonValue& terms, std::string_view name) {
    // A non-object `terms` gives null for every table, hence empty tables throughout.
    return terms.is_object() ? terms.find(name) : nullptr;
}

// The member `key` of an entry as a text; empty when the entry is no object or the member
// no text.
std::string entry_text(const JsonValue& entry, std::string_view key) {
    if (!entry.is_object()) return {};
    const JsonValue* value = entry.find(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

double entry_number(const JsonValue& entry, std::string_view key) {
    // The number is parsed from its written text by read_decimal_literal; the result is NaN when
    // the member is missing, not a number, or unreadable.
    const JsonValue* value = entry.is_object() ? entry.find(key) : nullptr;
    if (value && value->is_number()) {
        if (const std::optional<double> read = num::read_decimal_literal(value->number_text())) return *read;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// A list of wordings: the text elements of an array, others skipped.
std::vector<std::string> wording_list(const JsonValue* list) {
    std::vector<std::string> texts;
    if (!list || !list->is_array()) return texts;
    for (const JsonValue& item : list->items()) {
        if (item.is_string()) texts.emplace_back(item.as_string());
    }
    return texts;
}

// A list of tags: every element counts, a non-text one as the empty text.
std::vector<std::string> tag_list(const JsonValue* list) {
    std::vector<std::string> texts;
    if (!list || !list->is_array()) return texts;
    // Positions are kept: ["a", 3, "b"] reads as "a", "", "b".
    for (const JsonValue& item : list->items()) texts.push_back(item.is_string() ? std::string(item.as_string()) : std::string());
    return texts;
}

}  // namespace

TermTables read_term_tables(const JsonValue& terms) {
    TermTables tables;
    tables.unsupported = wording_list(table(terms, "unsupported"));
    tables.sign = wording_list(table(terms, "sign"));
    tables.refine = wording_list(table(terms, "refine"));
    tables.role_default_tags = tag_list(table(terms, "role_default_tags"));

    if (const JsonValue* list = table(terms, "context"); list && list->is_array()) {
        for (const JsonValue& entry : list->items()) {
            // A non-object entry still adds a context phrase, with an empty phrase and tag.
            tables.context.push_back({entry_text(entry, "phrase"), entry_text(entry, "tag")});
        }
    }
    if (const JsonValue* object = table(terms, "kind_tags"); object && object->is_object()) {
        for (const auto& [kind, tag] : object->members()) {
            // A non-text tag is kept as an empty tag, so each member of the object yields one
            // pair.
            tables.kind_tags.emplace_back(kind, tag.is_string() ? std::string(tag.as_string()) : std::string());
        }
    }
    if (const JsonValue* list = table(terms, "implied"); list && list->is_array()) {
        for (const JsonValue& entry : list->items()) {
            ImpliedValue implied;
            implied.phrase = entry_text(entry, "phrase");
            implied.kind = entry_text(entry, "kind");
            const JsonValue* role = entry.is_object() ? entry.find("role") : nullptr;
            // A missing or non-text role defaults to "plain", whereas the other members default to
            // empty.
            implied.role = role && role->is_string() ? std::string(role->as_string()) : std::string("plain");
            implied.unit = entry_text(entry, "unit");
            implied.value = entry_number(entry, "value");
            tables.implied.push_back(std::move(implied));
        }
    }
    return tables;
}

}  // namespace qor::ask
