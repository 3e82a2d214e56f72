/*
 * Checks each procedure's descriptor entry against its pack record, then builds two JSON documents
 * from the model file, the descriptor source and the procedures. assemble_descriptor_documents
 * first runs check_entry on every procedure. It then has landed_topics group the procedures by the
 * source's topics, and one pass over those topics fills the descriptor's caps, explain and topics
 * members and the index's topic triples together. Every check throws SourceError through fail,
 * naming the file at fault, so no document is returned once any check fails. Keys a topic lists
 * without a matching procedure are left out, and a topic left with no procedures is dropped.
 */
#include "descriptor_documents.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "explain/fill_explanation.h"

namespace assemble {

using qor::json::JsonValue;

namespace {

// The kind every capability gets, written both into its caps record and as the third item of its
// index triple.
constexpr std::string_view procedure_kind = "procedure";

// A descriptor entry's members, in the order the document writes a capability's record.
constexpr std::array<std::string_view, 8> entry_members{"purpose",  "eq",        "conditions", "outputs",
                                                        "question", "math",      "cond_math",  "example"};
// Allowed in an entry but kept out of entry_members, so capability_record never copies it; the
// templates go to the descriptor's separate "explain" member instead.
constexpr std::string_view explain_member = "explain";

// Every check ends here, so each SourceError message starts with the path of the file at fault.
[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what) {
    throw SourceError{path.string() + ": " + what};
}

// Returns a reference into object, so it is valid only while object lives; a missing member fails
// with the given path.
const JsonValue& member(const JsonValue& object, std::string_view name, const std::filesystem::path& path) {
    const JsonValue* value = object.find(name);
    if (!value) fail(path, "no \"" + std::string(name) + "\"");
    return *value;
}

// Collects the "symbol" strings of the named list in order. A missing or non-array list gives an
// empty vector, and items that are not objects or whose symbol is not a string are skipped rather
// than rejected.
std::vector<std::string> symbols_of(const JsonValue& record, std::string_view list) {
    std::vector<std::string> symbols;
    if (const JsonValue* items = record.find(list); items && items->is_array()) {
        for (const JsonValue& item : items->items()) {
            if (const JsonValue* symbol = item.is_object() ? item.find("symbol") : nullptr; symbol && symbol->is_string()) {
                symbols.emplace_back(symbol->as_string());
            }
        }
    }
    return symbols;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// Every brace of a template opens a placeholder that names what its kind promises.
void check_template(const std::string& text, const std::vector<std::string>& inputs,
                    const std::vector<std::string>& outputs, const std::filesystem::path& path) {
    using qor::explain::PlaceholderPrefix;
    // The next search starts one past the brace just read, not past the end of the placeholder it
    // opened.
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        // The parser gets the text after the brace, so its length counts from there; that is why
        // written takes length + 1 characters starting at the brace.
        const auto placeholder = qor::explain::parse_placeholder(std::string_view(text).substr(at + 1));
        // The quoted excerpt is up to 24 characters from the brace; substr clips it at the end of
        // the text.
        if (!placeholder) fail(path, "a brace in a template opens no placeholder: " + text.substr(at, 24));
        const bool is_input = contains(inputs, placeholder->name);
        const bool is_output = contains(outputs, placeholder->name);
        const std::string written = text.substr(at, placeholder->length + 1);
        // in and out placeholders must name an input or an output respectively; val and unit
        // accept either.
        switch (placeholder->prefix) {
            case PlaceholderPrefix::in:
                if (!is_input) fail(path, written + " names no input");
                break;
            case PlaceholderPrefix::out:
                if (!is_output) fail(path, written + " names no output");
                break;
            case PlaceholderPrefix::val:
            case PlaceholderPrefix::unit:
                if (!is_input && !is_output) fail(path, written + " names neither an input nor an output");
                break;
        }
    }
}

// The entry's outputs are the pack record's, symbol and meaning alike, in the same order.
void check_outputs(const JsonValue& entry, const JsonValue& record, const std::filesystem::path& path) {
    // Both lists are required, so a missing one fails before anything is compared.
    const JsonValue& described = member(entry, "outputs", path);
    const JsonValue& declared = member(record, "outputs", path);
    // Two items match only when both are objects and each has a symbol and a meaning equal to the
    // other's; any other members are not compared.
    const auto same = [](const JsonValue& a, const JsonValue& b) {
        if (!a.is_object() || !b.is_object()) return false;
        const JsonValue* symbol = a.find("symbol");
        const JsonValue* meaning = a.find("meaning");
        return symbol && meaning && b.find("symbol") && b.find("meaning") && *symbol == *b.find("symbol") &&
               *meaning == *b.find("meaning");
    };
    // Items are compared pairwise by position, so the same outputs in another order fail.
    if (!described.is_array() || !declared.is_array() || described.items().size() != declared.items().size() ||
        !std::ranges::equal(described.items(), declared.items(), same)) {
        fail(path, "the descriptor's outputs differ from the pack record's");
    }
}

// Rejects members outside entry_members and "explain", and requires every entry member except
// cond_math. It then checks outputs, example names, condition lengths and explanation templates in
// that order, and the first failure throws.
void check_entry(const ProcedureSource& procedure) {
    const std::filesystem::path& path = procedure.path;
    const JsonValue& entry = *procedure.descriptor;
    for (const auto& [name, value] : entry.members()) {
        if (name != explain_member && std::ranges::find(entry_members, name) == entry_members.end()) {
            fail(path, "unknown descriptor member \"" + name + "\"");
        }
    }
    for (std::string_view required : entry_members) {
        // cond_math is optional; when present it must pair one to one with conditions, as checked
        // below.
        if (required != "cond_math") member(entry, required, path);
    }
    check_outputs(entry, procedure.record, path);

    const std::vector<std::string> inputs = symbols_of(procedure.record, "inputs");
    const std::vector<std::string> outputs = symbols_of(procedure.record, "outputs");
    // Only the example's names are checked against the record's inputs. Its values are not looked
    // at, and inputs it leaves out are allowed.
    const JsonValue& example = member(entry, "example", path);
    if (!example.is_object()) fail(path, "the descriptor's \"example\" must be an object");
    for (const auto& [name, value] : example.members()) {
        if (!contains(inputs, name)) fail(path, "the example's \"" + name + "\" is no input");
    }

    const JsonValue& conditions = member(entry, "conditions", path);
    // Both must be arrays of equal length: three conditions with two trees fails.
    if (const JsonValue* trees = entry.find("cond_math")) {
        if (!trees->is_array() || !conditions.is_array() || trees->items().size() != conditions.items().size()) {
            fail(path, "\"cond_math\" and \"conditions\" differ in length");
        }
    }

    // When present, explain must be an object with string "standard" and "short" texts, and each
    // text's placeholders are checked against the record's input and output symbols.
    if (const JsonValue* templates = entry.find(explain_member)) {
        for (std::string_view which : {"standard", "short"}) {
            const JsonValue* text = templates->is_object() ? templates->find(which) : nullptr;
            if (!text || !text->is_string()) fail(path, "the explanation needs a \"" + std::string(which) + "\" text");
            check_template(std::string(text->as_string()), inputs, outputs, path);
        }
    }
}

// The capability's record as the descriptor writes it: name and kind first, then the
// entry's members in the document's order.
JsonValue capability_record(const ProcedureSource& procedure) {
    // The name comes from the pack record, not the entry. Entry members absent from the entry
    // (after check_entry only cond_math can be) are left out rather than written as null.
    JsonValue record = JsonValue::object();
    record.set("name", member(procedure.record, "name", procedure.path));
    record.set("kind", JsonValue::from_string(std::string(procedure_kind)));
    for (std::string_view name : entry_members) {
        if (const JsonValue* value = procedure.descriptor->find(name)) record.set(std::string(name), *value);
    }
    return record;
}

// The finds are dereferenced unchecked because check_entry has already required both texts. Any
// other member of the templates object is dropped.
JsonValue explain_record(const JsonValue& templates) {
    JsonValue record = JsonValue::object();
    record.set("standard", *templates.find("standard"));
    record.set("short", *templates.find("short"));
    return record;
}

struct Topic {
    std::string name;
    std::vector<const ProcedureSource*> procedures;  // the landed ones, in the topic's order
};

// The topics of the descriptor source, each with the procedures that have landed; every
// procedure must sit in exactly one topic.
std::vector<Topic> landed_topics(const JsonValue& source, const std::filesystem::path& source_path,
                                 const std::vector<ProcedureSource>& procedures) {
    // The transparent comparator lets find take the string_view from as_string directly. The
    // stored pointers point into procedures, which must outlive the returned topics.
    std::map<std::string, const ProcedureSource*, std::less<>> by_key;
    for (const ProcedureSource& procedure : procedures) by_key.emplace(procedure.key, &procedure);

    std::vector<Topic> topics;
    // Records every key any topic lists, whether or not its procedure was given, so a key listed
    // twice fails either way.
    std::map<std::string, std::string, std::less<>> topic_of;
    const JsonValue& listed = member(source, "topics", source_path);
    if (!listed.is_array()) fail(source_path, "\"topics\" must be a list");
    for (const JsonValue& item : listed.items()) {
        const JsonValue& name = member(item, "name", source_path);
        const JsonValue& keys = member(item, "caps", source_path);
        if (!name.is_string() || !keys.is_array()) fail(source_path, "a topic needs a \"name\" and a list of \"caps\"");
        Topic topic{std::string(name.as_string()), {}};
        for (const JsonValue& key : keys.items()) {
            if (!key.is_string()) fail(source_path, "a topic's caps are procedure keys");
            if (!topic_of.emplace(key.as_string(), topic.name).second) {
                fail(source_path, "\"" + std::string(key.as_string()) + "\" is in two topics");
            }
            // A listed key with no given procedure is skipped without error.
            if (auto found = by_key.find(key.as_string()); found != by_key.end()) topic.procedures.push_back(found->second);
        }
        // A topic whose procedures are all missing is left out of both documents.
        if (!topic.procedures.empty()) topics.push_back(std::move(topic));
    }
    // The reverse check: every given procedure must be listed by some topic.
    for (const ProcedureSource& procedure : procedures) {
        if (!topic_of.contains(procedure.key)) fail(procedure.path, "the procedure is in no topic of " + source_path.string());
    }
    return topics;
}

}  // namespace

// All checks and the topic grouping finish before any document member is built, so a failure
// leaves nothing half assembled.
DescriptorDocuments assemble_descriptor_documents(const JsonValue& model, const std::filesystem::path& model_path,
                                                  const JsonValue& source, const std::filesystem::path& descriptor_path,
                                                  const std::vector<ProcedureSource>& procedures) {
    for (const ProcedureSource& procedure : procedures) {
        // check_entry dereferences the descriptor, so its absence must be caught first.
        if (!procedure.descriptor) fail(procedure.path, "no \"descriptor\" entry");
        check_entry(procedure);
    }
    const std::vector<Topic> topics = landed_topics(source, descriptor_path, procedures);

    JsonValue caps = JsonValue::object();
    JsonValue explanations = JsonValue::object();
    JsonValue descriptor_topics = JsonValue::array();
    JsonValue index_topics = JsonValue::array();
    // One pass builds both documents' topics: the descriptor's topic lists keys, the index's lists
    // [key, name, kind] triples such as ["k", "Name", "procedure"].
    for (const Topic& topic : topics) {
        JsonValue keys = JsonValue::array();
        JsonValue triples = JsonValue::array();
        for (const ProcedureSource* procedure : topic.procedures) {
            JsonValue record = capability_record(*procedure);
            keys.push_back(JsonValue::from_string(procedure->key));
            // The name is read from record here, before record is moved into caps two lines below.
            triples.push_back(JsonValue::array({JsonValue::from_string(procedure->key), *record.find("name"),
                                                JsonValue::from_string(std::string(procedure_kind))}));
            caps.set(procedure->key, std::move(record));
            // Only procedures with explanation templates get a member in "explain".
            if (const JsonValue* templates = procedure->descriptor->find(explain_member)) {
                explanations.set(procedure->key, explain_record(*templates));
            }
        }
        JsonValue descriptor_topic = JsonValue::object();
        descriptor_topic.set("name", JsonValue::from_string(topic.name));
        descriptor_topic.set("caps", std::move(keys));
        descriptor_topics.push_back(std::move(descriptor_topic));
        JsonValue index_topic = JsonValue::object();
        index_topic.set("name", JsonValue::from_string(topic.name));
        index_topic.set("caps", std::move(triples));
        index_topics.push_back(std::move(index_topic));
    }

    // id and version are looked up once and copied into both documents.
    const JsonValue& id = member(model, "model", model_path);
    const JsonValue& version = member(model, "version", model_path);
    // The index starts as an empty object and is replaced below by a one-element array holding
    // this model's entry.
    DescriptorDocuments documents{JsonValue::object(), JsonValue::object()};
    JsonValue& descriptor = documents.descriptor;
    descriptor.set("id", id);
    descriptor.set("dist", member(model, "distribution", model_path));
    for (std::string_view name : {"display", "field", "summary"}) {
        descriptor.set(std::string(name), member(source, name, descriptor_path));
    }
    descriptor.set("version", version);
    descriptor.set("topics", std::move(descriptor_topics));
    descriptor.set("caps", std::move(caps));
    descriptor.set("explain", std::move(explanations));

    // The index entry repeats the descriptor's identity members but has no "dist", "caps" or
    // "explain".
    JsonValue entry = JsonValue::object();
    entry.set("id", id);
    for (std::string_view name : {"display", "field", "summary"}) entry.set(std::string(name), member(source, name, descriptor_path));
    entry.set("version", version);
    entry.set("topics", std::move(index_topics));
    documents.index = JsonValue::array({std::move(entry)});
    return documents;
}

}  // namespace assemble
