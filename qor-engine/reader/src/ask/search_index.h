#pragma once

// The search index of a model: every capability (relation or procedure) described by
// weighted groups of content words from the pack's own texts, with an inverse document
// frequency per word, the sorted vocabulary for fuzzy matching, the documented question
// forms ready for matching, the words of each capability's name, the lower-cased input
// symbols and the procedures grouped by the kinds of inputs they take.
//
// An index is built once per model and process by `search_index`, then shared read-only by
// every search and question on any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ask/question_forms.h"
#include "ask/tokens.h"
#include "pack/model_pack.h"

namespace qor::ask {

inline constexpr std::string_view procedure_kind = "procedure";
inline constexpr std::string_view formula_kind = "formula";

// The content words of some of a capability's texts, all with one weight.
struct TermGroup {
    float weight = 0.0f;
    StringSet words;
};

struct CapabilityEntry {
    std::string key;
    std::string name;
    std::string topic;  // '_' read as blanks; "other" (procedure) or "formulas" (relation) when empty
    // Procedures: name 4.0, key 3.5, keywords 3.0, topic 2.0, input and output meanings 1.5,
    // templates and questions 1.0, method 0.7. Relations: name 4.0, key 3.5, family 2.0,
    // symbols 1.5, examples 1.0, assumptions 0.7. Every group is present, empty or not.
    std::vector<TermGroup> term_groups;
    // Texts a search result may quote: templates, questions and the method of a procedure;
    // the examples and the equation of a relation. `phrase_words` holds `index_words` of each.
    std::vector<std::string> phrases;
    std::vector<std::vector<std::string>> phrase_words;
    std::string description;  // the method, or the equation
    std::string_view kind;    // procedure_kind or formula_kind
    std::string lower_key;    // the key and the name lower-cased, for the whole-query bonuses
    std::string lower_name;
};

// The distinct content words of a capability's name in byte order, and the sum of their
// weights.
struct NameWords {
    std::vector<std::string> words;
    float weight_sum = 0.0f;
};

// (type, kind) of each counted input of a procedure, sorted; the signature of all inputs
// ends with the marker ("*", "all").
using InputSignature = std::vector<std::pair<std::string, std::string>>;

struct InputSignatureHash {
    std::size_t operator()(const InputSignature& signature) const noexcept;
};

// Where a word occurs: the entry and the weight of the group that holds it.
struct WordOccurrence {
    std::uint32_t entry = 0;
    float group_weight = 0.0f;
};

struct SearchIndex {
    std::vector<CapabilityEntry> entries;  // relations in pack order, then procedures in pack order
    std::vector<std::string> vocabulary;   // every weighted word once, in byte order
    std::vector<IndexedForm> forms;        // the documented questions that could be indexed, in pack order
    std::vector<NameWords> name_words;     // one per entry
    pack::TextMap<float> word_weights;     // ln(N / df + 1) in 32-bit floats
    StringSet symbol_names;                // lower-cased relation symbols and procedure inputs
    std::unordered_map<InputSignature, std::vector<std::string>, InputSignatureHash> signature_groups;
    // Every (entry, group) whose words hold the word, entries ascending: the scoring reaches
    // the groups that hold an expanded word without probing every group of every entry.
    pack::TextMap<std::vector<WordOccurrence>> occurrences;
};

// The shared index of `pack`, built on the first call for that pack instance and cached for
// the process (at most 64 models, the oldest dropped first). The cache's lock is held only
// to look up and to append, never during a build: two threads that miss at once both build,
// and later calls get the first one's index. Never fails.
std::shared_ptr<const SearchIndex> search_index(const pack::ModelPack& pack);

// A new index of `pack`; depends only on the pack's contents.
SearchIndex build_search_index(const pack::ModelPack& pack);

// The sorted (type, kind) pairs of `inputs` ("number" for an empty type), of the required
// inputs only when `required_only` is set. The marker of the all-inputs signature is the
// caller's to append.
InputSignature input_signature(std::span<const pack::ProcedureInput> inputs, bool required_only);

// Appends a group of `weight` holding the content words of every text of `texts`.
void add_term_group(std::vector<TermGroup>& groups, float weight, std::span<const std::string> texts);

// SipHash-1-3 (keys 0) over the model id and version, the number of documented questions,
// the relation keys and each procedure's key, name, number of templates and of inputs: what
// tells apart the models that can meet in one process.
std::uint64_t model_fingerprint(const pack::ModelPack& pack);

}  // namespace qor::ask
