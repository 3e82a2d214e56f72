#include "figures/truth_table_drawing.h"

#include <algorithm>
#include <cmath>

#include "figures/chart_kit.h"
#include "figures/number_text.h"
#include "figures/xml_escape.h"
#include "num/float_text.h"
#include "text/text_helpers.h"

namespace qor::figures {

namespace {

// Every text baseline lies this share of a row's height below the row's top.
constexpr double baseline_share = 0.72;
// A header name gets one character per this many units of its column's width.
constexpr double header_character_width = 6.8;

void append_one_decimal(std::string& body, double value) { append_fixed_number(body, value, 1); }

// `<text class="C" x="X" y="Y" text-anchor="middle" font-size="F">TEXT</text>`, the text
// already escaped.
void append_sized_text(std::string& body, std::string_view css_class, double x, double y, double size,
                       std::string_view escaped) {
    body += "<text class=\"";
    body += css_class;
    body += "\" x=\"";
    append_one_decimal(body, x);
    body += "\" y=\"";
    append_one_decimal(body, y);
    body += "\" text-anchor=\"middle\" font-size=\"";
    append_fixed_number(body, size, 0);
    body += "\">";
    body += escaped;
    body += "</text>";
}

void append_rect(std::string& body, std::string_view css_class, double x, double y, double width, double height) {
    body += "<rect class=\"";
    body += css_class;
    body += "\" x=\"";
    append_one_decimal(body, x);
    body += "\" y=\"";
    append_one_decimal(body, y);
    body += "\" width=\"";
    append_one_decimal(body, width);
    body += "\" height=\"";
    append_one_decimal(body, height);
    body += "\"/>";
}

// A present value: a filled box and the value on it; zero takes its own fill (NaN does not).
void append_value_cell(std::string& body, double value, double box_x, double box_y, double box_size_x,
                       double box_size_y, double text_x, double text_y, double font) {
    append_rect(body, value == 0.0 ? "qorp-b4" : "qorp-b", box_x, box_y, box_size_x, box_size_y);
    append_sized_text(body, "qorp-bt", text_x, text_y, font, xml_escape(num::format_significant(value, 4)));
}

void append_label(std::string& body, std::string_view css_class, double x, double y, std::string_view anchor,
                  std::string_view escaped) {
    body += "<text class=\"";
    body += css_class;
    body += "\" x=\"";
    append_one_decimal(body, x);
    body += "\" y=\"";
    append_one_decimal(body, y);
    body += "\" text-anchor=\"";
    body += anchor;
    body += "\">";
    body += escaped;
    body += "</text>";
}

std::string joined_names(std::span<const std::string> names) {
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty()) joined += ' ';
        joined += name;
    }
    return joined;
}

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
    const double font = std::min(std::max(baseline_share * h, 8.0), 14.0);
    const double baseline = baseline_share * h;
    const auto column_x = [&](std::size_t j) { return (static_cast<double>(j) + 0.5) * w + left; };

    const auto header_width = static_cast<std::size_t>(std::max(std::floor(w / header_character_width), 3.0));
    for (std::size_t j = 0; j < c; ++j) {
        const std::string& name = j < a ? variables[j] : columns[j - a].name;
        append_sized_text(body, "qorp-bt", column_x(j), top + baseline, font,
                          xml_escape(text::truncate_text(name, header_width)));
    }

    const double rule_x = left + static_cast<double>(a) * w;
    body += "<line class=\"qorp-g\" x1=\"";
    append_one_decimal(body, rule_x);
    body += "\" y1=\"";
    append_one_decimal(body, top);
    body += "\" x2=\"";
    append_one_decimal(body, rule_x);
    body += "\" y2=\"";
    append_one_decimal(body, top + h * row_count);
    body += "\"/><line class=\"qorp-g\" x1=\"";
    append_one_decimal(body, left);
    body += "\" y1=\"";
    append_one_decimal(body, top + h);
    body += "\" x2=\"";
    append_one_decimal(body, left + static_cast<double>(c) * w);
    body += "\" y2=\"";
    append_one_decimal(body, top + h);
    body += "\"/>";

    for (std::size_t i = 0; i < m; ++i) {
        const double row_top = top + static_cast<double>(i + 1) * h;
        for (std::size_t j = 0; j < a; ++j) {
            const bool bit = ((i >> (a - 1 - j)) & 1u) != 0;
            append_sized_text(body, "qorp-t", column_x(j), row_top + baseline, font, bit ? "1" : "0");
        }
        for (std::size_t q = 0; q < columns.size(); ++q) {
            const double cell_x = left + static_cast<double>(a + q) * w;
            const std::span<const std::optional<double>> values = columns[q].values;
            if (i < values.size() && values[i]) {
                append_value_cell(body, *values[i], cell_x + 3.0, row_top + 1.0, w - 6.0, h - 2.0, cell_x + w / 2.0,
                                  row_top + baseline, font);
            } else {
                append_sized_text(body, "qorp-t", cell_x + w / 2.0, row_top + baseline, font, "-");
            }
        }
        if (highlight && i == highlighted) {
            append_rect(body, "qorp-k", left - 2.0, row_top, static_cast<double>(c) * w + 4.0, h);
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
    const double font = std::min(std::max(0.4 * o, 8.0), 14.0);
    const double u = (380.0 - static_cast<double>(columns) * o) / 2.0 + 120.0;

    body += "<text class=\"qorp-l\" x=\"";
    append_one_decimal(body, u + static_cast<double>(columns) * o / 2.0);
    body += "\" y=\"48\" text-anchor=\"middle\">";
    body += xml_escape(joined_names(variables.subspan(row_bits)));
    body += "</text>";
    append_label(body, "qorp-l", u - 40.0, 68.0, "end", xml_escape(joined_names(variables.first(row_bits))));

    for (std::uint64_t i = 0; i < columns; ++i) {
        append_label(body, "qorp-lt", (static_cast<double>(i) + 0.5) * o + u, 68.0, "middle",
                     bit_digits(gray_code(i), 0, column_bits));
    }
    for (std::uint64_t r = 0; r < rows; ++r) {
        const double y = 74.0 + static_cast<double>(r) * o;
        append_label(body, "qorp-lt", u - 6.0, y + o / 2.0 + 4.0, "end", bit_digits(gray_code(r), 0, row_bits));
        for (std::uint64_t j = 0; j < columns; ++j) {
            const double x = static_cast<double>(j) * o + u;
            const std::uint64_t k = (gray_code(r) << column_bits) | gray_code(j);
            if (k < values.size() && values[k]) {
                append_value_cell(body, *values[k], x, y, o - 2.0, o - 2.0, x + o / 2.0 - 1.0, y + o / 2.0 + 0.35 * font,
                                  font);
            } else {
                append_rect(body, "qorp-f", x, y, o - 2.0, o - 2.0);
            }
            if (highlight && k == highlighted) append_rect(body, "qorp-k", x - 2.0, y - 2.0, o + 2.0, o + 2.0);
        }
    }
}

}  // namespace qor::figures
