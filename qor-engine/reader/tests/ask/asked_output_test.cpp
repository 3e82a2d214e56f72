#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/asked_output.h"
#include "ask/tokens.h"
#include "pack/model_pack.h"

namespace {

using qor::pack::Procedure;

struct OutputText {
    std::string symbol;
    std::string meaning;
};

Procedure procedure(std::string name, std::string primary, std::vector<OutputText> outputs) {
    Procedure p;
    p.key = "p";
    p.name = std::move(name);
    p.primary = std::move(primary);
    for (OutputText& text : outputs) {
        qor::pack::ProcedureOutput output;
        output.symbol = std::move(text.symbol);
        output.kind = "number";
        output.meaning = std::move(text.meaning);
        p.outputs.push_back(std::move(output));
    }
    return p;
}

std::optional<std::string> asked(const Procedure& p, std::string_view question) {
    return qor::ask::read_asked_output(p, qor::ask::tokenize_question(question));
}

struct Case {
    std::string_view question;
    std::optional<std::string> output;
};

void expect_cases(const Procedure& p, const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(asked(p, c.question), c.output) << c.question;
}

TEST(AskedOutput, HeadWordPicksTheOutputThatHoldsMostAskedWords) {
    const Procedure bounds = procedure("Confidence interval", "low",
                                       {{"low", "lower bound of the interval"}, {"high", "upper bound of the interval"}});
    expect_cases(bounds, {
                             // Both outputs name the head and hold one asked word each.
                             {"What is the bound?", std::nullopt},
                             {"What is the upper bound?", "high"},
                             {"Find the lower bounds of the interval.", "low"},
                             // The symbol names the head.
                             {"What is the high?", "high"},
                             // The head names neither output and is not the name's last word.
                             {"What is the width?", std::nullopt},
                         });
}

TEST(AskedOutput, HyphenatedAskedWordAlsoGivesItsPieces) {
    const Procedure taxes = procedure("Tax bill", "net", {{"tax", "tax owed"}, {"net", "net income"}});
    // "post-tax" yields post-tax, post and tax; the head is tax, which the first output holds.
    EXPECT_EQ(asked(taxes, "What is the post-tax?"), "tax");
    EXPECT_EQ(asked(taxes, "What is the net income?"), "net");
}

TEST(AskedOutput, OneCharacterWords) {
    const Procedure plane = procedure("Point", "x", {{"x", "abscissa"}, {"z", "depth"}});
    expect_cases(plane, {
                            // One asked word is the head whatever its length.
                            {"What is z?", "z"},
                            // Two one-character words: no head, the words of the span decide.
                            {"What is x y?", "x"},
                            {"What is y z?", "z"},
                            {"What is x z?", std::nullopt},
                        });
}

TEST(AskedOutput, ListNounsNameNoOutputAndTheSpanDecides) {
    const Procedure stats = procedure("Descriptive statistics", "mean",
                                      {{"mean", "arithmetic mean"}, {"sd", "standard deviation"}});
    expect_cases(stats, {
                            {"What are the following observations for a sample mean?", "mean"},
                            {"Find the following data.", std::nullopt},
                            // The ":" ends the asked phrase empty; the span runs on past it.
                            {"Compute these values: standard deviation please", "sd"},
                        });
    // A single output is returned only when the span shares a word with it.
    const Procedure total = procedure("Sum", "total", {{"total", "sum of the items"}});
    expect_cases(total, {
                            {"Find the following data.", std::nullopt},
                            {"What are the following observations as a sum?", "total"},
                        });
}

TEST(AskedOutput, HeadEndingTheProcedureNameGivesThePrimaryOutput) {
    const Procedure loan = procedure("Loan payment", "pmt", {{"pmt", "periodic amount"}, {"interest", "interest share"}});
    expect_cases(loan, {
                           {"What is the payment?", "pmt"},
                           {"What is the monthly payments?", "pmt"},
                           {"What is the loan?", std::nullopt},
                       });
    // Without the primary among the outputs: the only output, else nothing.
    const Procedure single = procedure("Loan payment", "missing", {{"amount", "periodic amount"}});
    EXPECT_EQ(asked(single, "What is the payment?"), "amount");
    const Procedure pair = procedure("Loan payment", "missing", {{"amount", "periodic amount"}, {"share", "interest share"}});
    EXPECT_EQ(asked(pair, "What is the payment?"), std::nullopt);
    const Procedure none = procedure("Loan payment", "pmt", {});
    EXPECT_EQ(asked(none, "What is the payment?"), std::nullopt);
    EXPECT_EQ(asked(none, "What is x y?"), std::nullopt);
}

TEST(AskedOutput, WithoutAQuestionVerbTheSpanStartsAtTheQuestion) {
    const Procedure bounds = procedure("Confidence interval", "low",
                                       {{"low", "lower bound of the interval"}, {"high", "upper bound of the interval"}});
    // "upper bound" read from the start.
    EXPECT_EQ(asked(bounds, "upper bound for a mean of 5"), "high");
    // An opening word: no asked words; the span words decide (upper is only in "high").
    EXPECT_EQ(asked(bounds, "Given the upper values"), "high");
    EXPECT_EQ(asked(bounds, "Given 5 and 6"), std::nullopt);
}

}  // namespace
