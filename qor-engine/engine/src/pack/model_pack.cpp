/*
 * Parses the pack text as JSON and turns a syntax error into a message with a line and column.
 * Otherwise read_pack fills a fresh ModelPack from the kinds, relations, procedures, labels and
 * plain fields. The readers report a fault by throwing LoadFailure through fail, so they return
 * plain values with no error checks between calls. load_pack_text alone catches it and turns it
 * into an unexpected result. read_pack takes the document by mutable reference because it finally
 * moves terms and forms out of it.
 */
#include "pack/model_pack.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include "expr/formula_json.h"
#include "num/decimal_literal.h"
#include "num/float_text.h"
#include "pack/json_fields.h"
#include "pack/reading.h"

namespace qor::pack {

namespace detail {

// The throw is what stops callers such as read_expression from going on to use a result that
// failed.
void fail(std::string message) { throw LoadFailure{std::move(message)}; }

expr::FormulaExpr read_expression(const json::JsonValue* node) {
    // A missing node is handed over as a default-constructed value, so expression_from_json
    // decides what an absent formula gives.
    static const json::JsonValue null;
    auto read = expr::expression_from_json(node ? *node : null);
    if (!read) fail(std::move(read.error()));
    return std::move(*read);
}

std::vector<expr::FormulaExpr> read_expression_list(const json::JsonValue* node) {
    if (!node || !node->is_array()) fail("expected a list");
    auto read = expr::expressions_from_json(node->items());
    if (!read) fail(std::move(read.error()));
    return std::move(*read);
}

}  // namespace detail

namespace {

using json::JsonValue;
using detail::fail;

// The reader's description of a syntax fault with its place as a person counts it: lines
// from 1, split at line feeds, and columns from 1 in characters, not bytes.
std::string syntax_message(std::string_view text, const json::JsonError& error) {
    // Clamping keeps the scan inside the text when the reader's offset points past its end.
    const std::size_t offset = std::min(error.offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    // The position replaces the byte offset that the reader's own sentence may carry.
    std::string description = error.message;
    // With offset 17, a message "unexpected token at byte 17" loses that phrase before the line
    // and column are added; only the first occurrence is removed, and a message without it is kept
    // whole.
    const std::string byte_place = " at byte " + std::to_string(error.offset);
    if (const std::size_t at = description.find(byte_place); at != std::string::npos) {
        description.erase(at, byte_place.size());
    }
    return description + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// An integer bound keeps its own digits; any other number is shown as the float it reads as.
// Infinite and unreadable bounds are dropped.
std::optional<InputBound> read_bound(const JsonValue* value) {
    if (!value || !value->is_number()) return std::nullopt;
    const std::string_view text = value->number_text();
    std::int64_t whole = 0;
    // from_chars must consume the whole text: "12" gives value 12 and text "12", while "1e3" stops
    // at the e and an integer past the 64-bit range overflows, so both go to the decimal reader.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (error == std::errc{} && end == text.data() + text.size()) {
        return InputBound{static_cast<double>(whole), std::to_string(whole)};
    }
    const std::optional<double> read = num::read_decimal_literal(text);
    // Dropping a non-finite read leaves the input without that bound rather than failing the load.
    if (!read || !std::isfinite(*read)) return std::nullopt;
    return InputBound{*read, num::float_repr(*read)};
}

// A plain unsigned decimal integer within 64 bits, or no count.
std::optional<std::uint64_t> read_count(const JsonValue* value) {
    if (!value || !value->is_number()) return std::nullopt;
    const std::string_view text = value->number_text();
    std::uint64_t count = 0;
    // The unsigned parse rejects a minus sign, and a text such as "3.0" stops at the point, so
    // both give no count.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return count;
}

// A present member that is not a list reads like a missing one, so optional lists are skipped and
// read_pack reports a required one as absent.
const JsonValue* list_member(const JsonValue& object, std::string_view key) {
    const JsonValue* value = json_member(object, key);
    return value && value->is_array() ? value : nullptr;
}

Kind read_kind(const std::string& name, const JsonValue& object) {
    Kind kind;
    kind.name = name;
    const std::vector<std::string> exponents = json_text_list(object, "dim");
    // Only the first base_quantity_count exponents are read and extra texts are ignored; an
    // exponent text that rational_from_text refuses fails the load, naming the kind.
    for (std::size_t i = 0; i < exponents.size() && i < units::base_quantity_count; ++i) {
        const std::optional<units::DimExponent> exponent = units::rational_from_text(exponents[i]);
        if (!exponent) fail("bad dimension of " + name);
        kind.dim.exponents[i] = *exponent;
    }
    kind.unit = json_text(object, "unit");
    kind.difference = json_flag(object, "difference", false);
    return kind;
}

ProcedureInput read_input(const JsonValue& object) {
    ProcedureInput input;
    input.symbol = json_text(object, "symbol");
    input.kind = json_text(object, "kind");
    input.meaning = json_text(object, "meaning");
    input.type = json_text(object, "type");
    input.required = json_flag(object, "required", true);
    input.choices = json_text_list(object, "choices");
    input.min = read_bound(json_member(object, "min"));
    input.max = read_bound(json_member(object, "max"));
    input.min_length = read_count(json_member(object, "min_length"));
    input.max_length = read_count(json_member(object, "max_length"));
    return input;
}

ProcedureOutput read_output(const JsonValue& object) {
    ProcedureOutput output;
    // A missing or null expr leaves the output without a formula; any other value must read as a
    // formula or the load fails.
    if (const JsonValue* node = json_member(object, "expr"); node && !node->is_null()) {
        output.expr = detail::read_expression(node);
    }
    output.symbol = json_text(object, "symbol");
    output.kind = json_text(object, "kind");
    output.meaning = json_text(object, "meaning");
    return output;
}

Procedure read_procedure(const JsonValue& object) {
    Procedure procedure;
    if (const JsonValue* list = list_member(object, "inputs")) {
        procedure.inputs.reserve(list->items().size());
        for (const JsonValue& item : list->items()) procedure.inputs.push_back(read_input(item));
    }
    if (const JsonValue* list = list_member(object, "outputs")) {
        procedure.outputs.reserve(list->items().size());
        for (const JsonValue& item : list->items()) procedure.outputs.push_back(read_output(item));
    }
    if (const JsonValue* list = list_member(object, "conditions")) {
        for (const JsonValue& item : list->items()) {
            std::string text = json_text(item, "text");
            // Unlike an output's expr, a missing diff, lhs or rhs is still handed to
            // read_expression, whose reader decides whether that fails.
            expr::FormulaExpr diff = detail::read_expression(json_member(item, "diff"));
            procedure.conditions.push_back(Condition{std::move(text), std::move(diff), json_text(item, "op")});
        }
    }
    if (const JsonValue* list = list_member(object, "equations")) {
        for (const JsonValue& item : list->items()) {
            expr::FormulaExpr lhs = detail::read_expression(json_member(item, "lhs"));
            expr::FormulaExpr rhs = detail::read_expression(json_member(item, "rhs"));
            procedure.equations.push_back(Equation{std::move(lhs), std::move(rhs)});
        }
    }
    procedure.key = json_text(object, "key");
    procedure.name = json_text(object, "name");
    procedure.method = json_text(object, "method");
    procedure.primary = json_text(object, "primary");
    procedure.assumptions = json_text_list(object, "assumptions");
    procedure.structured_example = json_text(object, "structured_example");
    procedure.native = json_flag(object, "native", false);
    procedure.topic = json_text(object, "topic");
    procedure.keywords = json_text_list(object, "keywords");
    procedure.templates = json_text_list(object, "templates");
    procedure.questions = json_text_list(object, "questions");
    return procedure;
}

ModelPack read_pack(JsonValue& document) {
    ModelPack pack;

    const JsonValue* kinds = json_member(document, "kinds");
    if (!kinds || !kinds->is_object()) fail("no kinds");
    for (const auto& [name, object] : kinds->members()) pack.kinds.insert_or_assign(name, read_kind(name, object));

    const JsonValue* relations = list_member(document, "relations");
    if (!relations) fail("no relations");
    for (const JsonValue& item : relations->items()) {
        auto relation = read_relation(item);
        // A relation's own error text is rethrown through fail so that it reaches the same catch
        // as every other fault.
        if (!relation) fail(std::move(relation.error()));
        pack.relations.push_back(std::move(*relation));
    }

    if (const JsonValue* procedures = list_member(document, "procedures")) {
        pack.procedures.reserve(procedures->items().size());
        for (const JsonValue& item : procedures->items()) pack.procedures.push_back(read_procedure(item));
    }

    if (const JsonValue* labels = json_member(document, "labels"); labels && labels->is_object()) {
        for (const auto& [name, value] : labels->members()) {
            // Only two-item lists become labels; other entries are skipped, and an item that is
            // not a text becomes an empty string.
            if (!value.is_array() || value.items().size() != 2) continue;
            const auto text_of = [](const JsonValue& item) { return item.is_string() ? std::string(item.as_string()) : std::string(); };
            pack.labels.insert_or_assign(name, std::pair{text_of(value.items()[0]), text_of(value.items()[1])});
        }
    }

    pack.model = json_text(document, "model");
    pack.distribution = json_text(document, "distribution");
    pack.version = json_text(document, "version");

    // The parsed document is the load's own, so the stored JSON values are taken from it
    // rather than copied.
    if (JsonValue* terms = document.find("terms")) pack.terms = std::move(*terms);
    // forms is taken only when it is a list; otherwise the pack keeps its empty list.
    if (JsonValue* forms = document.find("forms"); forms && forms->is_array()) pack.forms = std::move(forms->items());
    return pack;
}

}  // namespace

std::expected<ModelPack, std::string> load_pack_text(std::string_view text) {
    json::ParseResult document = json::parse_json(text);
    if (!document) return std::unexpected(syntax_message(text, document.error()));
    try {
        return read_pack(*document);
    } catch (detail::LoadFailure& failure) {
        return std::unexpected(std::move(failure.message));
    }
}

}  // namespace qor::pack
