#pragma once

// A self-test worker: takes whole models one at a time from a shared counter and checks every
// capability of each, leaving one report per model it took.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "lib/model.h"
#include "selftest/model_report.h"
#include "selftest/panic_reports.h"
#include "selftest/selftest_services.h"

namespace torvik::selftest {

// Where the workers leave their reports; the lock is held for one append only.
class ReportList {
public:
    void append(ReportRow row);
    // The rows, once every worker has ended.
    std::vector<ReportRow> take();

private:
    std::mutex lock_;
    std::vector<ReportRow> rows_;
};

// What every worker of one run shares; owned by the driver until it has joined them all.
struct SelftestJob {
    std::atomic<std::size_t>& next;  // the index of the next model to check
    const bool& verbose;
    ReportList& reports;
    const SelftestServices& services;
    ErrorLines& errors;
};

// The model's capabilities, in the family index's order, each checked and timed; an exception
// in one capability's check is recorded and the next one checked.
ModelReport check_model(const SelftestServices& services, const valmora::ModelEntry& model, ErrorLines& errors);

// Checks models until the counter passes the last. An exception outside the capabilities'
// guards ends this worker and leaves the model it was on without a report; only a thread's
// cancellation passes through.
void selftest_worker(const SelftestJob& job);

}  // namespace torvik::selftest
