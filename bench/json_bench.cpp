/*
 * Times JSON parsing, writing and copy assignment on one generated array of 700 record objects,
 * which is serialized once and cached. Parse and write report throughput against the document's
 * byte length, and copy assignment reports the number of fields assigned.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "json/json.h"

namespace {

using qor::json::JsonValue;

// About 100 KB of records: objects of short strings (some needing escapes) and numbers.
const std::string& sample_document() {
    // Built on the first call with the library's own writer, so every benchmark reads the same
    // text.
    static const std::string text = [] {
        JsonValue records = JsonValue::array();
        for (int i = 0; i < 700; ++i) {
            JsonValue record = JsonValue::object();
            record.set("id", JsonValue::from_int(i));
            record.set("name", JsonValue::from_string("item " + std::to_string(i)));
            // Gives prices such as "5.15" for i = 5: the whole part is i mod 97, and the fraction
            // is two digits from 10 to 99.
            record.set("price", JsonValue::number_text(std::to_string(i % 97) + "." +
                                                       std::to_string(10 + i % 90)));
            record.set("ratio", JsonValue::number_text("6.02214076e" + std::to_string(i % 40)));
            record.set("note", JsonValue::from_string("a \"quoted\" word,\ta tab and caf\xC3\xA9"));
            record.set("tags", JsonValue::array({JsonValue::from_string("alpha"),
                                                 JsonValue::from_string("beta")}));
            record.set("active", JsonValue::from_bool(i % 3 == 0));
            records.push_back(std::move(record));
        }
        return qor::json::write_json(records);
    }();
    return text;
}

void BM_JsonParse(benchmark::State& state) {
    const std::string& text = sample_document();
    for (auto _ : state) {
        auto parsed = qor::json::parse_json(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["doc_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonParse);

void BM_JsonWrite(benchmark::State& state) {
    const std::string& text = sample_document();
    // Parsed once outside the loop, so only write_json is timed; the dereference assumes the
    // sample parses.
    const JsonValue value = *qor::json::parse_json(text);
    for (auto _ : state) {
        std::string out = qor::json::write_json(value);
        benchmark::DoNotOptimize(out);
    }
    // Bytes are counted at the input text's length, not at the length of the written output.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonWrite);

// Assigning the sample document's fields over one another, every pass each target taking
// the kind of its neighbour and then its own again.
void BM_JsonCopyAssign(benchmark::State& state) {
    const JsonValue value = *qor::json::parse_json(sample_document());
    std::vector<JsonValue> fields;
    for (const JsonValue& record : value.items()) {
        for (const auto& [key, field] : record.members()) fields.push_back(field);
    }
    // Targets start as an exact copy. The first pass, with shift 1, assigns each target from its
    // neighbour, and the next pass, with shift 0, assigns each its own field again.
    std::vector<JsonValue> targets = fields;
    std::size_t shift = 0;
    for (auto _ : state) {
        shift ^= 1;  // each pass moves every target to its neighbour's kind and back
        // With shift 1, the last target wraps around to field 0.
        for (std::size_t i = 0; i < targets.size(); ++i) targets[i] = fields[(i + shift) % fields.size()];
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * targets.size()));
}
BENCHMARK(BM_JsonCopyAssign);

}  // namespace
