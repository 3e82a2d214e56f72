// Lists that a question states, bracketed or as bare runs of numbers, and their placing on
// the list inputs (vectors, matrices, edge lists).

#include <algorithm>
#include <cmath>
#include <optional>

#include "ask/capability_words.h"
#include "ask/reading_doubts.h"
#include "ask/value_placement.h"
#include "ask/value_readers.h"
#include "ask/word_tests.h"
#include "py/json_bridge.h"

namespace qor::ask {
namespace {

// A run of bare numbers holds at most this many.
constexpr std::size_t bare_run_limit = 2000;
// Fewer bare numbers than this are not read as a list.
constexpr std::size_t bare_run_minimum = 3;

json::JsonValue json_number(const QuestionToken& token) {
    if (!std::isfinite(token.number)) return json::JsonValue();
    if (json::is_json_number_text(token.text)) return json::JsonValue::number_text(token.text);
    return json::JsonValue::number_text(*py::json_number_text(token.number));
}

bool is_free_number(const ValuePlacement& placement, std::size_t position) {
    return position < placement.tokens.size() && placement.tokens[position].kind == TokenKind::number &&
           !placement.read[position];
}

// The numbers of a bare run from `first`: joined by ","; an "and" (after a comma or not)
// admits one last number, unless a "," follows that number, which shows that the run was
// two lists joined by "and" rather than one.
std::vector<std::size_t> bare_run(const ValuePlacement& placement, std::size_t first) {
    std::vector<std::size_t> run{first};
    std::size_t last = first;
    while (run.size() < bare_run_limit) {
        const bool comma = placement.written_at(last + 1, ",");
        std::size_t next = comma ? last + 2 : last + 1;
        bool final_number = false;
        if (next < placement.tokens.size() && placement.tokens[next].lower == "and") {
            ++next;
            final_number = true;
            if (placement.written_at(next + 1, ",")) break;
        } else if (!comma) {
            break;
        }
        if (!is_free_number(placement, next)) break;
        run.push_back(next);
        last = next;
        if (final_number) break;
    }
    return run;
}

bool has_list_input(const pack::Procedure& procedure) {
    return std::ranges::any_of(procedure.inputs, is_list_type);
}

// Whether a candidate can take a list of this depth (0 for a value that is not a list).
bool fits(const pack::ProcedureInput& input, int depth) {
    if (depth == 1) return input.type == "vector";
    if (depth == 2) return input.type == "matrix" || input.type == "edges";
    return false;
}

// Several lists: placed by the words before each, when every list finds its input clearly.
// True when they were placed.
bool place_by_context(ValuePlacement& placement, const std::vector<const pack::ProcedureInput*>& candidates) {
    std::vector<StringSet> words;
    for (const pack::ProcedureInput* input : candidates) words.push_back(input_words(*input));
    ScoreMatrix scores;
    bool any_score = false;
    for (const FreeList& list : placement.free_lists) {
        std::vector<float>& row = scores.emplace_back(candidates.size(), 0.0f);
        if (!list.value.is_array()) continue;
        const int depth = number_list_depth(list.value);
        const std::vector<WeightedWord> context = context_words(placement.tokens, list.token, 0);
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const bool scored = candidates[c]->type == "vector" ? depth == 1 : depth == 2;
            if (scored) row[c] = context_score(context, words[c], placement.index.word_weights);
            any_score = any_score || row[c] > 0.0f;
        }
    }
    const Assignment assignment = assign_by_margin(scores, 1.25f);
    if (assignment.pairs.size() != placement.free_lists.size()) {
        if (any_score) placement.add_doubt(std::string(doubts::lists_unclear));
        return false;
    }
    for (const auto& [row, column] : assignment.pairs) {
        placement.bind(candidates[column]->symbol, coerce::InputValue::json(std::move(placement.free_lists[row].value)));
    }
    placement.free_lists.clear();
    return true;
}

// The lists in order onto the candidates in order: an optional input that cannot take a
// list is passed over, a required one keeps its place for a later list.
void place_in_order(ValuePlacement& placement, const std::vector<const pack::ProcedureInput*>& candidates) {
    std::size_t cursor = 0;
    for (FreeList& list : placement.free_lists) {
        const int depth = number_list_depth(list.value);
        std::size_t c = cursor;
        bool placed = false;
        for (; c < candidates.size(); ++c) {
            if (fits(*candidates[c], depth)) {
                placement.bind(candidates[c]->symbol, coerce::InputValue::json(std::move(list.value)));
                cursor = c + 1;
                placed = true;
                break;
            }
            if (candidates[c]->required) break;
        }
        if (!placed) {
            ++placement.reading.unread;
            cursor = c;
        }
    }
    placement.free_lists.clear();
}

}  // namespace

void read_free_lists(ValuePlacement& placement) {
    const std::span<const QuestionToken> tokens = placement.tokens;
    const bool bare_runs = has_list_input(placement.procedure);
    const auto parenthesised = [](const QuestionToken& token) {
        return token.kind == TokenKind::bracketed && token.text.starts_with('(');
    };
    const bool several_parenthesised = std::ranges::count_if(tokens, parenthesised) >= 2;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (placement.read[k]) continue;
        if (tokens[k].kind == TokenKind::bracketed) {
            if (several_parenthesised && parenthesised(tokens[k])) {
                placement.add_doubt(std::string(doubts::points_as_pairs));
            }
            std::optional<json::JsonValue> list = parse_number_list(tokens[k].text);
            if (list) {
                placement.free_lists.push_back(FreeList{std::move(*list), k});
            } else {
                placement.add_doubt(std::string(doubts::not_number_list));
            }
            placement.read[k] = true;
        } else if (tokens[k].kind == TokenKind::number && bare_runs) {
            const std::vector<std::size_t> run = bare_run(placement, k);
            if (run.size() < bare_run_minimum) continue;
            json::JsonValue list = json::JsonValue::array();
            for (std::size_t position : run) {
                list.push_back(json_number(tokens[position]));
                placement.read[position] = true;
            }
            placement.free_lists.push_back(FreeList{std::move(list), k});
        }
    }
}

void place_free_lists(ValuePlacement& placement) {
    const std::vector<const pack::ProcedureInput*> candidates = placement.unbound_inputs(is_list_type);
    if (placement.free_lists.size() >= 2 && !candidates.empty() && place_by_context(placement, candidates)) return;
    place_in_order(placement, candidates);
}

}  // namespace qor::ask
