/*
 * Turns one relation object of the model pack document into a Relation: first its symbols, then
 * its solved forms, then its plain text and list fields. Every reader here reports a fault by
 * calling fail, which never returns. read_relation is the one place that catches LoadFailure and
 * turns it into an unexpected message, so a fault in any nested reader abandons the whole
 * relation. Symbols are read only for the names listed in "order", so relation.symbols follows
 * that list's sequence and ignores "symbols" entries it does not name.
 */
#include "pack/relation.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "num/decimal_literal.h"
#include "pack/json_fields.h"
#include "pack/reading.h"
#include "text/utf8.h"

namespace qor::pack {

namespace {

using json::JsonValue;
using detail::fail;

// A JSON number is read from its literal text and is never refused: a literal that does not read,
// or whose value is not finite, becomes 0.0. A string, by contrast, is trimmed and must parse, or
// the load fails. Any other node, including a missing "value", ends the load with "<key>: bad
// default".
double default_value(const JsonValue* value, const std::string& relation_key) {
    if (value && value->is_number()) {
        const std::optional<double> read = num::read_decimal_literal(value->number_text());
        return read && std::isfinite(*read) ? *read : 0.0;
    }
    if (value && value->is_string()) {
        const std::string_view text = text::trim_white_space(value->as_string());
        // A string of only white space trims to empty and fails here as well, for example "   ".
        if (text.empty()) fail("cannot parse float from empty string");
        const std::optional<double> read = num::read_float_literal(text);
        if (!read) fail("invalid float literal");
        return *read;
    }
    fail(relation_key + ": bad default");
}

// A "default" that is absent or is not an object leaves default_value empty without failing.
// Inside a default object, "value" is required (see default_value), while an "assumption" that is
// not a string is dropped.
RelationSymbol read_symbol(const std::string& name, const JsonValue& object, const std::string& relation_key) {
    RelationSymbol symbol;
    if (const JsonValue* given = json_member(object, "default"); given && given->is_object()) {
        SymbolDefault fallback;
        fallback.value = default_value(given->find("value"), relation_key);
        fallback.unit = json_text(*given, "unit");
        if (const JsonValue* assumption = given->find("assumption"); assumption && assumption->is_string()) {
            fallback.assumption = assumption->as_string();
        }
        fallback.unless = json_text_list(*given, "unless");
        symbol.default_value = std::move(fallback);
    }
    symbol.role = json_text(object, "role");
    // An empty role or sign from the document reads as "plain" or "any". That is the wording
    // sign_word later turns into "valid".
    if (symbol.role.empty()) symbol.role = "plain";
    symbol.sign = json_text(object, "sign");
    if (symbol.sign.empty()) symbol.sign = "any";
    symbol.kind = json_text(object, "kind");
    symbol.desc = json_text(object, "desc");
    symbol.name = name;
    return symbol;
}

// "alt" and "variants" are optional and are read only when they are an object or a list. "form",
// "terms" and "bounded_terms" are required: a missing form is refused by read_expression, and
// non-list terms fail with "expected a list".
RelationForm read_form(const JsonValue& object) {
    std::optional<expr::FormulaExpr> alt;
    if (const JsonValue* node = json_member(object, "alt"); node && node->is_object()) {
        alt = detail::read_expression(node);
    }
    std::vector<expr::FormulaExpr> variants;
    if (const JsonValue* list = json_member(object, "variants"); list && list->is_array()) {
        variants = detail::read_expression_list(list);
    }
    expr::FormulaExpr form = detail::read_expression(json_member(object, "form"));
    std::vector<expr::FormulaExpr> terms = detail::read_expression_list(json_member(object, "terms"));
    std::vector<expr::FormulaExpr> bounded_terms = detail::read_expression_list(json_member(object, "bounded_terms"));
    // The braces follow RelationForm's declaration order (variants, terms, bounded_terms, form,
    // alt), which aggregate initialisation requires.
    return RelationForm{std::move(variants), std::move(terms), std::move(bounded_terms), std::move(form),
                        std::move(alt)};
}

Relation read(const JsonValue& object) {
    const JsonValue* symbols = json_member(object, "symbols");
    // This check runs before the key is read, so this message, unlike the later ones, carries no
    // relation key.
    if (!symbols || !symbols->is_object()) fail("no symbols");

    Relation relation;
    relation.key = json_text(object, "key");  // names the relation in the messages below
    for (const std::string& name : json_text_list(object, "order")) {
        // The relation path takes every listed quantity's entry for granted, so a name
        // without one makes the document unusable rather than the quantity plain.
        const JsonValue* entry = symbols->find(name);
        if (!entry) fail(relation.key + ": \"" + name + "\" is listed in \"order\" but has no entry in \"symbols\"");
        relation.symbols.push_back(read_symbol(name, *entry, relation.key));
    }

    const JsonValue* forms = json_member(object, "forms");
    if (!forms || !forms->is_object()) fail("no forms");
    // Each member of "forms" is a name mapped to a list of form objects. The items are read in
    // order, and one bad item fails the whole load.
    for (const auto& [name, list] : forms->members()) {
        if (!list.is_array()) fail("bad forms");
        std::vector<RelationForm> read_forms;
        read_forms.reserve(list.items().size());
        for (const JsonValue& item : list.items()) read_forms.push_back(read_form(item));
        relation.forms.insert_or_assign(name, std::move(read_forms));
    }

    relation.name = json_text(object, "name");
    relation.equation = json_text(object, "equation");
    relation.lhs = json_text(object, "lhs");
    relation.assumptions = json_text_list(object, "assumptions");
    relation.requirements = json_text_list(object, "requires");
    relation.excludes = json_text_list(object, "excludes");
    // A document without the flag counts as not dimensionally consistent, which later keeps
    // solve_for from reporting a solved value.
    relation.dimensions_consistent = json_flag(object, "dimensions_consistent", false);
    // Both residual lists are required lists, just like a form's terms.
    relation.residual_terms = detail::read_expression_list(json_member(object, "residual_terms"));
    relation.residual_bounded = detail::read_expression_list(json_member(object, "residual_bounded"));
    relation.family = json_text(object, "family");
    relation.examples = json_text_list(object, "examples");
    return relation;
}

}  // namespace

// Turns the LoadFailure thrown by any reader below into the error side of the result. A successful
// read returns the Relation unchanged.
std::expected<Relation, std::string> read_relation(const json::JsonValue& object) {
    try {
        return read(object);
    } catch (detail::LoadFailure& failure) {
        return std::unexpected(std::move(failure.message));
    }
}

}  // namespace qor::pack
