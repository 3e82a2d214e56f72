/*
 * Builds the search index of a model pack and keeps built indexes in a process-wide cache. Each
 * relation and procedure becomes a CapabilityEntry whose weighted term groups then feed, in order,
 * the per-word document frequencies, the inverse-frequency weights, the vocabulary, the name word
 * sums and the word occurrence lists. `search_index` fingerprints the pack with SipHash-1-3 over a
 * byte stream of its identifying texts and counts. It reuses a cached index only when both the
 * pack's address and that fingerprint match. The cache's mutex guards the slot list and the broken
 * flag, and is released while an index is built.
 */
#include "ask/search_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <optional>

#include "ask/orderings.h"
#include "text/text_helpers.h"

namespace qor::ask {

namespace {

// Lists up to this long are sorted by insertion.
constexpr std::size_t short_list = 20;

// Most indexes the cache keeps; when it is full, the slot appended first is erased before a new
// one is appended.
constexpr std::size_t cache_slots = 64;

// Key, topic and family texts join words with '_'; reading it as a blank means "heat_flow" is
// indexed as the text "heat flow".
std::string blanks_for_underscores(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

void sort_texts(std::vector<std::string>& texts) {
    if (texts.size() <= short_list) {
        insertion_sort_strings(texts);
    } else {
        sort_strings(texts);
    }
}

// A group of the words already read from some texts.
void add_word_group(std::vector<TermGroup>& groups, float weight, std::span<const std::vector<std::string>> texts) {
    // Takes words already split by set_phrase_words, so phrase texts are not passed through
    // index_words a second time; words repeated across the texts are kept once by the set.
    TermGroup& group = groups.emplace_back();
    group.weight = weight;
    for (const auto& words : texts) group.words.insert(words.begin(), words.end());
}

// Must run after `phrases` is complete: phrase_words is filled in the same order, one list per
// phrase, and procedure_entry slices it by position.
void set_phrase_words(CapabilityEntry& entry) {
    entry.phrase_words.reserve(entry.phrases.size());
    for (const std::string& phrase : entry.phrases) entry.phrase_words.push_back(index_words(phrase));
    entry.lower_key = text::lower_case_text(entry.key);
    entry.lower_name = text::lower_case_text(entry.name);
}

CapabilityEntry procedure_entry(const pack::Procedure& procedure) {
    CapabilityEntry entry;
    entry.key = procedure.key;
    entry.name = procedure.name;
    // The displayed topic falls back to "other", but the topic group below is built from the raw
    // topic, so an empty topic adds an empty group and the fallback word is never indexed.
    entry.topic = procedure.topic.empty() ? "other" : blanks_for_underscores(procedure.topic);
    entry.kind = procedure_kind;

    auto& groups = entry.term_groups;
    add_term_group(groups, 4.0f, std::span(&procedure.name, 1));
    const std::string key_words = blanks_for_underscores(procedure.key);
    add_term_group(groups, 3.5f, std::span(&key_words, 1));
    add_term_group(groups, 3.0f, procedure.keywords);
    const std::string topic_words = blanks_for_underscores(procedure.topic);
    add_term_group(groups, 2.0f, std::span(&topic_words, 1));
    std::vector<std::string> meanings;
    // Input meanings and output meanings share one group, so a word written in both counts once.
    for (const auto& input : procedure.inputs) meanings.push_back(input.meaning);
    for (const auto& output : procedure.outputs) meanings.push_back(output.meaning);
    add_term_group(groups, 1.5f, meanings);

    entry.phrases = procedure.templates;
    entry.phrases.insert(entry.phrases.end(), procedure.questions.begin(), procedure.questions.end());
    entry.phrases.push_back(procedure.method);
    entry.description = procedure.method;
    // Templates and questions, then the method: their words are the last two groups.
    set_phrase_words(entry);
    // The method is always pushed, so phrase_words holds at least one list and size() - 1 cannot
    // wrap; with no templates or questions this group is empty but still present.
    add_word_group(groups, 1.0f, std::span(entry.phrase_words).first(entry.phrase_words.size() - 1));
    add_word_group(groups, 0.7f, std::span(entry.phrase_words).last(1));
    return entry;
}

CapabilityEntry relation_entry(const pack::Relation& relation) {
    CapabilityEntry entry;
    entry.key = relation.key;
    entry.name = relation.name;
    // As for procedures, the fallback "formulas" is only displayed; the family group uses the raw
    // family.
    entry.topic = relation.family.empty() ? "formulas" : blanks_for_underscores(relation.family);
    entry.kind = formula_kind;

    auto& groups = entry.term_groups;
    add_term_group(groups, 4.0f, std::span(&relation.name, 1));
    const std::string key_words = blanks_for_underscores(relation.key);
    add_term_group(groups, 3.5f, std::span(&key_words, 1));
    const std::string family_words = blanks_for_underscores(relation.family);
    add_term_group(groups, 2.0f, std::span(&family_words, 1));
    std::vector<std::string> symbols;
    // Each symbol contributes its description followed by its kind, e.g. desc "mass of the car"
    // and kind "vehicle_mass" give "mass of the car vehicle mass".
    for (const auto& symbol : relation.symbols) symbols.push_back(symbol.desc + " " + blanks_for_underscores(symbol.kind));
    add_term_group(groups, 1.5f, symbols);
    add_term_group(groups, 1.0f, relation.examples);
    add_term_group(groups, 0.7f, relation.assumptions);

    // Relation phrases add no word groups: the examples are already indexed at 1.0, and the
    // equation is never indexed.
    entry.phrases = relation.examples;
    entry.phrases.push_back(relation.equation);
    entry.description = relation.equation;
    set_phrase_words(entry);
    return entry;
}

// SipHash with `c` compression and `d` finalisation rounds over a whole byte string.
std::uint64_t sip_hash(std::string_view bytes, std::uint64_t k0, std::uint64_t k1, int c, int d) {
    std::uint64_t v0 = k0 ^ 0x736f6d6570736575ULL;
    std::uint64_t v1 = k1 ^ 0x646f72616e646f6dULL;
    std::uint64_t v2 = k0 ^ 0x6c7967656e657261ULL;
    std::uint64_t v3 = k1 ^ 0x7465646279746573ULL;
    // One SipRound: the fixed add, rotate and xor sequence over the four state words.
    const auto round = [&] {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    };
    const auto compress = [&](std::uint64_t m) {
        v3 ^= m;
        for (int i = 0; i < c; ++i) round();
        v0 ^= m;
    };
    // The input is consumed in whole 8-byte words read little-endian (the byte at `at` is the
    // lowest), whatever the host's byte order; 11 bytes give one whole word and leave 3 for the
    // last block.
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) {
        std::uint64_t m = 0;
        for (int i = 7; i >= 0; --i) m = (m << 8) | static_cast<unsigned char>(bytes[at + i]);
        compress(m);
    }
    // The last block carries the length modulo 256 in its top byte and the 0 to 7 leftover bytes
    // below it: for 11 bytes, 11 << 56 with bytes 8, 9 and 10 in the low three bytes. An empty
    // input still compresses one block holding only the length 0.
    std::uint64_t last = static_cast<std::uint64_t>(bytes.size()) << 56;
    for (std::size_t i = whole; i < bytes.size(); ++i) {
        last |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * (i - whole));
    }
    compress(last);
    // Finalisation: the fixed 0xff marker in v2, then `d` rounds, then the four state words folded
    // by xor.
    v2 ^= 0xff;
    for (int i = 0; i < d; ++i) round();
    return v0 ^ v1 ^ v2 ^ v3;
}

// Each text is followed by a 0xff byte, so adjacent texts stay apart: "ab","c" and "a","bc" give
// different streams as long as the texts hold no 0xff byte.
void feed_text(std::string& stream, std::string_view text) {
    stream += text;
    stream += '\xff';
}

// Counts are written as exactly 8 little-endian bytes; the fixed width needs no separator.
void feed_count(std::string& stream, std::uint64_t n) {
    for (int i = 0; i < 8; ++i) stream += static_cast<char>((n >> (8 * i)) & 0xff);
}

// One cached index, keyed by the pack's address and its fingerprint; through the shared_ptr,
// callers keep an index after its slot is evicted.
struct CacheSlot {
    const pack::ModelPack* model = nullptr;
    std::uint64_t fingerprint = 0;
    std::shared_ptr<const SearchIndex> index;
};

// The process's indexes. Never destroyed, so a thread still searching while the process
// exits finds it intact.
struct SearchCache {
    std::mutex lock;
    std::vector<CacheSlot> slots;
    // Set when an append failed half way; the slots are then no longer trusted and every
    // call builds its own index.
    bool broken = false;
};

SearchCache& search_cache() {
    // The function-local static is initialised once, even when first calls race.
    static SearchCache& cache = *new SearchCache;
    return cache;
}

}  // namespace

