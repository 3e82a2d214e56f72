/*
 * Lays out a matrix in two stages. layout_grid sets every cell at the current size with display
 * off, sizes each column to its widest cell across all rows, stacks the rows 0.28 s apart and
 * centres the stack on the axis 0.3 s above the baseline. layout_matrix then adds fences drawn to
 * the grid's extents, 0.18 s away from it. Rows may hold different numbers of cells.
 */
#include <algorithm>
#include <cstddef>
#include <utility>

#include "typeset/math_layout.h"

// A grid of cells in rows and aligned columns, centred on the math axis, between drawn fences.

namespace torvik::typeset {

namespace {

// A row's extents start at 0.7 s above and 0.2 s below, so short or empty rows keep a minimum
// height.
struct LaidRow {
    std::vector<MathBox> cells;
    float ascent = 0.0F;
    float descent = 0.0F;
};

// How cells sit in their columns and how far apart the columns are.
enum class Alignment { left, right_left, centre };

// Only "l" and "rl" are recognised; any other text, the empty text included, centres.
Alignment alignment_of(std::string_view text) {
    if (text == "l") return Alignment::left;
    if (text == "rl") return Alignment::right_left;
    return Alignment::centre;
}

float cell_offset(Alignment alignment, std::size_t column, float column_width, float cell_width) {
    switch (alignment) {
        case Alignment::left: return 0.0F;
        // With "rl", even columns are right-aligned and odd ones left-aligned, and a gap follows
        // only the even columns, so each pair of columns meets in the middle.
        case Alignment::right_left: return column % 2 == 0 ? column_width - cell_width : 0.0F;
        case Alignment::centre: break;
    }
    return (column_width - cell_width) / 2.0F;
}

// The gap after a column that is not the last.
float column_gap(Alignment alignment, std::size_t column, float s) {
    switch (alignment) {
        case Alignment::left: return s;
        case Alignment::right_left: return column % 2 == 0 ? s : 0.0F;
        case Alignment::centre: break;
    }
    return 0.8F * s;
}

// A row that is not a list has no cells but still its minimum height.
LaidRow layout_cells(const MathContext& context, const qor::json::JsonValue& row, const MathStyle& cell_style) {
    const float s = cell_style.size;
    LaidRow laid;
    laid.ascent = 0.7F * s;
    laid.descent = 0.2F * s;
    if (!row.is_array()) return laid;
    laid.cells.reserve(row.items().size());
    for (const qor::json::JsonValue& cell : row.items()) {
        MathBox box = layout_math_node(context, cell, cell_style);
        laid.ascent = std::max(laid.ascent, box.ascent);
        laid.descent = std::max(laid.descent, box.descent);
        laid.cells.push_back(std::move(box));
    }
    return laid;
}

MathBox layout_grid(const MathContext& context, const qor::json::JsonValue& rows, Alignment alignment,
                    const MathStyle& style) {
    const float s = style.size;
    const MathStyle cell_style{s, style.base_size, false};
    std::vector<LaidRow> laid;
    if (rows.is_array()) {
        laid.reserve(rows.items().size());
        for (const qor::json::JsonValue& row : rows.items()) laid.push_back(layout_cells(context, row, cell_style));
    }

    std::vector<float> column_widths;
    for (const LaidRow& row : laid) {
        // The column count is that of the longest row; a shorter row simply leaves its last
        // columns empty.
        if (row.cells.size() > column_widths.size()) column_widths.resize(row.cells.size(), 0.0F);
        for (std::size_t j = 0; j < row.cells.size(); ++j) {
            column_widths[j] = std::max(column_widths[j], row.cells[j].width);
        }
    }
    float height = 0.0F;
    for (std::size_t r = 0; r < laid.size(); ++r) {
        // For s = 10 and two rows of ascent 7 and descent 2, height is 9 + 2.8 + 9 = 20.8 and top
        // is 3 + 10.4 = 13.4, so the baselines fall at −6.4 and 5.4.
        if (r > 0) height += 0.28F * s;
        height += laid[r].ascent + laid[r].descent;
    }
    const float top = 0.3F * s + height / 2.0F;  // centred on the axis 0.3 s above the baseline

    MathBox grid;
    float above = 0.0F;  // the rows before this one with their gaps
    for (LaidRow& row : laid) {
        const float baseline = -top + above + row.ascent;
        float pen = 0.0F;
        for (std::size_t j = 0; j < row.cells.size(); ++j) {
            const float offset = cell_offset(alignment, j, column_widths[j], row.cells[j].width);
            place_box(grid, std::move(row.cells[j]), pen + offset, baseline);
            pen += column_widths[j];
            // The gap follows the column count of the whole grid, not that of this row.
            if (j + 1 < column_widths.size()) pen += column_gap(alignment, j, s);
        }
        above += row.ascent + row.descent + 0.28F * s;
    }
    for (std::size_t j = 0; j < column_widths.size(); ++j) {
        grid.width += column_widths[j];
        if (j + 1 < column_widths.size()) grid.width += column_gap(alignment, j, s);
    }
    // With no rows, top is 0.3 s and height − top is negative, so the descent stays 0.
    grid.ascent = std::max(grid.ascent, top);
    grid.descent = std::max(grid.descent, height - top);
    return grid;
}

}  // namespace

MathBox layout_matrix(const MathContext& context, const qor::json::JsonValue& rows, std::string_view open,
                      std::string_view close, std::string_view alignment, const MathStyle& style) {
    const float s = style.size;
    MathBox grid = layout_grid(context, rows, alignment_of(alignment), style);
    // Without fences the grid is returned bare, with no 0.18 s gaps.
    if (open.empty() && close.empty()) return grid;

    const float top = grid.ascent + 0.06F * s;
    const float bottom = grid.descent + 0.06F * s;
    const auto fence = [&](std::string_view text) {
        // An empty side is a zero-width box, but the 0.18 s gap beside it is still added.
        return text.empty() ? MathBox{} : draw_fence(context.fonts, context.math_colour, text, top, bottom, s);
    };
    MathBox box;
    float x = 0.0F;
    const auto append = [&](MathBox&& part) {
        const float width = part.width;
        place_box(box, std::move(part), x, 0.0F);
        x += width;
    };
    append(fence(open));
    x += 0.18F * s;
    append(std::move(grid));
    x += 0.18F * s;
    append(fence(close));
    box.width = x;
    return box;
}

}  // namespace torvik::typeset
