#pragma once
// Maidenhead locator ("QRA locator") of a station position and back. The
// pairs are field (A-R), square (0-9), subsquare (A-X, written upper case)
// and extended square (0-9), longitude first in each pair.
#include <string>

namespace station {

// The 8-character locator of a position in decimal degrees (north and east
// positive). Each character is the truncated quotient of the remainder by its
// step. A position on the north or east edge of the grid (90 N, 180 E) gets
// the last cell there ("R", "9", "X", "9"), so the result is always a valid
// locator; positions outside -90..90 and -180..180 are taken to the nearest
// edge cell (callers refuse them before).
std::string LatLonToLocator(double latitudeDeg, double longitudeDeg);

// The position a 4-, 6- or 8-character locator stands for (lower case is
// accepted, blanks are not): the centre of the extended square for 8
// characters, of the subsquare for 6, and of subsquare "IL" of the square
// for 4. False for any other text; then neither out value is touched.
bool LocatorToLatLon(std::string locator, double& latitudeDeg, double& longitudeDeg);

} // namespace station
