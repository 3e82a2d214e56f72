/*
 * Looks for a text input whose letters pair one to one with a text output of the same letter
 * count. For each position it charts how many places along the alphabet the letter moved. Only
 * ASCII letters count, and other characters are dropped before pairing. Upper and lower case share
 * an index. Inputs are tried in entered order and the first match is drawn.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "figures/bar_chart.h"
#include "figures/figure_texts.h"
#include "figures/text_figures.h"

namespace qor::figures {
namespace {

constexpr std::size_t least_letters = 2;
constexpr std::size_t most_letters = 400;
constexpr std::size_t most_pairs = 40;
constexpr int alphabet_size = 26;

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string ascii_letters(std::string_view text) {
    std::string letters;
    for (const char c : text) {
        if (is_ascii_letter(c)) letters += c;
    }
    return letters;
}

// Callers pass only ASCII letters, so anything at or after 'a' is lower case and every capital
// lies below it.
int alphabet_index(char letter) { return letter >= 'a' ? letter - 'a' : letter - 'A'; }

// Places along the alphabet from `from` to `to`, wrapping round: 0 to 25.
int shift_between(char from, char to) {
    // The inner modulo can be negative in C++, so 26 is added before the second modulo. From 'Y'
    // to 'b': (1 - 24) % 26 = -23, and (-23 + 26) % 26 = 3.
    return ((alphabet_index(to) - alphabet_index(from)) % alphabet_size + alphabet_size) % alphabet_size;
}

bool declared_text(std::span<const InputSpec> specs, std::string_view name) {
    const auto found = std::ranges::find(specs, name, &InputSpec::symbol);
    // An input counts only when its spec declares the type "text".
    return found != specs.end() && found->type == "text";
}

// The first output that is a text of exactly `count` letters.
const OutputValue* output_with_letters(std::span<const OutputValue> outputs, std::size_t count, std::string& letters) {
    for (const OutputValue& output : outputs) {
        if (!output.value.is_string()) continue;
        // Letters is overwritten on each attempt; it holds the matching letters only when an
        // output is returned.
        letters = ascii_letters(output.value.as_string());
        if (letters.size() == count) return &output;
    }
    return nullptr;
}

FigureContent shift_figure(const FigureContext& context, std::string_view input_name, std::string_view input_letters,
                           std::string_view output_name, std::string_view output_letters) {
    const std::size_t pairs = std::min(input_letters.size(), most_pairs);
    std::vector<std::string> labels;
    BarGroup shifts{"", {}};
    labels.reserve(pairs);
    shifts.values.reserve(pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
        // Each bar's label is the input letter followed by the output letter, such as "Hk".
        labels.push_back(std::string{input_letters[i], output_letters[i]});
        shifts.values.emplace_back(shift_between(input_letters[i], output_letters[i]));
    }
    FigureContent figure;
    // A single unnamed group of bars.
    figure.body = bar_chart(labels, std::span(&shifts, 1), {}, "Letter (in, out)", "Shift in the alphabet",
                            context.summary);
    figure.title = "How far each letter of " + std::string(input_name) + " moves";
    figure.caption = "For each letter of " + std::string(input_name) + " and the same position of " +
                     std::string(output_name) +
                     ": how many places along the alphabet (A to Z, wrapping round) it moved" +
                     (input_letters.size() > most_pairs ? " (first 40 letters)" : "") + ".";
    return figure;
}

}  // namespace

std::optional<FigureContent> letter_shift_figure(const FigureContext& context) {
    for (const coerce::InputEntry& input : context.inputs) {
        if (!declared_text(context.specs, input.name)) continue;
        const std::optional<std::string> entered = input_value_text(input.value);
        if (!entered) return std::nullopt;  // a text input without a text ends the search
        const std::string input_letters = ascii_letters(*entered);
        // Inputs with fewer than 2 or more than 400 letters are passed over and the search goes
        // on.
        if (input_letters.size() < least_letters || input_letters.size() > most_letters) continue;
        std::string output_letters;
        if (const OutputValue* output = output_with_letters(context.outputs, input_letters.size(), output_letters)) {
            return shift_figure(context, input.name, input_letters, output->symbol, output_letters);
        }
    }
    return std::nullopt;
}

}  // namespace qor::figures
