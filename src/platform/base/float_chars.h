// Floating-point numbers to and from text in std::to_chars's and from_chars's forms, never the locale's.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace gw {

// Shortest: the fewest characters that read back as the value, in fixed or
// scientific notation (fixed on a tie), as std::to_chars(first, last, value)
// writes them. Fixed: the same digits, never with an exponent.
enum class FloatForm { Shortest, Fixed };

void AppendFloat(std::string& out, float value, FloatForm form = FloatForm::Shortest);
void AppendFloat(std::string& out, double value, FloatForm form = FloatForm::Shortest);

// A whole word as std::from_chars reads it ("1.5", "-2e3", "inf"; no '+',
// spaces or hex): invalid_argument unless all of it is the number,
// result_out_of_range when it does not fit.
std::errc ParseFloat(std::string_view word, double& value);
std::errc ParseFloat(std::string_view word, float& value);

// The same on printf and strtod, for standard libraries whose to_chars and
// from_chars take no floating point (the browser build's). Built everywhere so
// that it is checked against the standard ones.
void AppendFloatPortable(std::string& out, float value, FloatForm form);
void AppendFloatPortable(std::string& out, double value, FloatForm form);
std::errc ParseFloatPortable(std::string_view word, double& value);
std::errc ParseFloatPortable(std::string_view word, float& value);

}  // namespace gw
