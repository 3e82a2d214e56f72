#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ask/question_forms.h"
#include "ask/tokens.h"
#include "ask/value_readers.h"
#include "json/json.h"
#include "lib/model.h"
#include "support/documented_checks.h"

namespace valmora {
namespace {

using documented::question_tokens;
using documented::text_of;
using qor::ask::IndexedForm;
using qor::ask::QuestionToken;
using qor::json::JsonValue;

// Compares what a question read with the inputs it states: the same names in the stated
// order, each value agreeing as the checks compare them.
void expect_reads(const std::vector<qor::coerce::InputEntry>& entries, const JsonValue& stated, const std::string& question) {
    ASSERT_EQ(entries.size(), stated.members().size()) << question;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [name, value] = stated.members()[i];
        EXPECT_EQ(entries[i].name, name) << question;
        const JsonValue read = qor::ask::input_value_to_json(entries[i].value);
        EXPECT_TRUE(qor::ask::values_agree(read, value, false))
            << question << "\n  " << name << " reads " << qor::json::write_json(read) << ", stated "
            << qor::json::write_json(value);
    }
}

// Every documented question of the pack is indexed; the question itself and each of its
// checks that can match its form match it and read back the inputs they state. A check
// that changes a value the form keeps fixed (one it states twice, a list of percentages)
// cannot match: it is listed.
TEST(PackQuestionForms, QuestionsAndChecksReadBackTheirInputs) {
    const qor::pack::ModelPack& pack = pack_model();
    std::size_t checks_read = 0;
    std::vector<std::string> unmatched;
    for (const JsonValue& form : pack.forms) {
        const std::string question = text_of(form.find("q"));
        const std::optional<IndexedForm> indexed = qor::ask::index_documented_forms(pack, form);
        ASSERT_TRUE(indexed) << "left out: " << qor::json::write_json(form);

        const auto own = qor::ask::match_documented_form(*indexed, question_tokens(question));
        ASSERT_TRUE(own) << "does not match its own form: " << question;
        if (indexed->outcome != "SOLVED") {
            EXPECT_TRUE(own->empty()) << question;
            continue;
        }
        expect_reads(*own, *form.find("inputs"), question);

        const JsonValue* checks = form.find("checks");
        if (!checks) continue;
        for (const JsonValue& check : checks->items()) {
            const std::string check_question = text_of(check.find("q"));
            const auto read = qor::ask::match_documented_form(*indexed, question_tokens(check_question));
            if (!read) {
                EXPECT_TRUE(documented::changes_a_fixed_value(form, check))
                    << "a check does not match its form (is the value it changes a slot?)\n  form:  " << question
                    << "\n  check: " << check_question;
                unmatched.push_back(check_question);
                continue;
            }
            expect_reads(*read, *check.find("inputs"), check_question);
            ++checks_read;
        }
    }
    RecordProperty("forms", static_cast<int>(pack.forms.size()));
    RecordProperty("checks", static_cast<int>(checks_read));
    RecordProperty("unmatched_checks", documented::joined_lines(unmatched));
}

// The question reader answers from the documented forms only when every form that a
// question matches reads it the same way; otherwise the question is ambiguous. A solved
// documented question and its checks must never be.
TEST(PackQuestionForms, SolvedQuestionsAreNotAmbiguous) {
    const qor::pack::ModelPack& pack = pack_model();
    std::vector<IndexedForm> forms;
    for (const JsonValue& form : pack.forms) {
        if (std::optional<IndexedForm> indexed = qor::ask::index_documented_forms(pack, form)) {
            forms.push_back(std::move(*indexed));
        }
    }
    // Key (or "!" and the outcome), target and the read inputs as JSON.
    const auto reading = [](const IndexedForm& form, const std::vector<qor::coerce::InputEntry>& entries) {
        std::string out = form.key.empty() ? "!" + form.outcome : form.key;
        out += " -> " + form.target.value_or("");
        for (const qor::coerce::InputEntry& entry : entries) {
            out += " " + entry.name + "=" + qor::json::write_json(qor::ask::input_value_to_json(entry.value));
        }
        return out;
    };
    const auto expect_one_reading = [&](const std::string& question) {
        const std::vector<QuestionToken> tokens = question_tokens(question);
        std::vector<std::string> readings;
        for (const IndexedForm& form : forms) {
            if (auto entries = qor::ask::match_documented_form(form, tokens)) readings.push_back(reading(form, *entries));
            if (readings.size() == 17) break;
        }
        ASSERT_FALSE(readings.empty()) << question;
        for (const std::string& other : readings) EXPECT_EQ(other, readings.front()) << "ambiguous: " << question;
    };
    for (const JsonValue& form : pack.forms) {
        if (text_of(form.find("outcome")) != "SOLVED") continue;
        expect_one_reading(text_of(form.find("q")));
        const std::optional<IndexedForm> own = qor::ask::index_documented_forms(pack, form);
        ASSERT_TRUE(own) << text_of(form.find("q"));
        if (const JsonValue* checks = form.find("checks")) {
            for (const JsonValue& check : checks->items()) {
                // One that cannot match its own form is listed by the test above.
                if (documented::matches_own_form(*own, check)) expect_one_reading(text_of(check.find("q")));
            }
        }
    }
}

}  // namespace
}  // namespace valmora
