#pragma once

// What reading a question in words gave the shell: the reading of the capability that reads
// it, or, when none does, a message and the closest capabilities.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvik::compute {

// One capability found by the search.
struct SearchHit {
    std::string key;
    std::string name;
    std::string topic;
    std::string model_display;
    std::string model;  // the model id
    float score = 0.0F;
    // The hit is capability `capability` of model `model_id`.
    bool names(std::string_view model_id, std::string_view capability) const noexcept {
        return model == model_id && key == capability;
    }
    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

struct ReadInput {
    std::string name;
    std::string value;
    std::string unit;
    friend bool operator==(const ReadInput&, const ReadInput&) = default;
};

struct QuestionReading {
    SearchHit hit;
    std::vector<ReadInput> inputs;  // in the order the reader bound them
    std::vector<std::string> needs;
    std::optional<std::string> target;
    std::vector<SearchHit> alternatives;
    std::string outcome;  // the reader's outcome code; empty when it gave none
    std::string message;
    bool answered = false;
};

struct QuestionNotRead {
    std::string message;
    std::vector<SearchHit> closest;
};

}  // namespace torvik::compute
