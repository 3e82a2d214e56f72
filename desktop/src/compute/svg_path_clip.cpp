/*
 * Cuts straight segments to the clip rectangle and writes what survives as path text. clip_segment
 * narrows the segment's parameter range from [0, 1] edge by edge. ClippedPathWriter feeds each
 * pair of consecutive points through it: previous_ holds the last point given, and pen_ holds
 * where the written line currently ends. finish must come last, after every move_to and line_to.
 */
#include "compute/svg_path_clip.h"

#include <array>
#include <cmath>

#include "compute/svg_number_text.h"

namespace torvik::compute {

bool inside_clip_rectangle(PathPoint point) {
    return point.x >= ClipRectangle::left && point.x <= ClipRectangle::right && point.y >= ClipRectangle::top &&
           point.y <= ClipRectangle::bottom;
}

std::optional<ClippedSegment> clip_segment(PathPoint from, PathPoint to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    // For each edge, the segment's motion towards the outside and its room from the edge.
    const std::array<double, 4> towards_outside{-dx, dx, -dy, dy};
    const std::array<double, 4> room{from.x - ClipRectangle::left, ClipRectangle::right - from.x,
                                     from.y - ClipRectangle::top, ClipRectangle::bottom - from.y};
    double enter = 0.0;
    double leave = 1.0;
    for (std::size_t edge = 0; edge < 4; ++edge) {
        const double motion = towards_outside[edge];
        if (motion == 0.0) {
            if (room[edge] < 0.0) return std::nullopt;  // parallel to the edge, beyond it
            continue;
        }
        // The parameter at which the line crosses this edge. For example, from (0,0) to (5000,0)
        // against the right edge: motion 5000, room 4520, so at is 0.904, and the segment ends at
        // (4520,0).
        const double at = room[edge] / motion;
        // Negative motion means the line enters across this edge, so only the start can move
        // later. Positive motion means it leaves, so only the end can move earlier. Once they
        // cross, nothing is inside.
        if (motion < 0.0) {
            if (at > leave) return std::nullopt;
            if (at > enter) enter = at;
        } else {
            if (at < enter) return std::nullopt;
            if (at < leave) leave = at;
        }
    }
    const auto point_at = [&](double t) { return PathPoint{from.x + t * dx, from.y + t * dy}; };
    const ClippedSegment clipped{enter == 0.0 ? from : point_at(enter), leave == 1.0 ? to : point_at(leave)};
    // An infinite end, or ends so far apart that their distance overflows, leaves no point
    // that could be written: such a segment is dropped like one outside.
    if (!std::isfinite(clipped.start.x) || !std::isfinite(clipped.start.y) || !std::isfinite(clipped.end.x) ||
        !std::isfinite(clipped.end.y))
        return std::nullopt;
    return clipped;
}

void ClippedPathWriter::move_to(PathPoint point) {
    // Lifting the pen even for an outside point makes the next drawn segment open with its own
    // "M".
    pen_down_ = false;
    if (inside_clip_rectangle(point)) {
        write('M', point);
        pen_ = point;
        pen_down_ = true;
    }
    previous_ = point;
}

void ClippedPathWriter::line_to(PathPoint point) {
    if (!previous_) {
        move_to(point);
        return;
    }
    if (const std::optional<ClippedSegment> clipped = clip_segment(*previous_, point)) {
        // The segment joins the drawn line only when it starts exactly where the pen stopped.
        // Otherwise it starts a new subpath at its entry point.
        if (!pen_down_ || pen_ != clipped->start) write('M', clipped->start);
        write('L', clipped->end);
        pen_ = clipped->end;
        pen_down_ = true;
    }
    previous_ = point;
}

void ClippedPathWriter::finish() {
    while (out_.size() > start_ && out_.back() == ' ') out_.pop_back();
    // This keeps the text written after start_ from ever being empty.
    if (out_.size() == start_) out_ += "M0,0";
}

void ClippedPathWriter::write(char command, PathPoint point) {
    out_ += command;
    append_short_number(point.x, out_);
    out_ += ',';
    append_short_number(point.y, out_);
    out_ += ' ';
}

}  // namespace torvik::compute
