#pragma once
// Locale-free number conversions that reproduce the class library's rules:
// "." as decimal separator whatever the user's locale, picture formats such as
// "00.0000" or "#0.00" with ties rounded away from zero, and conversion errors
// carrying the original messages.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Fixes the process number format once QApplication runs: LC_NUMERIC "C", so
// that no C library routine formats or parses with a "," separator.
void setProcessNumberFormat();

// Picture format of the class library ("0" digit, "#" optional digit, "."
// decimal point, "," thousands grouping, optional ";" negative section).
std::string FormatFloat(std::string_view picture, double value);

// Shortest general form with up to 15 significant digits ("5", "0.23",
// "2.4", "1E-7"), as the class library's FloatToStr.
std::string FloatToStr(double value);

// The C++ stream default: %g with 6 significant digits ("2.4e+06", "1e-07").
std::string FormatStreamReal(double value);

std::string IntToStr(long long value);

// Strict conversions; failures throw EConvertError with
// "'<text>' is not a valid integer value" or
// "'<text>' is not a valid floating point value".
int32_t StrToInt(std::string_view text);
double StrToFloat(std::string_view text);

std::optional<int32_t> TryStrToInt(std::string_view text);
std::optional<double> TryStrToFloat(std::string_view text);

} // namespace platform
