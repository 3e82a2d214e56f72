#include "figures/testing/document_check.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "figures/figure.h"

namespace qor::figures::testing {

namespace {

bool has_tool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and gives its exit status with what it wrote on standard error.
std::pair<int, std::string> run(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1 >/dev/null").c_str(), "r");
    if (!pipe) return {-1, "cannot run " + command};
    std::array<char, 512> buffer;
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    return {pclose(pipe), output};
}

}  // namespace

std::string document_problems(std::string_view svg) {
    const std::string documents[] = {std::string(svg)};
    return documents_problems(documents);
}

std::string documents_problems(std::span<const std::string> svgs) {
    // A missing tool is a problem too: a check that cannot run must not pass.
    static const bool xmllint = has_tool("xmllint");
    static const bool rsvg = has_tool("rsvg-convert");
    if (!xmllint || !rsvg) return "xmllint and rsvg-convert are needed (scripts/install-deps.sh installs them)";
    if (svgs.empty()) return {};

    char directory[] = "/tmp/qor-figures-XXXXXX";
    if (!mkdtemp(directory)) return "cannot make a temporary directory";
    const std::filesystem::path folder(directory);
    std::string files;
    for (std::size_t i = 0; i < svgs.size(); ++i) {
        const std::filesystem::path file = folder / ("figure-" + std::to_string(i) + ".svg");
        std::ofstream(file, std::ios::binary) << svgs[i];
        files += " " + file.string();
    }
    // One run of each tool for all the documents: the renderer writes them as the pages of
    // one PDF, which reads and draws every document as a viewer would.
    std::string problems;
    if (const auto [status, output] = run("xmllint --noout" + files); status != 0) problems += "xmllint: " + output;
    if (problems.empty()) {
        const std::string pdf = (folder / "figures.pdf").string();
        const auto [status, output] = run("rsvg-convert -f pdf -o " + pdf + files);
        if (status != 0) problems += "rsvg-convert: " + output;
    }
    std::filesystem::remove_all(folder);
    return problems;
}

std::string body_document_problems(std::string body, std::string title, std::string caption) {
    std::vector<Figure> figures;
    write_svg("", "chart", figures, FigureContent{std::move(title), std::move(body), std::move(caption)});
    return figures.size() == 1 ? document_problems(figures[0].svg) : "no figure was made";
}

}  // namespace qor::figures::testing
