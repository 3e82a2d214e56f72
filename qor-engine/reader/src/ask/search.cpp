/*
 * Implements capability search as a fixed pipeline. search_results cuts the query, turns its words
 * into term expansions through query_terms and expand_term, and gets ranked hits from
 * score_capabilities. That function sums each term's best product per entry and then adds the name
 * share covered by exact matches. search_results then adds name coverage by best expansion weight
 * and a key or name bonus. Hits are re-ranked after each stage, the best are turned into results
 * with snippets, and search_results_json writes them out. Each function reads only the shared
 * index and its arguments.
 */
#include "ask/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "ask/orderings.h"
#include "ask/tokens.h"
#include "json/json.h"
#include "num/float_text.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::ask {

namespace {

// Weights an expansion by how its word matched, from exact down to two edits; expand_term picks
// exactly one weight per vocabulary word.
constexpr float exact_weight = 1.0f;
constexpr float typed_prefix_weight = 0.85f;
constexpr float prefix_weight = 0.7f;
constexpr float near_weight = 0.65f;  // edit distance 0 or 1
constexpr float far_weight = 0.5f;    // edit distance 2

// Characters of each word compared by edit distance.
constexpr std::size_t compared_characters = 40;

// scoring_name_factor scales the share of name weight covered by exact matches in
// score_capabilities; search_name_factor scales the average best weight over name words in
// search_results; key_bonus and name_bonus are added when the whole phrase spells the key or
// occurs in the name.
constexpr float scoring_name_factor = 4.0f;
constexpr float search_name_factor = 3.0f;
constexpr float key_bonus = 10.0f;
constexpr float name_bonus = 3.0f;

// The first (at most) 40 characters of a word.
struct ComparedCharacters {
    // Entries past `size` are left unset and are never read.
    std::array<char32_t, compared_characters> characters;  // the first `size` are set
    std::size_t size = 0;

