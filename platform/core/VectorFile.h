#pragma once
// The vector value file of a TVector: a line "first last", then one element
// per line in fixed-point notation, every line ended by CR LF.
#include "Vector.h"

#include <string>

namespace platform {

// The file's text for elements first..last. The range is put in order and
// clipped to the vector (first at least 1, last at most the element count);
// precision is kept within -2..20: 0 to 20 give that many decimals, -1 and -2
// scientific notation in fields of 13 and 26 characters.
std::string encodeVectorValues(const TVector<double>& vector, int first, int last, int precision);

// Writes that text to `fileName` (a temporary file renamed over the old one).
// Returns true only when the whole file was written.
bool StoreOnFile(const TVector<double>& vector, int first, int last, int precision, const std::string& fileName);

} // namespace platform
