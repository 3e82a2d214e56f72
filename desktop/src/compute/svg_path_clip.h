#pragma once

// Straight-line paths with points far outside a figure, cut down to a rectangle around the
// drawing. A renderer would otherwise spend its time (or its precision) on lines that run
// thousands of units off the page; what is left draws the same inside the figure.

#include <optional>
#include <string>

namespace torvik::compute {

struct PathPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const PathPoint&) const = default;
};

// The rectangle a rewritten path is held to: generously around the 520 x 340 drawing.
struct ClipRectangle {
    static constexpr double left = -4000.0;
    static constexpr double right = 4520.0;
    static constexpr double top = -4000.0;
    static constexpr double bottom = 4340.0;
};

bool inside_clip_rectangle(PathPoint point);

struct ClippedSegment {
    PathPoint start;
    PathPoint end;
};

// The part of the segment from `from` to `to` inside the rectangle (bounds included), by
// narrowing its parameter range edge by edge (left, right, top, bottom); none when nothing
// of it is inside. An end the rectangle does not cut is returned exactly as given.
std::optional<ClippedSegment> clip_segment(PathPoint from, PathPoint to);

// Writes a path's points as clipped "M" and "L" commands onto the end of a text. A segment
// inside the rectangle continues the line drawn so far; one that re-enters after leaving
// starts a new subpath where it enters.
class ClippedPathWriter {
public:
    explicit ClippedPathWriter(std::string& out) : out_(out), start_(out.size()) {}

    // The first point of a subpath: drawn from only when it lies inside.
    void move_to(PathPoint point);
    // A line from the last point given; the first point of all starts a subpath instead.
    void line_to(PathPoint point);
    // Ends the text: its trailing spaces dropped, and "M0,0" when nothing was drawn.
    void finish();

private:
    void write(char command, PathPoint point);

    std::string& out_;
    std::size_t start_;
    std::optional<PathPoint> previous_;  // the last point given, whether drawn or not
    PathPoint pen_;
    bool pen_down_ = false;
};

}  // namespace torvik::compute