    // ASCII bytes are taken directly; other bytes are decoded by next_code_point, which advances
    // `position` past the whole character. Characters after the 40th are dropped, so two long
    // words that differ only beyond that point compare as equal.
    explicit ComparedCharacters(std::string_view word) noexcept {
        std::size_t position = 0;
        while (position < word.size() && size < compared_characters) {
            const auto byte = static_cast<unsigned char>(word[position]);
            if (byte < 0x80) {
                characters[size++] = byte;
                ++position;
            } else {
                characters[size++] = text::next_code_point(word, position);
            }
        }
    }
};

// The Levenshtein distance between a and b when it is at most `bound`, else bound + 1.
// Only the cells within `bound` of the diagonal can hold a value within the bound, and a
// row whose every value exceeds it ends the work: later rows can only be larger.
std::size_t bounded_edit_distance(const ComparedCharacters& a, const ComparedCharacters& b, std::size_t bound) noexcept {
    // Every cell is capped at `beyond`, which stands for "more than bound", so a cell never needs
    // a larger value.
    const std::size_t beyond = bound + 1;
    // A length gap larger than the bound already needs more than `bound` insertions or deletions.
    if ((a.size > b.size ? a.size - b.size : b.size - a.size) > bound) return beyond;
    std::array<std::size_t, compared_characters + 1> rows[2];
    std::size_t* previous = rows[0].data();
    std::size_t* current = rows[1].data();
    // The first row is the distance from the empty prefix of `a` to each prefix of `b`, which is
    // j, capped.
    for (std::size_t j = 0; j <= b.size; ++j) previous[j] = std::min(j, beyond);
    for (std::size_t i = 1; i <= a.size; ++i) {
        // Only the columns within `bound` of the diagonal are computed: with bound 1 and i = 5,
        // columns 4 to min(b.size, 6).
        const std::size_t first = i > bound ? i - bound : 1;
        const std::size_t last = std::min(b.size, i + bound);
        // Column 0 holds i while it lies inside the band; otherwise the cell left of the band is
        // treated as `beyond`, so current[j - 1] + 1 cannot reach below the bound from outside the
        // band.
        current[first - 1] = first == 1 ? std::min(i, beyond) : beyond;
        std::size_t row_minimum = current[first - 1];
        for (std::size_t j = first; j <= last; ++j) {
            const std::size_t substitution = previous[j - 1] + (a.characters[i - 1] == b.characters[j - 1] ? 0 : 1);
            // The previous row's band ended at column i - 1 + bound, so its cell at i + bound was
            // not computed in this run and counts as beyond.
            const std::size_t above = j < i + bound ? previous[j] + 1 : beyond;  // previous[j] lies outside the band
            current[j] = std::min({above, current[j - 1] + 1, substitution, beyond});
            row_minimum = std::min(row_minimum, current[j]);
        }
        // Marks the cell just right of the band as beyond, so this row holds no value left over
        // from two rows earlier.
        if (last < b.size) current[last + 1] = beyond;
        if (row_minimum > bound) return beyond;
        std::swap(previous, current);
    }
    // After the final swap `previous` holds the last row. For example, "rate" against "rats" with
    // bound 1 gives 1.
    return previous[b.size];
}

// A word with no recorded weight weighs 0, so every product that uses it is 0 and adds nothing to
// a score.
float word_weight(const SearchIndex& index, std::string_view word) {
    const auto found = index.word_weights.find(word);
    return found == index.word_weights.end() ? 0.0f : found->second;
}

// Score descending, then the entry's key ascending; stable.
void rank_hits(const SearchIndex& index, std::vector<CapabilityHit>& hits) {
    order::stable_sort_by(hits, order::descending(&CapabilityHit::score),
                          order::ascending([&](const CapabilityHit& hit) -> const std::string& {
                              return index.entries[hit.entry_index].key;
                          }));
}

// The first `limit` characters of a text, and whether its last character is white space.
struct CutText {
    std::string_view text;
    bool ends_in_white_space = false;
};

// Counts code points, not bytes. The flag reflects only the last character counted, and is false
// for empty text or a zero limit.
CutText first_characters(std::string_view text, std::size_t limit) noexcept {
    CutText cut;
    std::size_t position = 0;
    for (std::size_t count = 0; count < limit && position < text.size(); ++count) {
        cut.ends_in_white_space = text::is_white_space(text::next_code_point(text, position));
    }
    cut.text = text.substr(0, position);
    return cut;
}

std::string snippet_of(std::string_view text) {
    const CutText cut = first_characters(text, snippet_character_limit);
    std::string snippet(cut.text);
    // The ellipsis is added only when the cut dropped bytes from the text.
    if (cut.text.size() < text.size()) snippet += "\u2026";
    return snippet;
}

// The query's terms, in order: each kept word expanded, then its hyphen pieces.
std::vector<TermExpansion> query_terms(const SearchIndex& index, std::string_view query, bool open) {
    std::vector<std::string> words;
    for (const QuestionToken& token : tokenize_question(query)) {
        if (token.kind != TokenKind::word) continue;
        std::string word = token.lower;
        std::erase(word, '\'');
        words.push_back(std::move(word));
        if (words.size() == query_word_limit) break;
    }

    std::vector<TermExpansion> terms;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // The last word of a query that does not end in white space is still being typed:
        // it stands for the longer words it begins, even when it is a stop word so far.
        const bool prefix = open && i + 1 == words.size();
        if (!prefix && is_stop_word(word)) continue;
        terms.push_back(expand_term(index.vocabulary, normalize_word(word), prefix));
        // A hyphenated word also yields each piece of at least two bytes as a finished
        // (non-prefix) term, and pieces skip the stop-word check. "cash-flow" gives the whole
        // word's term, then "cash" and "flow"; the empty piece after a trailing hyphen is dropped.
        if (word.find('-') == std::string::npos) continue;
        for (std::size_t start = 0; start <= word.size();) {
            std::size_t end = word.find('-', start);
            if (end == std::string::npos) end = word.size();
            const std::string_view piece = std::string_view(word).substr(start, end - start);
            if (piece.size() >= 2) terms.push_back(expand_term(index.vocabulary, normalize_word(piece), false));
            start = end + 1;
        }
    }
    return terms;
}

}  // namespace