std::size_t InputSignatureHash::operator()(const InputSignature& signature) const noexcept {
    // Seeded with the length and mixed text by text with the multiplier 1000003, so order matters;
    // input_signature sorts its pairs, so inputs declared in another order hash alike.
    std::size_t hash = signature.size();
    const std::hash<std::string_view> text_hash;
    for (const auto& [type, kind] : signature) {
        hash = hash * 1000003u ^ text_hash(type);
        hash = hash * 1000003u ^ text_hash(kind);
    }
    return hash;
}

void add_term_group(std::vector<TermGroup>& groups, float weight, std::span<const std::string> texts) {
    TermGroup& group = groups.emplace_back();
    group.weight = weight;
    for (const std::string& text : texts) {
        // Words from all the texts go into one set, so a word written in several texts counts once
        // in the group.
        for (std::string& word : index_words(text)) group.words.insert(std::move(word));
    }
}

InputSignature input_signature(std::span<const pack::ProcedureInput> inputs, bool required_only) {
    InputSignature signature;
    for (const auto& input : inputs) {
        if (required_only && !input.required) continue;
        // An untyped input is keyed as "number", so it groups with inputs typed "number".
        signature.emplace_back(input.type.empty() ? std::string("number") : input.type, input.kind);
    }
    // Sorting makes the signature independent of declaration order: inputs (length, distance) then
    // (time, duration) give the same key as the reverse.
    if (signature.size() <= short_list) {
        insertion_sort_string_pairs(signature);
    } else {
        sort_string_pairs(signature);
    }
    return signature;
}

