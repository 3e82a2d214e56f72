#pragma once

// Numbers as the figure templates write them. A bare "{}" of a number is its shortest
// decimal that reads back as the same double, never in exponent form ("44", "0.1",
// "100000000000000000000"); "{:.N}" is exactly N decimals, rounded to nearest with exact
// ties to even on the double's own decimal value (133.75 to one decimal is "133.8", 0.25 is
// "0.2"). NaN is written "NaN", infinities "inf" and "-inf"; a negative zero keeps its sign.
//
// The append forms write into the caller's buffer without a temporary text, for the charts'
// inner loops.

#include <string>

namespace qor::figures {

std::string shortest_number_text(double value);
void append_shortest_number(std::string& out, double value);

// `decimals` from 0 to 40; values outside are clamped.
std::string fixed_number_text(double value, int decimals);
void append_fixed_number(std::string& out, double value, int decimals);

}  // namespace qor::figures
