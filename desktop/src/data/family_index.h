#pragma once

// The family index: the models of the family with their topics and capability titles. Only
// the entries of this program's own model are kept. The embedded index is part of the build,
// so one that cannot be read is a defect of the program and ends it.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvik::data {

struct IndexCapability {
    std::string key;
    std::string title;
    std::string kind;
    friend bool operator==(const IndexCapability&, const IndexCapability&) = default;
};

struct IndexTopic {
    std::string name;
    std::vector<IndexCapability> caps;
    friend bool operator==(const IndexTopic&, const IndexTopic&) = default;
};

struct IndexModel {
    std::string id;
    std::string display;
    std::string field;
    std::string summary;
    std::string version;
    std::vector<IndexTopic> topics;
    friend bool operator==(const IndexModel&, const IndexModel&) = default;
};

// Why an index could not be read: the reader's description and where it stopped (1-based).
struct IndexError {
    std::string description;
    std::size_t line = 1;
    std::size_t column = 1;
};

// Reads an index document and keeps, in document order, the entries whose id is `model_id`.
std::expected<std::vector<IndexModel>, IndexError> read_family_index(std::string_view text,
                                                                     std::string_view model_id);

// The same for this program's model; a document that cannot be read ends the process with
// "the bundled index is valid: {description} at line {L} column {C}" on standard error.
std::vector<IndexModel> load_family_index(std::string_view text);

// The embedded index, read on first use and shared read-only until the process ends.
const std::vector<IndexModel>& family_index();

// The first entry with this id, or nullptr.
const IndexModel* find_index_model(std::span<const IndexModel> models, std::string_view id);

}  // namespace torvik::data
