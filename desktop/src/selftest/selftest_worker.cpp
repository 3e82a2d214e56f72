/*
 * Runs the workers' side of the self-test. Each worker claims model indices from a shared atomic
 * counter and checks every capability the family index lists for that model. It then appends one
 * (index, report) row to a mutex-guarded list. The driver takes the list only after joining every
 * worker and sorts it by index, because rows arrive in the order models finish.
 */
#include "selftest/selftest_worker.h"

#include <cxxabi.h>
#include <string>
#include <utility>

#include "selftest/capability_check.h"
#include "selftest/elapsed.h"

namespace torvik::selftest {

void ReportList::append(ReportRow row) {
    const std::lock_guard hold(lock_);
    rows_.push_back(std::move(row));
}

std::vector<ReportRow> ReportList::take() {
    const std::lock_guard hold(lock_);
    // Exchanging with an empty vector leaves the list empty, so a second take returns no rows.
    return std::exchange(rows_, {});
}

ModelReport check_model(const SelftestServices& services, const valmora::ModelEntry& model, ErrorLines& errors) {
    ModelReport report;
    const MonotonicTime start = services.now();
    const data::IndexModel* entry = services.index_entry(model.id);
    // The empty report is still appended by the worker, so the model counts as reported even with
    // zero capabilities.
    if (!entry) return report;  // no capabilities, and no time either
    for (const data::IndexTopic& topic : entry->topics) {
        for (const data::IndexCapability& capability : topic.caps) {
            ++report.capabilities;
            const std::string label = capability_label(model.id, capability.key);
            const MonotonicTime began = services.now();
            const CapabilityOutcome outcome = check_capability(services, model, capability.key);
            // Every outcome is timed, crashes and capabilities missing from the data too; of
            // equal times the earlier capability stays the slowest.
            const double took = elapsed_ms(began, services.now());
            if (took > report.slowest_ms) {
                report.slowest_ms = took;
                report.slowest = label;
            }
            // The crash goes to the error stream first (unless the silent hook is in place);
            // record_outcome then files it into the report like any other outcome.
            if (const auto* crash = std::get_if<Crashed>(&outcome)) report_panic(errors, label, crash->error);
            record_outcome(report, label, outcome);
        }
    }
    report.total_ms = elapsed_ms(start, services.now());
    return report;
}

void selftest_worker(const SelftestJob& job) {
    try {
        for (;;) {
            // fetch_add hands each index to exactly one worker. Once the counter passes the last
            // model, every later call also lands past it, so each worker ends on its next claim.
            const std::size_t index = job.next.fetch_add(1);
            if (index >= job.services.models.size()) return;
            const valmora::ModelEntry& model = job.services.models[index];
            if (job.verbose) job.errors.write_line("start " + std::string(model.id));
            ModelReport report = check_model(job.services, model, job.errors);
            job.reports.append({index, std::move(report)});
        }
    } catch (abi::__forced_unwind&) {
        throw;  // a cancelled thread must unwind to its end
    } catch (...) {
        // Catching here ends only this worker; the others keep claiming models from the counter.
        report_panic(job.errors, "self-test worker", std::current_exception());
    }
}

}  // namespace torvik::selftest
