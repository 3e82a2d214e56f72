#include "figures/truth_table_drawing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "figures/chart_kit.h"
#include "figures/number_text.h"
#include "figures/xml_escape.h"
#include "num/float_text.h"
#include "text/join.h"
#include "text/text_helpers.h"

namespace qor::figures {

namespace {

// Every text baseline lies this share of a row's height below the row's top.
constexpr double baseline_share = 0.72;
// A header name gets one character per this many units of its column's width.
constexpr double header_character_width = 6.8;

// The table repeats the same few coordinates in every row and column, so each is written once
// ("{:.1}") and the cells are put together from those texts.
std::string one_decimal(double value) { return fixed_number_text(value, 1); }

// `<text class="C" x="X" y="Y" text-anchor="A" font-size="F">TEXT</text>`, the font size only
// when given, every part already written and the text escaped.
void append_label(std::string& body, std::string_view css_class, std::string_view x, std::string_view y,
                  std::string_view anchor, std::string_view escaped, std::string_view font_size = {}) {
    body += "<text class=\"";
    body += css_class;
    body += "\" x=\"";
    body += x;
    body += "\" y=\"";
    body += y;
    body += "\" text-anchor=\"";
    body += anchor;
    if (!font_size.empty()) {
        body += "\" font-size=\"";
        body += font_size;
    }
    body += "\">";
    body += escaped;
    body += "</text>";
}

void append_rect(std::string& body, std::string_view css_class, std::string_view x, std::string_view y,
                 std::string_view width, std::string_view height) {
    body += "<rect class=\"";
    body += css_class;
    body += "\" x=\"";
    body += x;
    body += "\" y=\"";
    body += y;
    body += "\" width=\"";
    body += width;
    body += "\" height=\"";
    body += height;
    body += "\"/>";
}

// A present value: a filled box and the value on it; zero takes its own fill (NaN does not).
struct ValueCell {
    std::string_view box_x, box_y, box_width, box_height, text_x, text_y, font;
};

// `text` is the value's own: a number's text ("0.25", "-1e+05", "nan") holds nothing that
// needs escaping.
void append_value_cell(std::string& body, double value, std::string_view text, const ValueCell& cell) {
    append_rect(body, value == 0.0 ? "qorp-b4" : "qorp-b", cell.box_x, cell.box_y, cell.box_width, cell.box_height);
    append_label(body, "qorp-bt", cell.text_x, cell.text_y, "middle", text, cell.font);
}

// The texts of the values a drawing shows, 4 significant digits, each distinct value written
// once: the cells of a truth table mostly repeat 0 and 1.
class ValueTexts {
public:
    const std::string& operator()(double value) {
        for (const auto& [known, text] : texts_) {
            if (std::bit_cast<std::uint64_t>(known) == std::bit_cast<std::uint64_t>(value)) return text;
        }
        if (texts_.size() == most_kept) texts_.pop_back();
        texts_.emplace(texts_.begin(), value, num::format_significant(value, 4));
        return texts_.front().second;
    }

private:
    static constexpr std::size_t most_kept = 4;
    std::vector<std::pair<double, std::string>> texts_;
};

std::uint64_t gray_code(std::uint64_t k) { return k ^ (k >> 1); }

}  // namespace

void draw_truth_table(std::string& body, std::span<const std::string> variables,
                      std::span<const TruthColumn> columns, bool highlight, std::size_t highlighted,
                      std::string_view note) {
    draw_headline(body, note);
    const std::size_t a = variables.size();
    const std::size_t c = a + columns.size();
    if (a > max_drawn_variables || c == 0) return;
    const std::size_t m = std::size_t{1} << a;
    const double row_count = static_cast<double>(m + 1);
    const double h = std::min(300.0 / row_count, 24.0);
    const double top = (300.0 - h * row_count) / 2.0 + 34.0;
    const double w = std::min(440.0 / static_cast<double>(c), 72.0);
    const double left = (520.0 - static_cast<double>(c) * w) / 2.0;
    const double baseline = baseline_share * h;
    const std::string font = fixed_number_text(std::min(std::max(baseline, 8.0), 14.0), 0);
    body.reserve(body.size() + (m + 1) * c * 140 + 600);  // about one element per cell

    // Every text of a column starts alike up to its y and ends alike after it, so each element
    // of a row is put together from a column's opening, the row's y and the shared ending.
    const std::string text_ending = "\" text-anchor=\"middle\" font-size=\"" + font + "\">";
    const auto text_opening = [](std::string_view css_class, double x) {
        return "<text class=\"" + std::string(css_class) + "\" x=\"" + one_decimal(x) + "\" y=\"";
    };
    std::vector<std::string> bit_openings(a);
    for (std::size_t j = 0; j < a; ++j) bit_openings[j] = text_opening("qorp-t", (static_cast<double>(j) + 0.5) * w + left);
    std::vector<std::string> value_openings(columns.size());
    std::vector<std::string> dash_openings(columns.size());
    std::vector<std::string> box_openings(columns.size());
    for (std::size_t q = 0; q < columns.size(); ++q) {
        const double cell_x = left + static_cast<double>(a + q) * w;
        value_openings[q] = text_opening("qorp-bt", cell_x + w / 2.0);
        dash_openings[q] = text_opening("qorp-t", cell_x + w / 2.0);
        box_openings[q] = "\" x=\"" + one_decimal(cell_x + 3.0) + "\" y=\"";
    }
    const std::string box_ending = "\" width=\"" + one_decimal(w - 6.0) + "\" height=\"" + one_decimal(h - 2.0) + "\"/>";

    const std::string header_y = one_decimal(top + baseline);
    const auto header_width = static_cast<std::size_t>(std::max(std::floor(w / header_character_width), 3.0));
    for (std::size_t j = 0; j < c; ++j) {
        const std::string& name = j < a ? variables[j] : columns[j - a].name;
        body += text_opening("qorp-bt", (static_cast<double>(j) + 0.5) * w + left);
        body += header_y;
        body += text_ending;
        body += xml_escape(text::truncate_text(name, header_width));
        body += "</text>";
    }

    const std::string rule_x = one_decimal(left + static_cast<double>(a) * w);
    const std::string rule_y = one_decimal(top + h);
    body += "<line class=\"qorp-g\" x1=\"" + rule_x + "\" y1=\"" + one_decimal(top) + "\" x2=\"" + rule_x + "\" y2=\"" +
            one_decimal(top + h * row_count) + "\"/><line class=\"qorp-g\" x1=\"" + one_decimal(left) + "\" y1=\"" + rule_y +
            "\" x2=\"" + one_decimal(left + static_cast<double>(c) * w) + "\" y2=\"" + rule_y + "\"/>";

    // Truth tables mostly hold 0 and 1: each distinct value is written once.
    ValueTexts value_text;
    const auto append_text = [&](const std::string& opening, const std::string& y, std::string_view text) {
        body += opening;
        body += y;
        body += text_ending;
        body += text;
        body += "</text>";
    };
    for (std::size_t i = 0; i < m; ++i) {
        const double row_top = top + static_cast<double>(i + 1) * h;
        const std::string text_y = one_decimal(row_top + baseline);
        for (std::size_t j = 0; j < a; ++j) {
            const bool bit = ((i >> (a - 1 - j)) & 1u) != 0;
            append_text(bit_openings[j], text_y, bit ? "1" : "0");
        }
        const std::string box_y = one_decimal(row_top + 1.0);
        for (std::size_t q = 0; q < columns.size(); ++q) {
            const std::span<const std::optional<double>> values = columns[q].values;
            if (i < values.size() && values[i]) {
                // Zero takes its own fill (NaN does not); a number's text ("0.25", "-1e+05",
                // "nan") holds nothing that needs escaping.
                body += *values[i] == 0.0 ? "<rect class=\"qorp-b4" : "<rect class=\"qorp-b";
                body += box_openings[q];
                body += box_y;
                body += box_ending;
                append_text(value_openings[q], text_y, value_text(*values[i]));
            } else {
                append_text(dash_openings[q], text_y, "-");
            }
        }
        if (highlight && i == highlighted) {
            append_rect(body, "qorp-k", one_decimal(left - 2.0), one_decimal(row_top),
                        one_decimal(static_cast<double>(c) * w + 4.0), one_decimal(h));
        }
    }
}

void draw_karnaugh_map(std::string& body, std::span<const std::string> variables,
                       std::span<const std::optional<double>> values, bool highlight, std::size_t highlighted,
                       std::string_view note) {
    draw_headline(body, note);
    const std::size_t n = variables.size();
    if (n > max_drawn_variables) return;
    const auto row_bits = static_cast<unsigned>(n / 2);
    const auto column_bits = static_cast<unsigned>(n - n / 2);
    const std::uint64_t rows = std::uint64_t{1} << row_bits;
    const std::uint64_t columns = std::uint64_t{1} << column_bits;
    const double o = std::min({380.0 / static_cast<double>(columns), 240.0 / static_cast<double>(rows), 48.0});
    const double font_size = std::min(std::max(0.4 * o, 8.0), 14.0);
    const std::string font = fixed_number_text(font_size, 0);
    const double u = (380.0 - static_cast<double>(columns) * o) / 2.0 + 120.0;
    const std::string label_y = one_decimal(68.0);
    body.reserve(body.size() + (rows + 1) * (columns + 1) * 120 + 400);  // about one element per cell

    body += "<text class=\"qorp-l\" x=\"";
    body += one_decimal(u + static_cast<double>(columns) * o / 2.0);
    body += "\" y=\"48\" text-anchor=\"middle\">";
    body += xml_escape(text::join(variables.subspan(row_bits), " "));
    body += "</text>";
    append_label(body, "qorp-l", one_decimal(u - 40.0), label_y, "end", xml_escape(text::join(variables.first(row_bits), " ")));

    std::vector<std::string> cell_x(columns);
    std::vector<std::string> text_x(columns);
    for (std::uint64_t j = 0; j < columns; ++j) {
        const double x = static_cast<double>(j) * o + u;
        cell_x[j] = one_decimal(x);
        text_x[j] = one_decimal(x + o / 2.0 - 1.0);
        append_label(body, "qorp-lt", one_decimal((static_cast<double>(j) + 0.5) * o + u), label_y, "middle",
                     bit_digits(gray_code(j), 0, column_bits));
    }
    ValueTexts value_text;
    const std::string cell_size = one_decimal(o - 2.0);
    const std::string label_x = one_decimal(u - 6.0);
    for (std::uint64_t r = 0; r < rows; ++r) {
        const double y = 74.0 + static_cast<double>(r) * o;
        const std::string cell_y = one_decimal(y);
        const std::string text_y = one_decimal(y + o / 2.0 + 0.35 * font_size);
        append_label(body, "qorp-lt", label_x, one_decimal(y + o / 2.0 + 4.0), "end", bit_digits(gray_code(r), 0, row_bits));
        for (std::uint64_t j = 0; j < columns; ++j) {
            const std::uint64_t k = (gray_code(r) << column_bits) | gray_code(j);
            if (k < values.size() && values[k]) {
                append_value_cell(body, *values[k], value_text(*values[k]),
                                  {cell_x[j], cell_y, cell_size, cell_size, text_x[j], text_y, font});
            } else {
                append_rect(body, "qorp-f", cell_x[j], cell_y, cell_size, cell_size);
            }
            if (highlight && k == highlighted) {
                const double x = static_cast<double>(j) * o + u;
                append_rect(body, "qorp-k", one_decimal(x - 2.0), one_decimal(y - 2.0), one_decimal(o + 2.0),
                            one_decimal(o + 2.0));
            }
        }
    }
}

}  // namespace qor::figures
