/*
 * Checks that an SVG document both parses and renders by handing it to two command-line tools
 * through a temporary file. document_problems writes the text to a fresh file under /tmp and runs
 * xmllint. Only if that passes does it run rsvg-convert, and it returns what the tools wrote on
 * standard error, which is empty when both succeed. body_document_problems first wraps a bare
 * chart body into a document with write_svg and then checks that.
 */
#include "figures/support/document_check.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "figures/figure.h"

namespace qor::figures::testing {

namespace {

bool has_tool(const char* name) {
    // `command -v` exits with zero only when the shell finds the name; both of its outputs are
    // dropped, so only the status counts.
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and gives its exit status with what it wrote on standard error.
std::pair<int, std::string> run(const std::string& command) {
    std::string output;
    // The order of the redirections matters: `2>&1` first points standard error at the pipe, then
    // `>/dev/null` drops standard output, so only error text is read.
    FILE* pipe = popen((command + " 2>&1 >/dev/null").c_str(), "r");
    if (!pipe) return {-1, "cannot run " + command};
    std::array<char, 512> buffer;
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    // pclose gives the raw wait status, and callers treat any nonzero value as failure without
    // decoding it.
    return {pclose(pipe), output};
}

}  // namespace

std::string document_problems(std::string_view svg) {
    // A missing tool is a problem too: a check that cannot run must not pass.
    static const bool xmllint = has_tool("xmllint");
    static const bool rsvg = has_tool("rsvg-convert");
    if (!xmllint || !rsvg) return "xmllint and rsvg-convert are needed (scripts/install-deps.sh installs them)";

    // mkstemp replaces the six X's in place and creates the file, so it needs a writable array,
    // and `path` then names the new file.
    char path[] = "/tmp/qor-figure-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "cannot make a temporary file";
    close(fd);
    std::ofstream(path, std::ios::binary) << svg;

    std::string problems;
    if (const auto [status, output] = run(std::string("xmllint --noout ") + path); status != 0) {
        problems += "xmllint: " + output;
    }
    // rsvg-convert is skipped once xmllint has failed, so a malformed document reports only the
    // parse error.
    if (problems.empty()) {
        const auto [status, output] = run(std::string("rsvg-convert ") + path);
        if (status != 0) problems += "rsvg-convert: " + output;
    }
    std::remove(path);
    return problems;
}

std::string body_document_problems(std::string body, std::string title, std::string caption) {
    std::vector<Figure> figures;
    write_svg("", "chart", figures, FigureContent{std::move(title), std::move(body), std::move(caption)});
    // Any number of figures other than one is reported as a problem instead of being checked.
    return figures.size() == 1 ? document_problems(figures[0].svg) : "no figure was made";
}

}  // namespace qor::figures::testing
