#pragma once

// The two drawings of the truth-table figure: a table with one row per assignment (used for up
// to four variables) and a Karnaugh map whose rows and columns run in Gray-code order (five or
// six variables). Both write below the headline, centred in the 520 x 340 document, and never
// fail: a missing value is drawn as "-" in the table and as an empty framed cell in the map.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "figures/truth_table_pieces.h"

namespace qor::figures {

// Most variables either drawing lays out; with more only the headline is drawn.
inline constexpr std::size_t max_drawn_variables = 6;

// The headline, a header row (the variables, then the columns' names), a rule between the
// variables and the columns and one under the header, then a row per row number: its bits and
// each column's value (filled "qorp-b", or "qorp-b4" for 0, with 4 significant digits). With
// `highlight`, row `highlighted` is outlined.
void draw_truth_table(std::string& body, std::span<const std::string> variables,
                      std::span<const TruthColumn> columns, bool highlight, std::size_t highlighted,
                      std::string_view note);

// The headline and a map whose rows are the first floor(n / 2) variables and whose columns the
// rest, both in Gray-code order and labelled with their bits; the cell of row code g and
// column code h shows values[g x 2^(column variables) + h]. With `highlight`, that index's
// cell is outlined.
void draw_karnaugh_map(std::string& body, std::span<const std::string> variables,
                       std::span<const std::optional<double>> values, bool highlight, std::size_t highlighted,
                       std::string_view note);

}  // namespace qor::figures
