#include "selftest/run_selftest.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/spawn_thread.h"
#include "selftest/ask_phase.h"
#include "selftest/elapsed.h"
#include "selftest/panic_reports.h"
#include "selftest/report_lines.h"
#include "selftest/selftest_worker.h"

namespace torvik::selftest {

namespace {

constexpr unsigned most_workers = 8;
constexpr unsigned workers_when_unknown = 2;

unsigned worker_count(unsigned processors) {
    return processors == 0 ? workers_when_unknown : std::min(processors, most_workers);
}

// The workers' phase: one report row per model that a worker finished. An exception on this
// thread (a worker that cannot be set up) ends the phase early; the models left without a row
// then fail the run.
std::vector<ReportRow> run_workers(const SelftestServices& services, unsigned workers, bool verbose,
                                   ErrorLines& errors) {
    std::atomic<std::size_t> next{0};
    ReportList reports;
    const SelftestJob job{next, verbose, reports, services, errors};
    std::optional<SilentPanicHook> silent;
    if (!verbose) silent.emplace();
    try {
        std::vector<platform::JoinableThread> threads;
        threads.reserve(workers);
        for (unsigned i = 0; i < workers; ++i) {
            // A worker that cannot start leaves its share to the others.
            std::optional<platform::JoinableThread> thread = platform::spawn_joinable([&job] { selftest_worker(job); });
            if (thread) threads.push_back(std::move(*thread));
        }
        for (platform::JoinableThread& thread : threads) thread.join();
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        // The threads started have been joined by now, their handles going out of scope.
        report_panic(errors, "self-test workers", std::current_exception());
    }
    silent.reset();  // the ASK and MATH phases run with the default hook
    std::vector<ReportRow> rows = reports.take();
    order_rows(rows);
    return rows;
}

// A phase on this thread; none when an exception escaped it (reported as the default hook does).
template <class Phase>
auto guarded_phase(std::string_view name, ErrorLines& errors, Phase&& phase) -> std::optional<decltype(phase())> {
    try {
        return phase();
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        report_panic(errors, name, std::current_exception());
        return std::nullopt;
    }
}

void list_lines(std::ostream& out, std::string_view list_name, const std::vector<std::string>& texts,
                std::size_t limit) {
    const std::size_t listed = std::min(limit, texts.size());
    for (std::size_t i = 0; i < listed; ++i) out << listed_line(list_name, texts[i]);
}

bool every_model_reported(const std::vector<ReportRow>& rows, std::size_t models) {
    if (rows.size() != models) return false;
    for (std::size_t i = 0; i < models; ++i) {
        if (rows[i].first != i) return false;
    }
    return true;
}

int run_checks(const SelftestServices& services, bool verbose, std::ostream& out, ErrorLines& errors) {
    const MonotonicTime start = services.now();
    out << header_line(services.title, services.version, services.models.size());
    RunSummary summary;
    summary.models = services.models.size();
    summary.threads = worker_count(services.processor_count());

    const std::vector<ReportRow> rows = run_workers(services, summary.threads, verbose, errors);
    std::vector<std::string> not_answered;
    std::vector<std::string> crashed;
    std::vector<std::string> figures_not_drawn;
    out << table_head_line();
    for (const auto& [index, report] : rows) {
        out << table_row_line(services.models[index].id, report);
        summary.capabilities += report.capabilities;
        summary.solved += report.solved;
        summary.figures += report.figures;
        summary.capabilities_with_figures += report.capabilities_with_figures;
        summary.explained += report.explained;
        not_answered.insert(not_answered.end(), report.not_answered.begin(), report.not_answered.end());
        crashed.insert(crashed.end(), report.crashed.begin(), report.crashed.end());
        figures_not_drawn.insert(figures_not_drawn.end(), report.figures_not_drawn.begin(),
                                 report.figures_not_drawn.end());
        if (report.slowest_ms > summary.slowest_ms) {
            summary.slowest_ms = report.slowest_ms;
            summary.slowest = report.slowest;
        }
    }
    list_lines(out, "not answered", not_answered, listed_not_answered);
    list_lines(out, "crashed", crashed, crashed.size());
    list_lines(out, "figure not drawn", figures_not_drawn, listed_figures_not_drawn);
    summary.not_answered = not_answered.size();
    summary.crashed = crashed.size();
    summary.figures_not_drawn = figures_not_drawn.size();

    const std::optional<AskCounts> asked = guarded_phase("self-test ASK", errors, [&] { return ask_phase(services); });
    if (asked) out << ask_line(*asked);

    const std::optional<FormulaTally> formulas =
        guarded_phase("self-test MATH", errors, [&] { return services.typeset_formulas(); });
    if (formulas) {
        list_lines(out, "formula not typeset", formulas->failures, listed_formula_failures);
        out << math_line(*formulas);
    }

    // A model that no worker finished was not checked at all, and a phase that ended in an
    // exception did not finish its checks: neither run can pass.
    summary.pass = every_model_reported(rows, services.models.size()) && asked && formulas &&
                   summary.solved == summary.capabilities && crashed.empty() && figures_not_drawn.empty() &&
                   formulas->failures.empty();
    summary.total_seconds = elapsed_seconds(start, services.now());
    out << summary_line(summary);
    out.flush();
    return summary.pass ? 0 : 1;
}

}  // namespace

int run_selftest(const SelftestServices& services, bool verbose, std::ostream& out, std::ostream& errors) {
    ErrorLines error_lines(errors);
    try {
        return run_checks(services, verbose, out, error_lines);
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        // Whatever the report got to, its last line is not a passing one.
        report_panic(error_lines, "self-test", std::current_exception());
        out.flush();
        return 1;
    }
}

int run_selftest(const SelftestServices& services) {
    const bool verbose = std::getenv(verbose_variable) != nullptr;
    return run_selftest(services, verbose, std::cout, std::cerr);
}

}  // namespace torvik::selftest
