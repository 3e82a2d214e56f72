// Formula expressions read from JSON and evaluated: a node is read or refused with a message,
// and a read tree evaluates to a value or a message, plainly and with an error bound that is
// never negative.
//
// Input: {"expr": node, "values": {"symbol": number, ...}}; any other document is read as the
// node itself, with no symbol bound.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "expr/formula_eval.h"
#include "expr/formula_json.h"
#include "expr/symbol_table.h"
#include "fuzz_checks.h"
#include "json/json.h"

using namespace torvik::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = qor::json::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) return 0;
    const qor::json::JsonValue* node = &*document;
    qor::expr::SymbolTable symbols;
    if (document->is_object()) {
        if (const qor::json::JsonValue* expr = document->find("expr")) node = expr;
        if (const qor::json::JsonValue* values = document->find("values"); values != nullptr && values->is_object()) {
            for (const auto& [name, value] : values->members()) {
                if (value.is_number()) qor::expr::map_insert_number(symbols, name, number_value(value));
            }
        }
    }
    const auto expr = qor::expr::expression_from_json(*node);
    if (!expr) {
        require(!expr.error().empty(), "a refused node says why");
        return 0;
    }
    const auto plain = qor::expr::evaluate_expression(*expr, symbols);
    const auto precise = qor::expr::evaluate_expression_precise(*expr, symbols);
    require(plain.has_value() == precise.has_value(), "both evaluations fail or succeed together");
    if (!plain) {
        require(!plain.error().empty(), "a failed evaluation says why");
        return 0;
    }
    require(!(precise->err < 0), "an error bound is never negative");
    for (const char* name : {"x", "y"}) {
        if (const auto sum = qor::expr::evaluate_with_unknown(std::span(&*expr, 1), symbols, name, 0.5)) {
            require(std::isfinite(sum->sum), "a sum with an unknown is finite");
        }
    }
    return 0;
}
