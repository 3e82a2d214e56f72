#pragma once

// A model made up for the self-test's tests: its capabilities, each with the outcome of its
// check and how long the check takes on a clock that only the checks move, its example
// questions and how they read, and the result of its formula check. `services()` is a
// self-test services table over it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compute/question_records.h"
#include "data/family_index.h"
#include "data/model_descriptor.h"
#include "lib/model.h"
#include "selftest/panic_reports.h"
#include "selftest/run_selftest.h"
#include "selftest/selftest_services.h"

namespace torvik::selftest::testing {

struct FakeFigure {
    std::string slug;
    bool drawn = true;
};

// What the check of one capability does.
struct FakeCapability {
    std::string key;
    std::int64_t microseconds = 1000;  // the check's duration on the fake clock
    bool in_data = true;               // the catalogue has its worked example
    std::string outcome = "SOLVED";
    std::string message;
    bool explained = true;
    std::vector<FakeFigure> figures;
    bool computation_throws = false;
    bool figures_throw = false;
};

inline FakeCapability solved(std::string key, std::int64_t microseconds = 1000) {
    FakeCapability capability;
    capability.key = std::move(key);
    capability.microseconds = microseconds;
    return capability;
}

// The arguments the figures were asked with.
struct FiguresCall {
    const qor::pack::ModelPack& (*model)() = nullptr;
    std::string request;
    bool dark = true;
    float scale = 0.0F;
};

class FakeModel {
public:
    // Topics of capabilities in order, all in one family index entry of model "valmora".
    explicit FakeModel(std::vector<std::vector<FakeCapability>> topics) {
        index_.id = "valmora";
        index_.display = "Valmora";
        for (std::vector<FakeCapability>& topic : topics) {
            data::IndexTopic index_topic;
            for (FakeCapability& capability : topic) {
                index_topic.caps.push_back({capability.key, capability.key, "procedure"});
                capabilities_[capability.key] = std::move(capability);
            }
            index_.topics.push_back(std::move(index_topic));
        }
    }

    unsigned processors = 4;
    bool indexed = true;           // the family index has the model
    bool index_throws = false;     // looking the model up in the index throws
    bool ask_throws = false;
    bool typeset_throws = false;
    FormulaTally formulas{
        .formulas = 3, .typeset = 3, .conditions = 4, .conditions_with_typeset_math = 2, .failures = {}};
    data::ModelDescriptor descriptor;
    std::map<std::string, compute::QuestionOutcome> readings;  // by question; the others are not read

    // Whether the silent hook was in place during the checks, check by check.
    std::vector<bool> silent_during_checks;
    std::vector<FiguresCall> figures_calls;

    // An example question of `key` in the descriptor that no capability reads.
    void ask_unread(const std::string& key) { descriptor.caps[key].question = "question of " + key; }

    // An example question of `key` in the descriptor, read as capability `read_as` with the
    // given alternatives.
    void ask(const std::string& key, const std::string& read_as, std::vector<std::string> alternatives = {}) {
        const std::string question = "question of " + key;
        descriptor.caps[key].question = question;
        compute::QuestionReading reading;
        reading.hit = hit(read_as);
        for (const std::string& alternative : alternatives) reading.alternatives.push_back(hit(alternative));
        readings.insert_or_assign(question, std::move(reading));
    }

    SelftestServices services() {
        return {
            .title = "TORVIK Valmora",
            .version = "1.2.0",
            .models = {valmora::model_entry},
            .index_entry = [this](std::string_view id) -> const data::IndexModel* {
                if (index_throws) throw std::runtime_error("index unreadable");
                return indexed && id == index_.id ? &index_ : nullptr;
            },
            .descriptor = [this](std::size_t) -> const data::ModelDescriptor& { return descriptor; },
            .capability_form = [this](std::string_view key) -> std::optional<compute::CapabilityForm> {
                const FakeCapability& capability = capabilities_.at(std::string(key));
                clock_ += capability.microseconds * 1000;
                silent_during_checks.push_back(panics_are_silent());
                if (!capability.in_data) return std::nullopt;
                compute::CapabilityForm form;
                form.key = key;
                return form;
            },
            .run_computation = [this](const valmora::ModelEntry&, const compute::CapabilityForm& form) {
                const FakeCapability& capability = capabilities_.at(form.key);
                if (capability.computation_throws) throw std::runtime_error("boom in " + capability.key);
                compute::ComputeResult result;
                result.outcome = capability.outcome;
                result.message = capability.message;
                result.solved = capability.outcome == "SOLVED";
                result.request = "request of " + capability.key;
                if (capability.explained) result.explanation = "because";
                return result;
            },
            .figures_for_result = [this](const qor::pack::ModelPack& (*model)(), std::string_view request, bool dark,
                                         float scale) {
                figures_calls.push_back({model, std::string(request), dark, scale});
                const std::string key(request.substr(request.find(" of ") + 4));  // "request of {key}"
                const FakeCapability& capability = capabilities_.at(key);
                if (capability.figures_throw) throw std::runtime_error("no figures for " + capability.key);
                std::vector<compute::RenderedFigure> figures;
                for (const FakeFigure& figure : capability.figures) {
                    compute::RenderedFigure rendered;
                    rendered.slug = figure.slug;
                    if (figure.drawn) rendered.raster = std::make_shared<const compute::FigureRaster>();
                    figures.push_back(std::move(rendered));
                }
                return figures;
            },
            .read_question = [this](std::string_view question) -> compute::QuestionOutcome {
                if (ask_throws) throw std::runtime_error("reader broke");
                const auto found = readings.find(std::string(question));
                if (found == readings.end()) return compute::QuestionNotRead{"No model reads this question.", {}};
                return found->second;
            },
            .typeset_formulas = [this] {
                if (typeset_throws) throw std::runtime_error("no fonts");
                return formulas;
            },
            .processor_count = [this] { return processors; },
            .now = [this] { return MonotonicTime(std::chrono::nanoseconds(clock_.load())); },
        };
    }

private:
    static compute::SearchHit hit(const std::string& key) {
        compute::SearchHit found;
        found.key = key;
        found.model = "valmora";
        return found;
    }

    data::IndexModel index_;
    std::map<std::string, FakeCapability> capabilities_;
    std::atomic<std::int64_t> clock_{1'000'000'000};  // nanoseconds
};

// A run's status and the texts it wrote.
struct RunOutput {
    int status = -1;
    std::string out;
    std::string errors;
};

inline RunOutput run(FakeModel& model, bool verbose = false) {
    std::ostringstream out;
    std::ostringstream errors;
    RunOutput run;
    run.status = run_selftest(model.services(), verbose, out, errors);
    run.out = out.str();
    run.errors = errors.str();
    return run;
}

// The lines of a text, without their newlines.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace torvik::selftest::testing