// Each vocabulary word gives at most one expansion, taking the first rule it meets. A
// one-character word matches only itself, prefix matches need at least two characters and a
// strictly longer candidate, and edit distance is tried only from four characters on, within 1
// edit under seven characters and 2 from seven on. The list is then sorted and cut to 40.
TermExpansion expand_term(std::span<const std::string> vocabulary, std::string_view word, bool prefix) {
    TermExpansion expansion;
    if (vocabulary.empty()) return expansion;
    const std::size_t n = text::code_point_count(word);
    const std::size_t greatest_distance = n < 7 ? 1 : 2;
    const ComparedCharacters compared(word);
    for (const std::string& candidate : vocabulary) {
        if (candidate == word) {
            expansion.push_back({candidate, exact_weight});
            continue;
        }
        if (n <= 1) continue;
        // A finished two-character word stands only for itself: "np " is not "npv".
        if (candidate.size() > word.size() && candidate.starts_with(word) && !(n == 2 && !prefix)) {
            expansion.push_back({candidate, prefix ? typed_prefix_weight : prefix_weight});
            continue;
        }
        if (n <= 3) continue;
        // A word has at most as many characters as bytes: too short a word needs no decoding.
        if (std::min(candidate.size(), compared_characters) + greatest_distance < compared.size) continue;
        const ComparedCharacters other(candidate);
        const std::size_t length_gap = compared.size > other.size ? compared.size - other.size : other.size - compared.size;
        if (length_gap > greatest_distance) continue;
        const std::size_t distance = bounded_edit_distance(compared, other, greatest_distance);
        if (distance <= greatest_distance) expansion.push_back({candidate, distance <= 1 ? near_weight : far_weight});
    }
    sort_weighted_words(expansion);
    if (expansion.size() > expansion_limit) expansion.resize(expansion_limit);
    return expansion;
}

// Each term counts at most once per entry: its best product over all its expansions and the
// entry's occurrences. The per-term bests are then summed, so an entry's score grows with the
// number of distinct terms that reach it.
std::vector<CapabilityHit> score_capabilities(const SearchIndex& index, std::span<const TermExpansion> terms) {
    std::vector<CapabilityHit> hits;
    const std::size_t count = index.entries.size();
    if (count == 0 || terms.empty()) return hits;

    // best[e] is the term's greatest product on entry e, meaningful where reached[e] is set.
    std::vector<float> base(count, 0.0f), best(count, 0.0f);
    std::vector<char> reached(count, 0);
    for (const TermExpansion& term : terms) {
        std::fill(reached.begin(), reached.end(), 0);
        for (const WeightedWord& item : term) {
            const auto occurrences = index.occurrences.find(item.word);
            if (occurrences == index.occurrences.end()) continue;
            const float weight = word_weight(index, item.word);
            for (const WordOccurrence& at : occurrences->second) {
                const float product = at.group_weight * item.weight * weight;
                if (std::isnan(product)) continue;
                // The first product to reach an entry is kept even when it is zero, so `best` is
                // always set before it is compared.
                if (!reached[at.entry] || product > best[at.entry]) {
                    best[at.entry] = product;
                    reached[at.entry] = 1;
                }
            }
        }
        for (std::size_t e = 0; e < count; ++e) {
            if (reached[e]) base[e] = base[e] + best[e];
        }
    }
    for (std::size_t e = 0; e < count; ++e) {
        // Entries reached only with zero weight are dropped here along with entries never reached.
        if (base[e] > 0.0f) hits.push_back({e, base[e]});
    }
    rank_hits(index, hits);

    // Exact matches of the query's words that make up a large share of a capability's name
    // lift it above capabilities that merely mention them.
    std::unordered_set<std::string_view> exact;
    for (const TermExpansion& term : terms) {
        for (const WeightedWord& item : term) {
            // Only an exact expansion carries weight 1.0, so this collects exactly the query words
            // that are themselves indexed words.
            if (item.weight >= 1.0f) exact.insert(item.word);
        }
    }
    if (exact.empty()) return hits;
    for (CapabilityHit& hit : hits) {
        const NameWords& name = index.name_words[hit.entry_index];
        // The negated test also skips a NaN weight sum. With name words weighing 1, 1 and 2 and
        // exact matches on the first and last, the hit gains 4.0 × 3 / 4 = 3.
        if (!(name.weight_sum > 0.0f)) continue;
        float covered = 0.0f;
        for (const std::string& word : name.words) {
            if (exact.contains(word)) covered = covered + word_weight(index, word);
        }
        hit.score = hit.score + (scoring_name_factor * covered) / name.weight_sum;
    }
    // The name bonus can reorder hits, so they are ranked again.
    rank_hits(index, hits);
    return hits;
}

