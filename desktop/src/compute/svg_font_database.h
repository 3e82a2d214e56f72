#pragma once

// The fonts a figure's text is laid out with: the three DejaVu faces carried inside the
// program and nothing else, so that a figure looks the same on every machine and no font of
// the system is ever opened. Generic families resolve to them: serif and sans-serif to
// "DejaVu Sans", monospace to "DejaVu Sans Mono"; any other family, and text that names
// none, to "DejaVu Sans" as well.
//
// The text layout keeps one font map per thread and takes the font configuration that is
// current when a thread first lays out text, so this configuration must be current before any
// text layout or SVG parse on any thread of the process.

namespace torvik::compute {

// Builds the configuration and makes it current, on the first call of the process; every
// other call, on any thread, waits for that and then returns. The configuration is never
// changed afterwards and lives until the process ends.
void svg_font_database();

}  // namespace torvik::compute
