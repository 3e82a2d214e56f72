/*
 * Renders a matrix as SVG markup after the headline. Square cells are sized to fit the band, at
 * most 70 units each. Every finite entry is coloured by its sign, with an opacity scaled by its
 * magnitude relative to the largest finite magnitude. Values are written inside the squares only
 * when the grid has at most 144 cells. Row labels go to the left and column labels below, thinned
 * so that each side carries about 16 at most. Column x texts are formatted once and reused for
 * every row.
 */
#include "figures/heat_map.h"

#include <algorithm>
#include <cmath>

#include "figures/chart_kit.h"
#include "figures/number_text.h"
#include "figures/xml_escape.h"
#include "num/float_text.h"
#include "text/text_helpers.h"

namespace qor::figures {
namespace {

// The band the grid is centred in: x from 110 to 504, y from 52 down by at most 254.
constexpr double band_left = 110.0;
constexpr double band_width = 394.0;
constexpr double band_top = 52.0;
constexpr double band_height = 254.0;
constexpr double largest_cell = 70.0;
constexpr std::size_t most_written_cells = 144;
constexpr std::size_t labelled_lines = 16;

std::size_t stride_for(std::size_t count) {
    // Rounds up, never below 1: 40 rows give a stride of 3, so labels are written for rows 0, 3,
    // …, 39, which is 14 labels.
    return std::max<std::size_t>((count + labelled_lines - 1) / labelled_lines, 1);
}

void append_label(std::string& body, double x, double y, const char* anchor, const std::string& size,
                  std::string_view label) {
    body += "<text class=\"qorp-lt\" x=\"";
    append_fixed_number(body, x, 1);
    body += "\" y=\"";
    append_fixed_number(body, y, 1);
    body += "\" text-anchor=\"";
    body += anchor;
    body += "\" font-size=\"";
    body += size;
    body += "\">";
    body += xml_escape(label);
    body += "</text>";
}

}  // namespace

std::string heat_map(std::span<const std::vector<double>> rows, std::span<const std::string> row_labels,
                     std::span<const std::string> column_labels, std::string_view headline) {
    std::string body;
    draw_headline(body, headline);
    if (rows.empty()) return body;  // nothing to lay out: the headline alone

    const std::size_t nrows = rows.size();
    const std::size_t ncols = rows.front().size();
    // The smallest of the width share, the height share and 70: for 10 columns and 3 rows these
    // are 39.4, 84.7 and 70, so the cell is 39.4.
    const double cell = std::min({band_width / static_cast<double>(ncols), band_height / static_cast<double>(nrows),
                                  largest_cell});
    double maxabs = 0.0;
    std::size_t cells = 0;
    for (const std::vector<double>& row : rows) {
        cells += row.size();
        for (double v : row) {
            // Infinities and NaNs never set the scale; with no finite non-zero entry maxabs stays
            // 0.
            if (std::isfinite(v)) maxabs = std::max(maxabs, std::fabs(v));
        }
    }
    // Centres the grid in the band: 3 columns of 70 are 210 wide, so x0 = 110 + (394 - 210) / 2 =
    // 202.
    const double x0 = band_left + (band_width - cell * static_cast<double>(ncols)) / 2;
    const double value_size = std::clamp(0.32 * cell, 8.0, 14.0);
    const double label_size = std::clamp(0.6 * cell, 8.0, 12.0);
    // Counts rows times the first row's length, not the cells actually held.
    const bool write_values = nrows * ncols <= most_written_cells;
    const std::string cell_text = fixed_number_text(cell, 1);
    // Filled squares are one unit smaller than the step, leaving a gap between neighbours, while
    // empty frames take the full step.
    const std::string square_text = fixed_number_text(cell - 1, 1);
    const std::string value_size_text = fixed_number_text(value_size, 0);
    // Rough per-cell size of the markup, larger when a value text follows each square.
    body.reserve(body.size() + cells * (write_values ? 190 : 90));
    // Every row shares the columns' x texts; rows longer than the first format their own.
    std::vector<std::string> column_x(ncols);
    for (std::size_t c = 0; c < ncols; ++c) column_x[c] = fixed_number_text(x0 + static_cast<double>(c) * cell, 1);
    const auto append_x = [&](std::size_t c, double x) {
        if (c < ncols) {
            body += column_x[c];
        } else {
            append_fixed_number(body, x, 1);
        }
    };

    for (std::size_t r = 0; r < nrows; ++r) {
        const double y = band_top + static_cast<double>(r) * cell;
        const std::string y_text = fixed_number_text(y, 1);
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const double v = rows[r][c];
            const double x = x0 + static_cast<double>(c) * cell;
            // A value that is not finite keeps its frame, empty; the others fill a square.
            const bool finite = std::isfinite(v);
            body += !finite ? "<rect class=\"qorp-f\" x=\""
                    : v < 0 ? "<rect class=\"qorp-hn\" x=\""
                            : "<rect class=\"qorp-hp\" x=\"";
            append_x(c, x);
            body += "\" y=\"";
            body += y_text;
            const std::string& side = finite ? square_text : cell_text;
            body += "\" width=\"";
            body += side;
            body += "\" height=\"";
            body += side;
            if (finite) {
                body += "\" fill-opacity=\"";
                // Opacity runs from 0.12 to 0.90: with maxabs 10, an entry of -5 gets 0.12 + 0.78
                // * 0.5 = 0.51.
                append_fixed_number(body, maxabs == 0 ? 0.12 : 0.12 + 0.78 * std::fabs(v) / maxabs, 2);
            }
            body += "\"/>";
            // An entry that is not a number stays an empty frame: "nan" inside it would read
            // as a value.
            if (write_values && finite) {
                body += "<text class=\"qorp-ht\" x=\"";
                append_fixed_number(body, x + cell / 2, 1);
                body += "\" y=\"";
                // Lowers the baseline by 0.35 of the font size so the digits sit about the centre
                // of the square.
                append_fixed_number(body, y + cell / 2 + 0.35 * value_size, 1);
                body += "\" text-anchor=\"middle\" font-size=\"";
                body += value_size_text;
                body += "\">";
                body += xml_escape(num::format_significant(v, 3));
                body += "</text>";
            }
        }
    }

    const std::string label_size_text = fixed_number_text(label_size, 0);
    const std::size_t row_stride = stride_for(nrows);
    // Row labels are cut to 10 characters and centred on their row, 5 units left of the grid.
    for (std::size_t k = 0; k < row_labels.size(); k += row_stride) {
        append_label(body, x0 - 5, band_top + (static_cast<double>(k) + 0.5) * cell + 4, "end", label_size_text,
                     text::truncate_text(row_labels[k], 10));
    }
    const std::size_t column_stride = stride_for(ncols);
    // The character count for column labels grows with the room each label has: a cell of 39.4
    // with stride 1 gives floor(5.25) = 5, within the 2 to 8 limits.
    const double kept = std::clamp(std::floor(cell * static_cast<double>(column_stride) / 7.5), 2.0, 8.0);
    const double label_y = band_top + static_cast<double>(nrows) * cell + 15;
    for (std::size_t k = 0; k < column_labels.size(); k += column_stride) {
        append_label(body, x0 + (static_cast<double>(k) + 0.5) * cell, label_y, "middle", label_size_text,
                     keep_text_end(column_labels[k], static_cast<std::size_t>(kept)));
    }
    return body;
}

}  // namespace qor::figures
