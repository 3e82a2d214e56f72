/*
 * Implements the probe's describe and index commands, which print JSON for a model descriptor or a
 * family index. Both commands parse their arguments through read_options, which also reads the
 * text of a --document file; when that option is given, the descriptor or index is loaded from the
 * text, otherwise model_descriptor(0) or family_index() is used. Without a key, describe prints a
 * summary of the descriptor; with a key, it prints that procedure's record, its explanation
 * templates and checks of its math trees. With --example it also runs the worked example against
 * the pack model and adds the answer and explanation.
 */
#include "documents.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "compute/worked_example.h"
#include "data/family_index.h"
#include "data/model_descriptor.h"
#include "json/json.h"
#include "lib/model.h"
#include "math/check_math_tree.h"

namespace probe {

namespace {

using qor::json::JsonValue;
using torvik::data::CapData;
using torvik::data::Explain;

JsonValue text(std::string_view value) { return JsonValue::from_string(std::string(value)); }

// A missing optional becomes JSON null.
JsonValue optional_text(const std::optional<std::string>& value) { return value ? text(*value) : JsonValue(); }

JsonValue optional_value(const std::optional<JsonValue>& value) { return value ? *value : JsonValue(); }

// Every field of the record in declared order; absent ones as their empty values.
JsonValue capability_json(const CapData& cap) {
    JsonValue eq = JsonValue::array();
    // Each equation run becomes a [text, style] pair.
    for (const auto& run : cap.eq) eq.push_back(JsonValue::array({text(run.text), JsonValue::from_int(run.style)}));
    JsonValue cond_math = JsonValue::array();
    // A missing tree is written as null, so every position in the list is kept.
    for (const auto& tree : cap.cond_math) cond_math.push_back(optional_value(tree));
    JsonValue outputs = JsonValue::array();
    for (const auto& output : cap.outputs) {
        JsonValue entry = JsonValue::object();
        entry.set("symbol", text(output.symbol));
        entry.set("meaning", text(output.meaning));
        entry.set("unit", text(output.unit));
        outputs.push_back(std::move(entry));
    }
    JsonValue example = JsonValue::object();
    // Each example value becomes a [value, unit] pair keyed by input name.
    for (const auto& [name, value] : cap.example) example.set(name, JsonValue::array({text(value.value), text(value.unit)}));

    JsonValue record = JsonValue::object();
    record.set("name", text(cap.name));
    record.set("kind", text(cap.kind));
    record.set("purpose", text(cap.purpose));
    record.set("eq", std::move(eq));
    record.set("math", optional_value(cap.math));
    record.set("conditions", JsonValue::array(cap.conditions));
    record.set("cond_math", std::move(cond_math));
    record.set("outputs", std::move(outputs));
    record.set("question", text(cap.question));
    // A missing target is written as null.
    record.set("target", optional_text(cap.target));
    record.set("example", std::move(example));
    return record;
}

JsonValue explain_json(const Explain& templates) {
    JsonValue record = JsonValue::object();
    record.set("standard", optional_text(templates.standard));
    record.set("short", optional_text(templates.short_text));
    return record;
}

// "ok", the checker's message, or null for no tree.
JsonValue tree_check(const std::optional<JsonValue>& tree) {
    if (!tree) return JsonValue();
    // check_math_tree's message is shown for a faulty tree; when it returns nothing, the result
    // reads "ok".
    return text(torvik::math::check_math_tree(*tree).value_or("ok"));
}

// A null cap (an unknown key) gives null for "math" and an empty "cond_math" list.
JsonValue checks_json(const CapData* cap) {
    JsonValue cond_math = JsonValue::array();
    if (cap) {
        for (const auto& tree : cap->cond_math) cond_math.push_back(tree_check(tree));
    }
    JsonValue checks = JsonValue::object();
    checks.set("math", cap ? tree_check(cap->math) : JsonValue());
    checks.set("cond_math", std::move(cond_math));
    return checks;
}

JsonValue summary_json(const torvik::data::ModelDescriptor& descriptor) {
    std::vector<std::string> keys;
    // Keys are sorted so the listing does not depend on the container's iteration order.
    for (const auto& [key, cap] : descriptor.caps) keys.push_back(key);
    std::ranges::sort(keys);
    JsonValue listed = JsonValue::array();
    for (const std::string& key : keys) listed.push_back(text(key));
    JsonValue summary = JsonValue::object();
    summary.set("id", text(descriptor.id));
    summary.set("dist", text(descriptor.dist));
    summary.set("display", text(descriptor.display));
    summary.set("version", text(descriptor.version));
    // The counts of records and of explanation templates, which need not be equal.
    summary.set("caps", JsonValue::from_int(static_cast<std::int64_t>(descriptor.caps.size())));
    summary.set("explain", JsonValue::from_int(static_cast<std::int64_t>(descriptor.explain.size())));
    summary.set("keys", std::move(listed));
    return summary;
}

// Reads the whole file as bytes; returns nothing when the file cannot be opened.
std::optional<std::string> read_document(std::string_view path) {
    std::ifstream in{std::string(path), std::ios::binary};
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Options {
    // A view into the caller's arguments, so those must outlive the options.
    std::optional<std::string_view> key;
    std::optional<std::string> document;  // the text of --document's file
    bool example = false;
};

struct Command {
    std::string_view name;
    std::string_view usage;
    bool takes_key;
};

// Only describe accepts a key and --example; index accepts only --document.
constexpr Command describe_command{"describe", "[KEY] [--example] [--document FILE]", true};
constexpr Command index_command{"index", "[--document FILE]", false};

// The command's options with --document's file read; nothing, with the reason on standard
// error, when the arguments are off or the file cannot be read.
std::optional<Options> read_options(std::span<const std::string_view> arguments, const Command& command) {
    Options options;
    std::optional<std::string_view> document_path;
    bool well_formed = true;
    // Each option may appear only once. A repeated option, a second key, or --document without a
    // value makes the arguments ill-formed, and the loop stops there.
    for (std::size_t i = 0; i < arguments.size() && well_formed; ++i) {
        if (arguments[i] == "--document" && i + 1 < arguments.size() && !document_path) {
            document_path = arguments[++i];
        } else if (arguments[i] == "--example" && command.takes_key && !options.example) {
            options.example = true;
        } else if (command.takes_key && !options.key && !arguments[i].starts_with("--")) {
            options.key = arguments[i];
        } else {
            well_formed = false;
        }
    }
    // --example needs a key, so "describe --example" alone prints the usage.
    if (!well_formed || (options.example && !options.key)) {
        std::cerr << "usage: qor-probe " << command.name << ' ' << command.usage << '\n';
        return std::nullopt;
    }
    if (document_path) {
        // The file is read here, so an unreadable path exits with 2 before any output.
        options.document = read_document(*document_path);
        if (!options.document) {
            std::cerr << "qor-probe " << command.name << ": cannot read " << *document_path << '\n';
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace

int describe(std::span<const std::string_view> arguments) {
    const auto options = read_options(arguments, describe_command);
    if (!options) return 2;
    std::optional<torvik::data::ModelDescriptor> loaded;
    // With --document, the descriptor parsed from that text replaces model_descriptor(0).
    if (options->document) loaded = torvik::data::load_model_descriptor(*options->document);
    const torvik::data::ModelDescriptor& descriptor = loaded ? *loaded : torvik::data::model_descriptor(0);
    if (!options->key) {
        std::cout << qor::json::write_json(summary_json(descriptor)) << '\n';
        return 0;
    }

    const std::string_view key = *options->key;
    // An unknown key still prints, with null "cap" and "explain", and exits with 0.
    const CapData* cap = descriptor.find_cap(key);
    const Explain* templates = descriptor.find_explain(key);
    JsonValue described = JsonValue::object();
    described.set("key", text(key));
    described.set("cap", cap ? capability_json(*cap) : JsonValue());
    described.set("explain", templates ? explain_json(*templates) : JsonValue());
    described.set("checks", checks_json(cap));
    if (options->example) {
        // An unknown key is computed against this empty record.
        static const CapData no_record;
        const auto computed = torvik::compute::compute_worked_example(valmora::pack_model(), key, cap ? *cap : no_record,
                                                                      templates);
        described.set("answer", computed.answer);
        described.set("explanation", optional_text(computed.explanation));
    }
    std::cout << qor::json::write_json(described) << '\n';
    return 0;
}

int index(std::span<const std::string_view> arguments) {
    const auto options = read_options(arguments, index_command);
    if (!options) return 2;
    std::vector<torvik::data::IndexModel> loaded;
    if (options->document) loaded = torvik::data::load_family_index(*options->document);
    // With --document, the loaded list is used even when it is empty; there is no fallback to the
    // built-in index.
    const auto& models = options->document ? loaded : torvik::data::family_index();

    JsonValue listed = JsonValue::array();
    for (const auto& model : models) {
        JsonValue topics = JsonValue::array();
        for (const auto& topic : model.topics) {
            JsonValue caps = JsonValue::array();
            // Each cap is written as [key, title, kind].
            for (const auto& cap : topic.caps) caps.push_back(JsonValue::array({text(cap.key), text(cap.title), text(cap.kind)}));
            JsonValue entry = JsonValue::object();
            entry.set("name", text(topic.name));
            entry.set("caps", std::move(caps));
            topics.push_back(std::move(entry));
        }
        JsonValue entry = JsonValue::object();
        entry.set("id", text(model.id));
        entry.set("display", text(model.display));
        entry.set("field", text(model.field));
        entry.set("summary", text(model.summary));
        entry.set("version", text(model.version));
        entry.set("topics", std::move(topics));
        listed.push_back(std::move(entry));
    }
    std::cout << qor::json::write_json(listed) << '\n';
    return 0;
}

}  // namespace probe
