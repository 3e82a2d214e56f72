#pragma once

// What happens to an exception that a self-test guard catches: by default its message goes to
// the error stream; while the silent hook is in place (the workers of a run that is not
// verbose) nothing is written. The hook is process-wide, as the workers' guards all read it.

#include <exception>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

namespace torvik::selftest {

// The error stream shared by the workers: each line is written whole, under a lock.
class ErrorLines {
public:
    explicit ErrorLines(std::ostream& errors) : errors_(errors) {}
    void write_line(std::string_view text);

private:
    std::mutex lock_;
    std::ostream& errors_;
};

// Installs the silent hook for its lifetime; the hook in place before is back afterwards.
class SilentPanicHook {
public:
    SilentPanicHook();
    SilentPanicHook(const SilentPanicHook&) = delete;
    SilentPanicHook& operator=(const SilentPanicHook&) = delete;
    ~SilentPanicHook();

private:
    bool previous_;
};

bool panics_are_silent() noexcept;

// The caught exception's text ("unknown exception" for one that carries none).
std::string exception_text(const std::exception_ptr& caught);

// What a guard does with the exception it caught: "{where}: {text}" on the error stream,
// unless the silent hook is in place.
void report_panic(ErrorLines& errors, std::string_view where, const std::exception_ptr& caught) noexcept;

}  // namespace torvik::selftest
