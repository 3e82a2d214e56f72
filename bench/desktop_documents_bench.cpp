/*
 * Builds synthetic descriptor and index JSON documents, shaped and sized like the embedded ones,
 * and times loading them into the program's data types, against a bare parse of the same
 * descriptor text and against key lookups in a loaded descriptor. Both documents are built once,
 * on first use, so their building stays outside every timed loop. Each capability record reuses
 * the small tree builders above it. The capability keys are shared between the two documents, so
 * an index topic's entries name records that the descriptor holds.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/family_index.h"
#include "data/model_descriptor.h"
#include "json/json.h"

namespace {

using qor::json::JsonValue;

// Wraps a string as a JSON string value.
JsonValue text(std::string value) { return JsonValue::from_string(std::move(value)); }

// A tree node is an array whose first element is its tag, followed by its arguments: node("f", {a,
// b}) gives ["f", a, b].
JsonValue node(std::string tag, std::vector<JsonValue> arguments) {
    JsonValue n = JsonValue::array({text(std::move(tag))});
    for (JsonValue& argument : arguments) n.push_back(std::move(argument));
    return n;
}

// A leaf is a two-element array of tag and text, such as ["i", "r"].
JsonValue leaf(const char* tag, const char* content) { return node(tag, {text(content)}); }

// A group puts its children in an inner array, ["g", [children...]], so each group adds two array
// levels.
JsonValue group(std::vector<JsonValue> children) { return node("g", {JsonValue::array(std::move(children))}); }

// A layout tree of nested fractions and powers: each level adds a fraction three array levels
// deeper than its group, so `levels` 3 nests twelve arrays.
JsonValue layout_tree(int levels) {
    // Base case: one group of three leaves, three array levels deep counting the leaves.
    if (levels == 0) return group({leaf("i", "r"), leaf("o", "+"), leaf("n", "1")});
    return group({leaf("i", "P"), leaf("o", "="),
                  node("f", {layout_tree(levels - 1),
                             group({leaf("n", "1"), leaf("o", "−"), leaf("r", "("), leaf("i", "i"),
                                    node("^", {leaf("r", ")"), group({leaf("o", "−"), leaf("i", "n")})}),
                                    node("s", {JsonValue::number_text("0.17")})})})});
}

// Sets the fields in the order given.
JsonValue record_object(std::vector<std::pair<const char*, JsonValue>> fields) {
    JsonValue record = JsonValue::object();
    for (auto& [key, value] : fields) record.set(key, std::move(value));
    return record;
}

// A capability record shaped like the model's own: equation runs, a layout tree about ten
// array levels deep, conditions with their trees, outputs and a worked example.
JsonValue capability(int i) {
    const std::string n = std::to_string(i);
    std::vector<JsonValue> eq;
    // Seven runs cycling through three texts, paired with 0, 1 and 2: runs 0, 3 and 6 carry the
    // first text.
    for (int run = 0; run < 7; ++run) {
        eq.push_back(JsonValue::array({text(run % 3 == 0 ? "PMT = (P i)/(1 − (1+i)" : run % 3 == 1 ? "t=0" : "n"),
                                       JsonValue::from_int(run % 3)}));
    }
    std::vector<JsonValue> outputs;
    // Between one and four outputs, varying by record: i = 6 gives 1 + 2 = 3.
    for (int o = 0; o < 1 + i % 4; ++o) {
        outputs.push_back(record_object({{"symbol", text("output_" + std::to_string(o))},
                                         {"meaning", text("the level payment per period of output " + n)},
                                         {"unit", text("")}}));
    }
    JsonValue example = JsonValue::object();
    // Four inputs, each a pair of a value text and an empty text; for i = 5, input 2 reads
    // "2005.5".
    for (int input = 0; input < 4; ++input) {
        example.set("input_" + std::to_string(input),
                    JsonValue::array({text(std::to_string(1000 * input + i) + ".5"), text("")}));
    }
    // The condition trees put a default-constructed value between two trees, so the reader meets a
    // condition without a tree.
    return record_object({
        {"name", text("Capability number " + n + " (amortizing loan)")},
        {"kind", text("procedure")},
        {"purpose", text("The level payment that repays a loan over its term, with the total paid and the "
                         "total interest.")},
        {"eq", JsonValue::array(std::move(eq))},
        {"conditions", JsonValue::array({text("principal > 0"), text("0 <= annual_rate < 1"),
                                         text("years at most 1000")})},
        {"outputs", JsonValue::array(std::move(outputs))},
        {"question", text("Find the monthly payment on a loan with principal = 200000, annual rate = 6%, "
                          "years = 30, case " + n + ".")},
        {"math", layout_tree(3)},
        {"cond_math", JsonValue::array({group({leaf("i", "principal"), leaf("o", ">"), leaf("n", "0")}), JsonValue(),
                                        layout_tree(0)})},
        {"example", std::move(example)},
    });
}

// The braced placeholders name the record's outputs and inputs; the long text is the bulk of an
// explanation's size.
JsonValue explanation(int i) {
    const std::string n = std::to_string(i);
    return record_object({
        {"short", text("The level payment is {out:output_0}, repaying the principal of {in:input_0} over "
                       "{val:input_1} periods (case " + n + ").")},
        {"standard", text("This calculation determines the fixed periodic payment required to fully amortize a "
                          "loan. Using the principal of {in:input_0} and an annual interest rate of {in:input_1}, "
                          "the model computes that each payment must be {out:output_0}. This ensures the balance "
                          "reaches zero after {val:input_2} payments, resulting in a total paid amount of "
                          "{out:output_0} and total interest costs of {out:output_0}.")},
    });
}

std::string capability_key(int i) { return "capability_" + std::to_string(i); }

// A descriptor document of the embedded one's size: 96 records, and explanations for 94.
const std::string& descriptor_document() {
    // Built on first call and kept, so the benchmark loops only read it.
    static const std::string document = [] {
        JsonValue caps = JsonValue::object();
        JsonValue explain = JsonValue::object();
        for (int i = 0; i < 96; ++i) {
            caps.set(capability_key(i), capability(i));
            // Leaves out keys 47 and 95, the two values of i for which i % 48 is 47, giving 94
            // explanations for 96 records.
            if (i % 48 != 47) explain.set(capability_key(i), explanation(i));
        }
        return qor::json::write_json(record_object({
            {"id", text("valmora")},
            {"dist", text("valmora-model-torvik")},
            {"display", text("Valmora")},
            {"field", text("Valmora Studies")},
            {"summary", text("Actuarial mathematics, bonds, capital budgeting and time value of money")},
            {"version", text("1.0.3")},
            {"caps", std::move(caps)},
            {"explain", std::move(explain)},
        }));
    }();
    return document;
}

// An index document of the embedded one's size: many models of the family, one of them ours.
const std::string& index_document() {
    static const std::string document = [] {
        JsonValue models = JsonValue::array();
        // 39 models of 12 topics with 8 entries each; key 8 * t + c runs from capability_0 to
        // capability_95, the same keys the descriptor holds.
        for (int m = 0; m < 39; ++m) {
            JsonValue topics = JsonValue::array();
            for (int t = 0; t < 12; ++t) {
                JsonValue caps = JsonValue::array();
                for (int c = 0; c < 8; ++c) {
                    const std::string key = capability_key(8 * t + c);
                    caps.push_back(JsonValue::array({text(key), text("Title of the capability " + key + " in words"),
                                                     text("procedure")}));
                }
                topics.push_back(record_object({{"name", text("Topic number " + std::to_string(t))},
                                                {"caps", std::move(caps)}}));
            }
            models.push_back(record_object({
                {"id", text(m == 17 ? "valmora" : "model_" + std::to_string(m))},
                {"display", text("Model " + std::to_string(m))},
                {"field", text("Field of study " + std::to_string(m % 5))},
                {"summary", text("Bonds, capital budgeting, econometrics and time value of money")},
                {"version", text("1.0." + std::to_string(m))},
                {"topics", std::move(topics)},
            }));
        }
        return qor::json::write_json(models);
    }();
    return document;
}

// Target: under 3 ms, and at most 1.5 times the bare parse below.
void BM_LoadModelDescriptor(benchmark::State& state) {
    const std::string& document = descriptor_document();
    std::size_t records = 0;
    for (auto _ : state) {
        const torvik::data::ModelDescriptor descriptor = torvik::data::load_model_descriptor(document);
        // Taken from the last iteration and reported once the loop ends.
        records = descriptor.caps.size();
        benchmark::DoNotOptimize(descriptor);
    }
    state.counters["doc_bytes"] = static_cast<double>(document.size());
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_LoadModelDescriptor)->Unit(benchmark::kMillisecond);

// The same text parsed into a tree the way the descriptor reader parses it, and nothing more.
void BM_ParseDescriptorText(benchmark::State& state) {
    const std::string& document = descriptor_document();
    for (auto _ : state) {
        // The options are kept in step with the descriptor reader's, so that the ratio to
        // BM_LoadModelDescriptor isolates the reader's own work.
        auto parsed = qor::json::parse_json(document, {.max_depth = 127, .keep_repeated_keys = true});
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["doc_bytes"] = static_cast<double>(document.size());
}
BENCHMARK(BM_ParseDescriptorText)->Unit(benchmark::kMillisecond);

// Target: under 4 ms.
void BM_LoadFamilyIndex(benchmark::State& state) {
    const std::string& document = index_document();
    std::size_t kept = 0;
    for (auto _ : state) {
        const auto models = torvik::data::load_family_index(document);
        // Reports how many models the loader returned out of the 39 written.
        kept = models.size();
        benchmark::DoNotOptimize(models);
    }
    state.counters["doc_bytes"] = static_cast<double>(document.size());
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_LoadFamilyIndex)->Unit(benchmark::kMillisecond);

// Target: under 50 ns; every page, computation and self-test row looks its record up by key.
void BM_FindCap(benchmark::State& state) {
    // Loaded once, outside the loop, so only the lookups are timed.
    const torvik::data::ModelDescriptor descriptor = torvik::data::load_model_descriptor(descriptor_document());
    std::vector<std::string> keys;
    // 37 shares no factor with 96, so the keys visit every record once in a scattered order: 0,
    // 37, 74, 15, and so on.
    for (int i = 0; i < 96; ++i) keys.push_back(capability_key((i * 37) % 96));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(descriptor.find_cap(keys[next]));
        // Wraps back to the first key after the 96th.
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_FindCap);

}  // namespace