// Relation contents other than the key, and procedure contents other than key, name and the two
// counts, do not enter the fingerprint.
std::uint64_t model_fingerprint(const pack::ModelPack& pack) {
    std::string stream;
    feed_text(stream, pack.model);
    feed_text(stream, pack.version);
    feed_count(stream, pack.forms.size());
    for (const auto& relation : pack.relations) feed_text(stream, relation.key);
    for (const auto& procedure : pack.procedures) {
        feed_text(stream, procedure.key);
        feed_text(stream, procedure.name);
        feed_count(stream, procedure.templates.size());
        feed_count(stream, procedure.inputs.size());
    }
    return sip_hash(stream, 0, 0, 1, 3);
}

SearchIndex build_search_index(const pack::ModelPack& pack) {
    SearchIndex index;
    index.entries.reserve(pack.relations.size() + pack.procedures.size());
    // Relations come first, then procedures; these positions are the entry numbers used by
    // name_words and occurrences.
    for (const auto& relation : pack.relations) index.entries.push_back(relation_entry(relation));
    for (const auto& procedure : pack.procedures) index.entries.push_back(procedure_entry(procedure));

    // Document frequency: the number of entries in which a word occurs at all.
    pack::TextMap<std::uint32_t> document_frequency;
    // The `seen` set is per entry, so a word counts once per entry however many of its groups hold
    // it.
    for (const CapabilityEntry& entry : index.entries) {
        StringSet seen;
        for (const TermGroup& group : entry.term_groups) {
            for (const std::string& word : group.words) {
                if (seen.insert(word).second) ++document_frequency[word];
            }
        }
    }

    // N is clamped to 1 for an empty pack, and every listed word has df of at least 1, so there is
    // no division by zero. E.g. 10 entries and a word in 2 gives ln(10/2 + 1) = ln 6 ≈ 1.79; a
    // word in every entry gets ln 2 ≈ 0.69, never 0.
    const float n = static_cast<float>(std::max<std::size_t>(index.entries.size(), 1));
    for (const auto& [word, df] : document_frequency) {
        const float ratio = n / static_cast<float>(df);
        const float shifted = ratio + 1.0f;
        index.word_weights.emplace(word, static_cast<float>(std::log(static_cast<double>(shifted))));
        // Collected in the map's iteration order and then sorted, so the vocabulary's order does
        // not depend on the map.
        index.vocabulary.push_back(word);
    }
    sort_texts(index.vocabulary);

    for (const json::JsonValue& form : pack.forms) {
        // Forms for which index_documented_forms returns nothing are skipped, so `forms` can be
        // shorter than pack.forms.
        if (std::optional<IndexedForm> indexed = index_documented_forms(pack, form)) {
            index.forms.push_back(std::move(*indexed));
        }
    }

    for (const auto& relation : pack.relations) {
        // Lower-cased into one set, so symbols that differ only in case, or are shared by several
        // capabilities, are stored once.
        for (const auto& symbol : relation.symbols) index.symbol_names.insert(text::lower_case_text(symbol.name));
    }
    for (const auto& procedure : pack.procedures) {
        for (const auto& input : procedure.inputs) index.symbol_names.insert(text::lower_case_text(input.symbol));
    }

    index.name_words.reserve(index.entries.size());
    for (const CapabilityEntry& entry : index.entries) {
        NameWords& name = index.name_words.emplace_back();
        name.words = index_words(entry.name);
        // A single word needs neither sort nor dedup; two or more are put in byte order and made
        // distinct.
        if (name.words.size() >= 2) {
            sort_texts(name.words);
            dedup_strings(name.words);
        }
        for (const std::string& word : name.words) {
            const auto weight = index.word_weights.find(word);
            // A word without a weight adds 0 to the sum.
            name.weight_sum += weight == index.word_weights.end() ? 0.0f : weight->second;
        }
    }

    for (const auto& procedure : pack.procedures) {
        // Each procedure is listed under two keys: its required inputs only, and all its inputs
        // plus the marker. The marker keeps the two key families apart, so a procedure whose
        // inputs are all required is not listed twice under one key.
        index.signature_groups[input_signature(procedure.inputs, true)].push_back(procedure.key);
        InputSignature all = input_signature(procedure.inputs, false);
        all.emplace_back("*", "all");
        index.signature_groups[std::move(all)].push_back(procedure.key);
    }

    for (std::size_t e = 0; e < index.entries.size(); ++e) {
        const CapabilityEntry& entry = index.entries[e];
        for (const TermGroup& group : entry.term_groups) {
            for (const std::string& word : group.words) {
                // Entries are visited in ascending order, so each list is ascending by entry; a
                // word in several groups of one entry gets one occurrence per group.
                index.occurrences[word].push_back({static_cast<std::uint32_t>(e), group.weight});
            }
        }
    }
    return index;
}

