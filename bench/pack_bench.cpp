/*
 * Builds a synthetic model-pack JSON document once and times how long load_pack_text takes to read
 * it. text and texts wrap strings as JSON values. sample_pack assembles the kinds, procedures,
 * forms and term tables, then serializes them with write_json into a function-local static, so the
 * document is built on the first call and shared by every iteration. BM_LoadPack skips with the
 * loader's error text if a load fails, and reports throughput and the document's size.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "json/json.h"
#include "pack/model_pack.h"

namespace {

using qor::json::JsonValue;

JsonValue text(std::string value) { return JsonValue::from_string(std::move(value)); }

// Produces count strings numbered from "stem 0" to "stem count-1". A count of 0 gives an empty
// array.
JsonValue texts(const std::string& stem, int count) {
    JsonValue list = JsonValue::array();
    for (int i = 0; i < count; ++i) list.push_back(text(stem + " " + std::to_string(i)));
    return list;
}

// A model pack shaped like the real one (about 300 KB): 96 native procedures of four inputs
// and three outputs with their words for the search, and 212 documented questions, most of
// them with re-worded checks.
const std::string& sample_pack() {
    // An immediately invoked lambda initializes the static, so building and writing the document
    // happen once and fall outside the timed loop.
    static const std::string document = [] {
        JsonValue pack = JsonValue::object();
        pack.set("model", text("valmora"));
        pack.set("distribution", text("valmora-model-torvik"));
        pack.set("version", text("1.0.3"));
        // Every input and output below refers to this single "number" kind: eight "0" dimension
        // entries, unit "1", and difference false.
        JsonValue number = JsonValue::object();
        JsonValue dim = JsonValue::array();
        for (int i = 0; i < 8; ++i) dim.push_back(text("0"));
        number.set("dim", std::move(dim));
        number.set("unit", text("1"));
        number.set("difference", JsonValue::from_bool(false));
        JsonValue kinds = JsonValue::object();
        kinds.set("number", std::move(number));
        pack.set("kinds", std::move(kinds));
        pack.set("relations", JsonValue::array());
        pack.set("labels", JsonValue::object());

        JsonValue procedures = JsonValue::array();
        for (int p = 0; p < 96; ++p) {
            const std::string key = "procedure_" + std::to_string(p);
            JsonValue record = JsonValue::object();
            record.set("key", text(key));
            record.set("name", text("Procedure number " + std::to_string(p) + " of the catalogue"));
            record.set("topic", text("time value of money / annuities"));
            record.set("method", text("closed form from the annuity equation, checked by solving it a second time"));
            record.set("primary", text("result_0"));
            JsonValue inputs = JsonValue::array();
            // input_0 and input_1 are numbers, input_2 is an integer with min 1, and input_3 is a
            // vector with min_length 2. Only input_1 is marked not required.
            for (int i = 0; i < 4; ++i) {
                JsonValue input = JsonValue::object();
                input.set("symbol", text("input_" + std::to_string(i)));
                input.set("kind", text("number"));
                input.set("meaning", text("the amount the question gives for input " + std::to_string(i)));
                input.set("type", text(i == 3 ? "vector" : i == 2 ? "integer" : "number"));
                if (i == 2) input.set("min", JsonValue::from_int(1));
                if (i == 3) input.set("min_length", JsonValue::from_int(2));
                if (i == 1) input.set("required", JsonValue::from_bool(false));
                inputs.push_back(std::move(input));
            }
            record.set("inputs", std::move(inputs));
            JsonValue outputs = JsonValue::array();
            for (int o = 0; o < 3; ++o) {
                JsonValue output = JsonValue::object();
                output.set("symbol", text("result_" + std::to_string(o)));
                output.set("kind", text("number"));
                output.set("meaning", text("the computed value number " + std::to_string(o)));
                output.set("expr", JsonValue());
                outputs.push_back(std::move(output));
            }
            record.set("outputs", std::move(outputs));
            record.set("conditions", JsonValue::array());
            record.set("equations", JsonValue::array());
            record.set("assumptions", texts("payments at the end of each period", 2));
            // The example call leaves out input_1, the one input marked not required.
            record.set("structured_example", text("solve('" + key + "', input_0=1000, input_2=4, input_3=[1, 2])"));
            record.set("keywords", texts("keyword phrase", 12));
            record.set("templates", texts("what is the {input_0} at {input_1} over {input_2} periods", 3));
            record.set("questions", texts("What is the result for 1000 at 5% over 4 years, question", 3));
            record.set("native", JsonValue::from_bool(true));
            procedures.push_back(std::move(record));
        }
        pack.set("procedures", std::move(procedures));

        JsonValue forms = JsonValue::array();
        // f % 5 < 3 marks three forms in every five as SOLVED. With 212 forms that makes 42·3 + 2
        // = 128 solved and 84 INVALID_INPUT.
        for (int f = 0; f < 212; ++f) {
            JsonValue form = JsonValue::object();
            const std::string question = "What is the present value of 1000 paid yearly for 4 years at 5%, case " +
                                         std::to_string(f) + "?";
            form.set("q", text(question));
            form.set("outcome", text(f % 5 < 3 ? "SOLVED" : "INVALID_INPUT"));
            if (f % 5 < 3) {
                // Keys cycle through the 96 procedures, so form 100 points at procedure_4.
                form.set("key", text("procedure_" + std::to_string(f % 96)));
                JsonValue inputs = JsonValue::object();
                // Numbers are kept as their text, input_2 is absent, and input_3 is given as a
                // string of list text rather than as an array.
                inputs.set("input_0", JsonValue::number_text("1000.0"));
                inputs.set("input_1", JsonValue::number_text("0.05"));
                inputs.set("input_3", text("[1, 2, 3, 4, 5]"));
                JsonValue checks = JsonValue::array();
                for (int c = 0; c < 4; ++c) {
                    JsonValue check = JsonValue::object();
                    check.set("q", text(question + " variant " + std::to_string(c)));
                    // The checks are filled from inputs before inputs is moved into the form,
                    // because after the move its contents can no longer be relied on.
                    check.set("inputs", inputs);
                    checks.push_back(std::move(check));
                }
                form.set("inputs", std::move(inputs));
                form.set("checks", std::move(checks));
            }
            forms.push_back(std::move(form));
        }
        pack.set("forms", std::move(forms));

        JsonValue terms = JsonValue::object();
        // The six term tables are empty arrays and kind_tags is an empty object, so the loader
        // still finds each key.
        for (const char* table : {"context", "implied", "refine", "role_default_tags", "sign", "unsupported"}) {
            terms.set(table, JsonValue::array());
        }
        terms.set("kind_tags", JsonValue::object());
        pack.set("terms", std::move(terms));
        pack.set("skipped", JsonValue::array());
        return qor::json::write_json(pack);
    }();
    return document;
}

void BM_LoadPack(benchmark::State& state) {
    const std::string& document = sample_pack();
    for (auto _ : state) {
        auto pack = qor::pack::load_pack_text(document);
        if (!pack) state.SkipWithError(pack.error().c_str());
        benchmark::DoNotOptimize(pack);
    }
    // Bytes processed is iterations times document size, which lets the report show load
    // throughput per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
    state.counters["doc_bytes"] = static_cast<double>(document.size());
}
BENCHMARK(BM_LoadPack)->Unit(benchmark::kMillisecond);

}  // namespace
