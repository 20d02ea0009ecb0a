#pragma once
// Creates every window of the station once, in the fixed order; the main
// window first, whose constructor reads the settings and probes the receiver
// before any other window exists.
namespace station {

void createStationWindows();
// Tests only: destroys the windows again in reverse order.
void destroyStationWindows();

} // namespace station
