/*
 * Parses one formula text and prints either its displayed form with its tree, or the reader's
 * message. Both outcomes exit with status 0, so only the JSON keys tell them apart.
 */
#include "parse.h"

#include <iostream>

#include "json/json.h"
#include "sym/expr_display.h"
#include "sym_tree_json.h"
#include "symparse/parse_expression.h"

namespace probe {

int parse(std::string_view text) {
    const qor::symparse::ExpressionReading reading = qor::symparse::parse_expression(text);
    qor::json::JsonValue out = qor::json::JsonValue::object();
    if (reading) {
        out.set("expr", qor::json::JsonValue::from_string(qor::sym::expr_display(*reading)));
        out.set("tree", sym_tree_json(*reading));
    } else {
        out.set("message", qor::json::JsonValue::from_string(reading.error()));
    }
    std::cout << qor::json::write_json(out) << '\n';
    return 0;
}

}  // namespace probe
