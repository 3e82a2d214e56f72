#pragma once

// A GUI context without a window or a renderer, in which formulas can be measured: the
// program's font families installed, their atlas built and one frame begun. The typeset
// check of the self-test and the test driver run in it; no display is needed.
//
// The toolkit's fonts have no lock and its current context is a single pointer for the whole
// process: the thread that creates this object is the only one that may use the toolkit until
// the object is gone, and so there is one such context per thread at most.

#include "typeset/math_layout.h"

struct ImGuiContext;

namespace torvik::typeset {

class HeadlessFonts {
public:
    // Makes the new context current; the one current before is current again afterwards.
    HeadlessFonts();
    HeadlessFonts(const HeadlessFonts&) = delete;
    HeadlessFonts& operator=(const HeadlessFonts&) = delete;
    ~HeadlessFonts();

    ImGuiContext& context() noexcept { return *context_; }
    const MathFonts& fonts() const noexcept { return fonts_; }

private:
    ImGuiContext* previous_;
    ImGuiContext* context_;
    MathFonts fonts_;
};

}  // namespace torvik::typeset
