/*
 * Tests the question tokenizer, word normalisation, index words and two small shared helpers
 * against tables of expected results. The helpers render a token list as a compact "kind:text"
 * string so each case is one string comparison. valid_utf8 and a timer check that hostile or
 * random bytes still give well-formed tokens within a time bound. Token and character caps are
 * tested with inputs built by repeat.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ask/tokens.h"

namespace {

using qor::ask::QuestionToken;
using qor::ask::TokenKind;
using qor::ask::index_words;
using qor::ask::normalize_word;
using qor::ask::tokenize_question;

// Builds long inputs for the limit and hostile-text tests, e.g. repeat("é", 3) gives "ééé", six
// bytes.
std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Gives the letter used before ":" in the case tables; the '?' after the switch covers a value
// outside the four listed kinds.
char kind_letter(TokenKind kind) {
    switch (kind) {
        case TokenKind::word: return 'w';
        case TokenKind::number: return 'n';
        case TokenKind::bracketed: return 'b';
        case TokenKind::symbol: return 's';
    }
    return '?';
}

// "w:x s:= n:-5": each token's kind and text, in order.
std::string describe(const std::vector<QuestionToken>& tokens) {
    std::string out;
    for (const QuestionToken& token : tokens) {
        if (!out.empty()) out += ' ';
        out += kind_letter(token.kind);
        out += ':';
        out += token.text;
    }
    return out;
}

// The lead byte sets the sequence length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
// 11110xxx four, anything else is refused. For example "é" is C3 A9: C3 >> 5 is 6, so two bytes,
// and A9 has the 10xxxxxx form.
bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // Refuses an unknown lead, the two-byte leads C0 and C1 (below C2), and a sequence that
        // would run past the end.
        if (len == 0 || (len > 1 && b < 0xC2) || i + len > s.size()) return false;
        for (std::size_t j = 1; j < len; ++j) {
            if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) return false;
        }
        i += len;
    }
    return true;
}

// One table row: the input text and the describe() string it must produce.
struct TokenCase {
    std::string_view text;
    std::string_view tokens;
};

TEST(QuestionTokens, CutsTextIntoWordsNumbersGroupsAndSymbols) {
    const TokenCase cases[] = {
        {"", ""},
        {" \t\n\u00a0\u3000 ", ""},
        {"Find the NPV with rate = 10%", "w:Find w:the w:NPV w:with w:rate s:= n:10 s:%"},
        // A sign belongs to a number only after a space, an opening bracket or an operator.
        {"x=-5", "w:x s:= n:-5"},
        {"3-2", "n:3 s:- n:2"},
        {"x-1", "w:x s:- n:1"},
        {"( -2", "s:( n:-2"},
        {"a: +.5;-1", "w:a s:: n:+.5 s:; n:-1"},
        {"a--b", "w:a s:- s:- w:b"},
        // A thousands separator is not part of a number.
        {"1,000", "n:1 s:, n:000"},
        {"5.", "n:5 s:."},
        {".5x", "n:.5 w:x"},
        // An exponent is taken only when no letter follows its digits.
        {"3e5 1E-3", "n:3e5 n:1E-3"},
        {"1e5x", "n:1 w:e5x"},
        {"2e", "n:2 w:e"},
        {"1e+x", "n:1 w:e s:+ w:x"},
        // Square brackets: balanced groups kept as typed; an unmatched "[" is a symbol.
        {"cash flows = [-1000, 300, 400]", "w:cash w:flows s:= b:[-1000, 300, 400]"},
        {"[[1, 2], [3]] x", "b:[[1, 2], [3]] w:x"},
        {"[a [b] c", "s:[ w:a b:[b] w:c"},
        {"a] [", "w:a s:] s:["},
        // Parentheses: only a list of at least two numbers is one token, rewritten.
        {"( 1 ,2.5 )", "b:(1, 2.5)"},
        {"(-500,200, +4e2)", "b:(-500, 200, +4e2)"},
        {"(1)", "s:( n:1 s:)"},
        {"(1,,2)", "s:( n:1 s:, s:, n:2 s:)"},
        {"(a, 2)", "s:( w:a s:, n:2 s:)"},
        {"(1, 2e)", "s:( n:1 s:, n:2 w:e s:)"},
        {"((1, 2)", "s:( b:(1, 2)"},
        {"(1, 2 (3)", "s:( n:1 s:, n:2 s:( n:3 s:)"},
        // Words: inner "-" and "'" only before a letter; digits and numeric characters inside.
        {"after-tax don't naïve x² r_f _tmp", "w:after-tax w:don't w:naïve w:x² w:r_f w:_tmp"},
        {"rate- 5'x a'1", "w:rate s:- n:5 s:' w:x w:a s:' n:1"},
        {"p1 Σ ω²", "w:p1 w:Σ w:ω²"},
        // Characters U+0080 to U+00A9 are never letters; numeric characters never start a word.
        {"\u00a9x ٣", "s:\u00a9 w:x s:٣"},
        {"$100 €5 £", "s:$ n:100 s:€ n:5 s:£"},
        // Typographic characters are mapped to plain ones first.
        {"≤", "s:< s:="},
        {"x ≥-5", "w:x s:> s:= n:-5"},
        {"−3", "n:-3"},
        {"2×3", "n:2 s:* n:3"},
        {"a·b ⋅ c", "w:a s:* w:b s:* w:c"},
        {"1–2 a—b", "n:1 s:- n:2 w:a-b"},
        {"“ok” it’s ‘x’", "s:\" w:ok s:\" w:it's s:' w:x s:'"},
        {"‚x‛", "s:‚ w:x s:‛"},
    };
    // The input is streamed into the failure message so a failing row can be found.
    for (const TokenCase& c : cases) {
        EXPECT_EQ(describe(tokenize_question(c.text)), c.tokens) << "text: " << c.text;
    }
}

TEST(QuestionTokens, FieldsOfEachToken) {
    const std::vector<QuestionToken> tokens = tokenize_question("Find the NPV with rate = 10%");
    ASSERT_EQ(tokens.size(), 8u);
    const char* const lowers[] = {"find", "the", "npv", "with", "rate", "=", "10", "%"};
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].lower, lowers[i]);
        // Only "%" follows its neighbour with no blank; the first token also counts as having
        // space before it.
        EXPECT_EQ(tokens[i].space_before, i != 7) << i;
        // The number field is NaN for every token except the number "10" at index 6.
        EXPECT_EQ(std::isnan(tokens[i].number), i != 6) << i;
    }
    EXPECT_EQ(tokens[6].number, 10.0);

    // A parenthesised group keeps its letter case; a number token is lower-cased.
    const std::vector<QuestionToken> group = tokenize_question("(1E5, 2) 1E5 1e999 -0 ÀΣ");
    // Five tokens: the group, "1E5", "1e999", "-0" and "ÀΣ".
    ASSERT_EQ(group.size(), 5u);
    EXPECT_EQ(group[0].text, "(1E5, 2)");
    EXPECT_EQ(group[0].lower, "(1E5, 2)");
    EXPECT_TRUE(std::isnan(group[0].number));
    EXPECT_EQ(group[1].lower, "1e5");
    EXPECT_EQ(group[1].number, 100000.0);
    // 1e999 is beyond the range of double, so its value is read as positive infinity.
    EXPECT_EQ(group[2].number, std::numeric_limits<double>::infinity());
    // "-0" equals zero, so the sign bit is the only way to see that the minus was kept.
    EXPECT_TRUE(std::signbit(group[3].number));
    // Lower-casing maps the whole word at once: a capital sigma ending a word is final.
    EXPECT_EQ(group[4].lower, "àς");

    const std::vector<QuestionToken> bracket = tokenize_question("x=[A, B]");
    ASSERT_EQ(bracket.size(), 3u);
    EXPECT_EQ(bracket[2].lower, "[a, b]");
    // The bracket follows "=" directly, while the first token still reports a space before it.
    EXPECT_FALSE(bracket[2].space_before);
    EXPECT_TRUE(bracket[0].space_before);
}

TEST(QuestionTokens, ReadsAtMost2000CharactersAnd400Tokens) {
    // Characters, not bytes: each "é" is one character of two bytes.
    const std::vector<QuestionToken> long_word = tokenize_question(repeat("é", 1999) + "ab cd");
    // 1999 "é" plus "a" is exactly 2000 characters, so "b cd" lies past the cut even though the
    // bytes go on.
    ASSERT_EQ(long_word.size(), 1u);
    EXPECT_EQ(long_word[0].text, repeat("é", 1999) + "a");

    // 1999 "x" and the blank fill the 2000 characters, so none of the y's are read.
    const std::vector<QuestionToken> cut = tokenize_question(repeat("x", 1999) + " " + repeat("y", 500));
    EXPECT_EQ(cut.size(), 1u);

    // 500 words would give 500 tokens, and the token limit caps them.
    const std::vector<QuestionToken> many = tokenize_question(repeat("a ", 500));
    EXPECT_EQ(many.size(), qor::ask::question_token_limit);

    // "≤" is read as two characters after the cut at 2000 characters.
    const std::vector<QuestionToken> doubled = tokenize_question(repeat("≤", 2100));
    // The 2000 kept "≤" would give 4000 tokens. The cap stops at 400, which is 200 whole "<" "="
    // pairs, so the last token is "=".
    EXPECT_EQ(doubled.size(), 400u);
    EXPECT_EQ(doubled.back().text, "=");
}

TEST(QuestionTokens, HostileTextGivesValidTokensQuickly) {
    // A fixed seed makes every run draw the same random texts, so a failure can be reproduced.
    std::mt19937 random(20240611);
    std::vector<std::string> texts = {
        repeat("[", 2000), repeat("(", 2000), repeat("(1,", 700), repeat("[", 1000) + repeat("]", 1000),
        repeat("(1, 2", 500), repeat("-", 2000), repeat("1e", 1000), repeat("\x01\x7f", 1000),
        repeat("\xff\xc0\x80", 1000), repeat("word ", 10000), std::string(3000, '\0'),
        // Overlong and surrogate forms of "(", "[" and "]" are not those characters.
        "\xe0\x80\xa8" "1, 2)", "[1\xe0\x81\x9d", "\xed\xa0\x80\xf4\x90\x80\x80",
    };
    // Characters that drive brackets, signs, exponents and word joins, so random text keeps
    // hitting those rules.
    const std::string alphabet = "([{,=:;<>])}+-.eE0123456789 _'x%^";
    // Even rounds draw from the alphabet above; odd rounds use arbitrary bytes, including invalid
    // UTF-8 and NUL.
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const std::size_t length = random() % 2500;
        for (std::size_t i = 0; i < length; ++i) {
            text += round % 2 == 0 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
        }
        texts.push_back(std::move(text));
    }
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& text : texts) {
        const std::vector<QuestionToken> tokens = tokenize_question(text);
        ASSERT_LE(tokens.size(), 400u);
        for (const QuestionToken& token : tokens) {
            ASSERT_FALSE(token.text.empty());
            // Token text and its lower-cased form must both be valid UTF-8 even when the input is
            // not.
            ASSERT_TRUE(valid_utf8(token.text) && valid_utf8(token.lower));
            // A number value is present exactly when the token is a number.
            ASSERT_EQ(token.kind == TokenKind::number, !std::isnan(token.number));
        }
        // index_words is run on the same text only so its time counts toward the limit below.
        index_words(text);
    }
    // The bound covers all 214 texts: 14 fixed and 200 random.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    const std::vector<QuestionToken> disguised = tokenize_question("\xe0\x80\xa8" "1, 2)");
    // Each of the three bytes of the disguised form becomes its own symbol token, so no
    // parenthesised group forms and "1, 2)" is read piece by piece.
    EXPECT_EQ(describe(disguised), "s:\xef\xbf\xbd s:\xef\xbf\xbd s:\xef\xbf\xbd n:1 s:, n:2 s:)");
}

// The é rows show that length is counted in characters: three-character "éés" keeps its "s" and
// four-character "ééés" loses it.
TEST(WordNormalisation, SpellsOutGreekLettersAndStemsPlurals) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"σ", "sigma"},     {"µ", "mu"},          {"μ", "mu"},       {"Δ", "delta"},   {"δ", "delta"},
        {"π", "pi"},        {"λ", "lambda"},      {"τ", "τ"},        {"σσ", "σσ"},     {"times", "times"},
        {"bus", "bus"},     {"yes", "yes"},       {"ties", "tie"},   {"annuities", "annuity"},
        {"series", "sery"}, {"class", "class"},   {"basis", "basis"}, {"bonus", "bonus"},
        {"flows", "flow"},  {"rates", "rate"},    {"naïves", "naïve"}, {"", ""}, {"s", "s"},
        {"éés", "éés"},     {"ééés", "ééé"},
    };
    for (const auto& [word, normal] : cases) EXPECT_EQ(normalize_word(word), normal) << word;
}

TEST(WordNormalisation, IndexWordsDropStopWordsAndSplitHyphens) {
    using Words = std::vector<std::string>;
    const std::pair<std::string_view, Words> cases[] = {
        {"", {}},
        {"After-tax cash flows of the project", {"after-tax", "tax", "cash", "flow", "project"}},
        {"What's the value of a perpetuity?", {"perpetuity"}},
        // A word whose normal form is a stop word is dropped; a part of a hyphenated word is compared with
        // the stop words before it is normalised.
        {"values net-values", {"net-value", "net", "value"}},
        {"rate-of-return 5 [x] σ", {"rate-of-return", "rate", "return", "sigma"}},
        {"Annuities ANNUITIES annuities", {"annuity", "annuity", "annuity"}},
        {"don't its-x", {"dont", "its-x", "x"}},
    };
    for (const auto& [text, words] : cases) EXPECT_EQ(index_words(text), words) << text;
    // Stop words are matched exactly, so the capitalised form is not one.
    EXPECT_TRUE(qor::ask::is_stop_word("what's"));
    EXPECT_FALSE(qor::ask::is_stop_word("What"));
}

TEST(SmallSharedOperations, StringSetInsertAndInclusiveRanges) {
    qor::ask::StringSet set;
    // The result is true when the text was already present. The first insert gives false, the
    // repeat gives true, and "Rate" differs by case and is new, which leaves two entries.
    EXPECT_FALSE(qor::ask::string_set_insert(set, "rate"));
    EXPECT_TRUE(qor::ask::string_set_insert(set, "rate"));
    EXPECT_FALSE(qor::ask::string_set_insert(set, "Rate"));
    EXPECT_EQ(set.size(), 2u);

    using qor::ask::range_inclusive_to_vec;
    // Both ends are included. A start above the end gives an empty list.
    EXPECT_EQ(range_inclusive_to_vec(2, 5), (std::vector<std::size_t>{2, 3, 4, 5}));
    EXPECT_EQ(range_inclusive_to_vec(3, 3), (std::vector<std::size_t>{3}));
    EXPECT_TRUE(range_inclusive_to_vec(4, 3).empty());
    const std::size_t top = std::numeric_limits<std::size_t>::max();
    // The range ends at the largest size_t and yields both values; the loop does not wrap around
    // to zero.
    EXPECT_EQ(range_inclusive_to_vec(top - 1, top), (std::vector<std::size_t>{top - 1, top}));
}

}  // namespace
