#include "selftest/panic_reports.h"

#include <atomic>
#include <ostream>
#include <string>

namespace torvik::selftest {

namespace {

// The process's one hook: read by every worker's guard while the driver holds it.
std::atomic<bool> silent_hook_installed{false};

}  // namespace

void ErrorLines::write_line(std::string_view text) {
    const std::lock_guard hold(lock_);
    errors_ << text << '\n';
    errors_.flush();
}

SilentPanicHook::SilentPanicHook() : previous_(silent_hook_installed.exchange(true)) {}

SilentPanicHook::~SilentPanicHook() { silent_hook_installed.store(previous_); }

bool panics_are_silent() noexcept { return silent_hook_installed.load(); }

std::string exception_text(const std::exception_ptr& caught) {
    try {
        std::rethrow_exception(caught);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown exception";
    }
}

// A guard's last step: a report that cannot be written is dropped rather than thrown from the
// handler.
void report_panic(ErrorLines& errors, std::string_view where, const std::exception_ptr& caught) noexcept {
    if (panics_are_silent()) return;
    try {
        std::string line(where);
        line.append(": ").append(exception_text(caught));
        errors.write_line(line);
    } catch (...) {
    }
}

}  // namespace torvik::selftest