std::vector<SearchResult> search_results(const SearchIndex& index, std::string_view query, std::size_t limit) {
    const CutText cut = first_characters(query, query_character_limit);
    const std::string_view q = cut.text;
    // An empty query, or one whose last kept character is not white space, leaves its last word
    // open as a prefix still being typed.
    const bool open = q.empty() || !cut.ends_in_white_space;
    const std::vector<TermExpansion> terms = query_terms(index, q, open);
    const std::string phrase = text::lower_case_text(text::trim_white_space(q));

    std::vector<CapabilityHit> hits = score_capabilities(index, terms);

    // The greatest weight of each word over all terms: how well the query covers a name.
    std::unordered_map<std::string_view, float> best_weight;
    for (const TermExpansion& term : terms) {
        for (const WeightedWord& item : term) {
            // Keeps the highest weight each indexed word reaches over all terms.
            const auto [at, inserted] = best_weight.emplace(item.word, item.weight);
            if (!inserted && item.weight > at->second) at->second = item.weight;
        }
    }

    // The trimmed, lower-cased phrase with spaces turned into underscores is compared with the
    // entry's lower-cased key: "net present value" matches "net_present_value" and earns
    // key_bonus.
    std::string phrase_as_key = phrase;
    std::replace(phrase_as_key.begin(), phrase_as_key.end(), ' ', '_');
    // A phrase of one or two characters is never tried as part of a name, so it can earn only the
    // key bonus.
    const bool phrase_may_be_in_name = text::code_point_count(phrase) > 2;
    for (CapabilityHit& hit : hits) {
        const CapabilityEntry& entry = index.entries[hit.entry_index];
        const NameWords& name = index.name_words[hit.entry_index];
        if (!name.words.empty()) {
            float covered = 0.0f;
            for (const std::string& word : name.words) {
                const auto found = best_weight.find(word);
                covered = covered + (found == best_weight.end() ? 0.0f : found->second);
            }
            // This is a plain average over the name's words, not weighted by word weight: three
            // name words with best weights 1.0, 0.85 and 0 add 3.0 × 1.85 / 3 = 1.85.
            hit.score = hit.score + (search_name_factor * covered) / static_cast<float>(name.words.size());
        }
        if (phrase.empty()) continue;
        // The key bonus and the name bonus exclude each other; a key match takes precedence.
        if (entry.lower_key == phrase_as_key) {
            hit.score = hit.score + key_bonus;
        } else if (phrase_may_be_in_name && entry.lower_name.find(phrase) != std::string::npos) {
            hit.score = hit.score + name_bonus;
        }
    }
    rank_hits(index, hits);

    std::vector<SearchResult> results;
    const std::size_t shown = std::min(limit, hits.size());
    results.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        const CapabilityEntry& entry = index.entries[hits[i].entry_index];
        // The first phrase that shares a word with the query, else the description.
        std::string_view quoted = entry.description;
        for (std::size_t p = 0; p < entry.phrases.size(); ++p) {
            const auto& words = entry.phrase_words[p];
            if (std::any_of(words.begin(), words.end(), [&](const std::string& w) { return best_weight.contains(w); })) {
                quoted = entry.phrases[p];
                break;
            }
        }
        // The score is passed on unrounded; rounding happens only when JSON is written.
        results.push_back({entry.key, entry.name, std::string(entry.kind), entry.topic, hits[i].score, snippet_of(quoted)});
    }
    return results;
}

std::string search_results_json(std::span<const SearchResult> results) {
    json::JsonValue array = json::JsonValue::array();
    for (const SearchResult& result : results) {
        json::JsonValue object = json::JsonValue::object();
        object.set("key", json::JsonValue::from_string(result.key));
        object.set("name", json::JsonValue::from_string(result.name));
        object.set("kind", json::JsonValue::from_string(result.kind));
        object.set("topic", json::JsonValue::from_string(result.topic));
        // std::round sends halves away from zero, so 1.2345 is written as 1.235. A value that is
        // not finite after rounding is written as a default-constructed JsonValue.
        const double rounded = std::round(static_cast<double>(result.score) * 1000.0) / 1000.0;
        object.set("score", std::isfinite(rounded) ? json::JsonValue::number_text(num::float_repr(rounded)) : json::JsonValue());
        object.set("snippet", json::JsonValue::from_string(result.snippet));
        array.push_back(std::move(object));
    }
    return json::write_json(array);
}

std::string search_capabilities(const pack::ModelPack& pack, std::string_view query, std::size_t limit) {
    // The shared pointer keeps the index alive for the whole call.
    const std::shared_ptr<const SearchIndex> index = search_index(pack);
    return search_results_json(search_results(*index, query, limit));
}

}  // namespace qor::ask
