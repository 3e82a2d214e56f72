#include "math/check_math_tree.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "num/decimal_literal.h"

namespace torvik::math {

namespace {

using qor::json::JsonValue;

// One piece of work of the walk. A matrix's rows and its fences are looked at in their turn
// among the cells, so that the first fault in reading order is the one reported.
struct Step {
    enum class Kind { node, matrix_row, matrix_fences };
    Kind kind = Kind::node;
    const JsonValue* value = nullptr;
};

// The steps one node asks for, in the order they are to be taken.
using Steps = std::vector<Step>;

std::string text_message(std::string_view tag) {
    std::string message(tag);
    message += ": text";
    return message;
}

std::string unknown_node_message(std::string_view tag, std::size_t nargs) {
    std::string message = "unknown node ";
    message += tag;
    message += " with ";
    message += std::to_string(nargs);
    message += " arguments";
    return message;
}

std::string not_a_node_message(const JsonValue& value) { return "not a node: " + qor::json::write_json(value); }

bool is_finite_number(const JsonValue& value) {
    if (!value.is_number()) return false;
    const std::optional<double> number = qor::num::read_decimal_literal(value.number_text());
    return number && std::isfinite(*number);
}

void then_node(Steps& next, const JsonValue& node) { next.push_back({Step::Kind::node, &node}); }

// The rules of one node: a message for a fault of the node itself, else nothing, with the
// node's arguments that are trees themselves appended to `next` in argument order.
std::optional<std::string> check_node(const JsonValue& value, Steps& next) {
    if (!value.is_array() || value.items().empty() || !value.items().front().is_string()) {
        return not_a_node_message(value);
    }
    const std::string_view tag = value.items().front().as_string();
    const std::span<const JsonValue> args = std::span(value.items()).subspan(1);
    const std::size_t nargs = args.size();

    if (tag == "^_" && nargs == 3) {
        for (const JsonValue& arg : args) then_node(next, arg);
        return std::nullopt;
    }
    if (tag.size() != 1) return unknown_node_message(tag, nargs);

    switch (tag.front()) {
        case 'i':
        case 'k':
        case 'n':
        case 'o':
        case 'p':
        case 'r':
        case 't':
            if (nargs >= 1 && args[0].is_string()) return std::nullopt;
            return text_message(tag);
        case '^':
        case '_':
            if (nargs != 2) break;
            then_node(next, args[0]);
            then_node(next, args[1]);
            return std::nullopt;
        case 'f':
            if (nargs < 2) break;
            then_node(next, args[0]);
            then_node(next, args[1]);
            return std::nullopt;
        case 'L':
            if (nargs != 3) break;
            if (!args[0].is_string()) return text_message(tag);
            if (!args[1].is_null()) then_node(next, args[1]);
            if (!args[2].is_null()) then_node(next, args[2]);
            return std::nullopt;
        case 'g':
            if (nargs < 1 || !args[0].is_array()) return std::string("g: row");
            for (const JsonValue& child : args[0].items()) then_node(next, child);
            return std::nullopt;
        case 'a':
            if (nargs != 2) break;
            if (!args[0].is_string()) return text_message(tag);
            then_node(next, args[1]);
            return std::nullopt;
        case 'd':
            if (nargs != 3) break;
            if (!args[0].is_string() || !args[1].is_string()) return text_message(tag);
            then_node(next, args[2]);
            return std::nullopt;
        case 'q':
            if (nargs < 1) break;
            then_node(next, args[0]);
            if (nargs >= 2) then_node(next, args[1]);
            return std::nullopt;
        case 's':
            if (nargs >= 1 && is_finite_number(args[0])) return std::nullopt;
            return std::string(space_node_message());
        case 'm':
            if (nargs < 3) break;
            if (!args[0].is_array()) return std::string("m: rows");
            for (const JsonValue& row : args[0].items()) next.push_back({Step::Kind::matrix_row, &row});
            next.push_back({Step::Kind::matrix_fences, &value});
            return std::nullopt;
        default: break;
    }
    return unknown_node_message(tag, nargs);
}

std::optional<std::string> check_step(const Step& step, Steps& next) {
    switch (step.kind) {
        case Step::Kind::node: return check_node(*step.value, next);
        case Step::Kind::matrix_row:
            if (!step.value->is_array()) return std::string("m: row");
            for (const JsonValue& cell : step.value->items()) then_node(next, cell);
            return std::nullopt;
        case Step::Kind::matrix_fences: {
            const auto& items = step.value->items();
            if (!items[2].is_string() || !items[3].is_string()) return text_message("m");
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> check_math_tree(const JsonValue& node) {
    // Depth-first with an explicit stack: the steps a node asks for go on top in reverse, so
    // they are taken in argument order and each one's own steps before its next sibling.
    Steps pending{{Step::Kind::node, &node}};
    Steps next;
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        next.clear();
        if (auto message = check_step(step, next)) return message;
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }
    return std::nullopt;
}

}  // namespace torvik::math
