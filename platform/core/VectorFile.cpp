/*
 * Writes a range of a TVector<double> as the text of a vector value file. encodeVectorValues puts
 * the range and precision within bounds and formats each element. StoreOnFile hands that text to
 * replaceFileContents and turns a create failure into false.
 */
#include "VectorFile.h"

#include "Errors.h"
#include "FileIO.h"
#include "NumberFormat.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

std::string formatElement(double value, int precision) {
    if (precision >= 0) {
        std::string picture = "0";
        // A precision of 3 gives the picture "0.000"; a precision of 0 gives "0".
        if (precision > 0) picture += "." + std::string(static_cast<size_t>(precision), '0');
        return FormatFloat(picture, value);
    }
    // Scientific, right-aligned: 13 characters for -1, 26 for -2.
    const int width = precision == -1 ? 13 : 26;
    const int digits = precision == -1 ? 6 : 17;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*E", width, digits, value);
    return buf;
}

} // namespace

std::string encodeVectorValues(const TVector<double>& vector, int first, int last, int precision) {
    // A precision below -2 falls back to 2 decimals, not to -2.
    if (precision < -2) precision = 2;
    if (precision > 20) precision = 20;
    // E.g. first 10 and last 3 on 5 elements: swapped to 3..10, then clipped to 3..5, so the
    // header is "3 5". An empty vector gives the header "1 0" and no element lines.
    if (last < first) std::swap(first, last);
    if (first < 1) first = 1;
    const auto count = static_cast<long long>(vector.NrOfElem());
    if (last > count) last = static_cast<int>(count);
    std::string out = std::to_string(first) + " " + std::to_string(last) + "\r\n";
    for (int i = first; i <= last; ++i) {
        out += formatElement(vector[static_cast<size_t>(i)], precision);
        out += "\r\n";
    }
    return out;
}

bool StoreOnFile(const TVector<double>& vector, int first, int last, int precision, const std::string& fileName) {
    try {
        replaceFileContents(fileName, encodeVectorValues(vector, first, last, precision));
        return true;
    } catch (const EFCreateError&) {
        return false;
    }
}

} // namespace platform
