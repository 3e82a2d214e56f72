#pragma once

// What the documented-question tests share about a form's checks. A check is its form's
// question with one written value changed; it only confirms that the value is a slot. A value
// the form writes twice (6% twice, or 1 beside 1%), and a list written in percentages, stay
// fixed, so a check that changes one matches no form, and a check may ask for what its
// procedure refuses on purpose (equal maturities of a forward rate, a dividend paid after
// delivery, weights that do not add up to 1).
// The tests therefore solve each check's own inputs for its expected outcome, and list rather
// than fail a check that cannot match its form.

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ask/question_forms.h"
#include "ask/tokens.h"
#include "ask/value_readers.h"
#include "engine/answer_object.h"
#include "engine/solve.h"
#include "json/json.h"
#include "pack/model_pack.h"

namespace valmora::documented {

// The tokens the reader matches a question by: the question's own less its courtesy words.
inline std::vector<qor::ask::QuestionToken> question_tokens(std::string_view question) {
    const std::vector<qor::ask::QuestionToken> tokens = qor::ask::tokenize_question(question);
    const qor::ask::TokenRange range = qor::ask::strip_courtesy(tokens);
    return qor::ask::copy_tokens(tokens, range.start, range.end);
}

inline std::string text_of(const qor::json::JsonValue* value) {
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

// The engine's answer to a request for `key` with the stated `inputs`.
inline qor::engine::SolveAnswer solve_stated(const qor::pack::ModelPack& pack, const qor::json::JsonValue& key,
                                             const qor::json::JsonValue& inputs) {
    qor::json::JsonValue request = qor::json::JsonValue::object();
    request.set("key", key);
    request.set("inputs", inputs);
    const qor::engine::SolveRequest read = qor::engine::read_solve_request(request);
    return qor::engine::solve(pack, read.key, read.inputs, read.target);
}

// Whether a check's question matches the form it belongs to.
inline bool matches_own_form(const qor::ask::IndexedForm& form, const qor::json::JsonValue& check) {
    return qor::ask::match_documented_form(form, question_tokens(text_of(check.find("q")))).has_value();
}

// Whether two stated values are written with the same number: equal values (coupon rate and
// yield both 6%), or a plain number beside a percentage of it (t = 1 beside 1%), since the
// reader reads "1%" as 1 as well as 0.01.
inline bool written_alike(const qor::json::JsonValue& a, const qor::json::JsonValue& b) {
    if (qor::ask::values_agree(a, b, false)) return true;
    if (!a.is_number() || !b.is_number()) return false;
    const double x = std::strtod(std::string(a.number_text()).c_str(), nullptr);
    const double y = std::strtod(std::string(b.number_text()).c_str(), nullptr);
    const auto percent_of = [](double whole, double part) {
        return whole != 0.0 && std::abs(whole - 100.0 * part) <= 1e-9 * std::abs(whole);
    };
    return percent_of(x, y) || percent_of(y, x);
}

// Whether a check changes a value that its form writes for two inputs: the reader cannot
// tell which input such a value belongs to and keeps both fixed, so only such a check may
// fail to match its form.
inline bool changes_a_value_stated_twice(const qor::json::JsonValue& form_inputs,
                                         const qor::json::JsonValue& check_inputs) {
    for (const auto& [name, stated] : form_inputs.members()) {
        const qor::json::JsonValue* changed = check_inputs.find(name);
        if (changed && qor::ask::values_agree(stated, *changed, false)) continue;
        for (const auto& [other, value] : form_inputs.members()) {
            if (other != name && written_alike(stated, value)) return true;
        }
    }
    return false;
}

// Whether a check changes a list that its form writes in percentages ("[2%, 4%, 6%]", stated
// as [0.02, 0.04, 0.06]): the reader takes only a list of plain numbers for a slot, so such a
// list stays fixed.
inline bool changes_a_list_of_percentages(std::string_view form_question, const qor::json::JsonValue& form_inputs,
                                          const qor::json::JsonValue& check_inputs) {
    bool writes_a_percentage_list = false;
    for (std::size_t open = form_question.find('['); open != std::string_view::npos;
         open = form_question.find('[', open + 1)) {
        const std::string_view list = form_question.substr(open, form_question.find(']', open) - open);
        writes_a_percentage_list |= list.find('%') != std::string_view::npos;
    }
    if (!writes_a_percentage_list) return false;
    for (const auto& [name, stated] : form_inputs.members()) {
        const qor::json::JsonValue* changed = check_inputs.find(name);
        if (stated.is_array() && changed && !qor::ask::values_agree(stated, *changed, false)) return true;
    }
    return false;
}

// Whether a check changes a value that the reader keeps fixed in its form, so that the check
// cannot match the form.
inline bool changes_a_fixed_value(const qor::json::JsonValue& form, const qor::json::JsonValue& check) {
    const qor::json::JsonValue& form_inputs = *form.find("inputs");
    const qor::json::JsonValue& check_inputs = *check.find("inputs");
    return changes_a_value_stated_twice(form_inputs, check_inputs) ||
           changes_a_list_of_percentages(text_of(form.find("q")), form_inputs, check_inputs);
}

inline std::string joined_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace valmora::documented