std::shared_ptr<const SearchIndex> search_index(const pack::ModelPack& pack) {
    // Computed before taking the lock, since hashing touches no shared state.
    const std::uint64_t fingerprint = model_fingerprint(pack);
    SearchCache& cache = search_cache();
    {
        const std::lock_guard guard(cache.lock);
        if (!cache.broken) {
            for (const CacheSlot& slot : cache.slots) {
                // Address and fingerprint must both match: a pack changed in place in any hashed
                // part misses and is rebuilt.
                if (slot.model == &pack && slot.fingerprint == fingerprint) return slot.index;
            }
        }
    }

    // Built without the lock, so lookups for other models are not blocked; two threads that miss
    // at once both build and both append.
    std::shared_ptr<const SearchIndex> built = std::make_shared<const SearchIndex>(build_search_index(pack));

    const std::lock_guard guard(cache.lock);
    if (!cache.broken) {
        try {
            // Slots are appended at the back, so erasing the front drops the oldest.
            if (cache.slots.size() >= cache_slots) cache.slots.erase(cache.slots.begin());
            cache.slots.push_back({&pack, fingerprint, built});
        } catch (...) {
            cache.broken = true;
            throw;
        }
    }
    // When the cache is broken, the fresh index is returned without being stored.
    return built;
}

}  // namespace qor::ask
