/*
 * Writes an SVG string to a fresh temporary file and runs xmllint, then rsvg-convert, on it when
 * each is on the PATH. It returns the error output of the first tool that exits with a non-zero
 * status, or an empty string. The tool lookups run once per process.
 */
#include "support/document_check.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace qor::figures::testing {

namespace {

bool has_tool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and gives its exit status with what it wrote on standard error.
std::pair<int, std::string> run(const std::string& command) {
    std::string output;
    // The order of the redirections matters: standard error is joined to the pipe before standard
    // output is discarded, so the caller reads only the diagnostics.
    FILE* pipe = popen((command + " 2>&1 >/dev/null").c_str(), "r");
    if (!pipe) return {-1, "cannot run " + command};
    std::array<char, 512> buffer;
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    return {pclose(pipe), output};
}

}  // namespace

std::string document_problems(std::string_view svg) {
    static const bool xmllint = has_tool("xmllint");
    static const bool rsvg = has_tool("rsvg-convert");
    if (!xmllint && !rsvg) return {};

    char path[] = "/tmp/qor-figure-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "cannot make a temporary file";
    close(fd);
    std::ofstream(path, std::ios::binary) << svg;

    std::string problems;
    if (xmllint) {
        const auto [status, output] = run(std::string("xmllint --noout ") + path);
        if (status != 0) problems += "xmllint: " + output;
    }
    // rsvg-convert only sees a document that xmllint accepted.
    if (rsvg && problems.empty()) {
        const auto [status, output] = run(std::string("rsvg-convert ") + path);
        if (status != 0) problems += "rsvg-convert: " + output;
    }
    std::remove(path);
    return problems;
}

}  // namespace qor::figures::testing
