#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "py/result.h"
#include "pyre/match.h"
#include "pyre/pattern.h"

namespace qor::py {

// A replacement template of sub(), read once: runs of literal text and group references.
class ReplacementTemplate {
public:
    // Reads `text` against the pattern's groups. Fails with "re.error: ..." for a bad escape
    // of an ASCII letter, a group number above the pattern's group count, "\g" without a
    // closing ">", or a group name the pattern does not have.
    static PyResult<ReplacementTemplate> read(std::string_view text, const CompiledPattern& pattern);

    // Appends the expansion for one match of `subject`; a group that did not take part
    // inserts nothing.
    void expand(std::span<const GroupSpan> captures, std::string_view subject, std::string& out) const;

private:
    struct Segment {
        std::size_t literal_start;  // into literals_, when group is npos
        std::size_t literal_length;
        std::size_t group;
    };
    std::string literals_;
    std::vector<Segment> segments_;
};

}  // namespace qor::py
