#pragma once

// Whether a figure body makes a well-formed SVG document, asked of xmllint when it is
// installed (every document a chart writes must parse; without the tool the check passes).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "figures/figure.h"

namespace qor::figures::testing {

inline bool xmllint_installed() {
    static const bool installed = std::system("command -v xmllint >/dev/null 2>&1") == 0;
    return installed;
}

inline bool well_formed_xml(std::string_view document) {
    if (!xmllint_installed()) return true;
    char path[] = "/tmp/qor-figure-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return false;
    close(fd);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(document.data(), static_cast<std::streamsize>(document.size()));
    }
    const std::string command = std::string("xmllint --noout ") + path + " 2>/dev/null";
    const bool ok = std::system(command.c_str()) == 0;
    std::remove(path);
    return ok;
}

// The body wrapped into its document, as the planner wraps it, then checked.
inline bool makes_well_formed_document(std::string body, std::string title = "Title",
                                       std::string caption = "Caption.") {
    std::vector<Figure> figures;
    write_svg("", "chart", figures, FigureContent{std::move(title), std::move(body), std::move(caption)});
    return figures.size() == 1 && well_formed_xml(figures[0].svg);
}

}  // namespace qor::figures::testing
