#pragma once
// The system frequency: the frequency at the antenna when a converter with
// local oscillator `loFrequencyMhz` sits before the receiver tuned to
// `tuningFrequencyHz`. The one rule for the main window's display, captions,
// file names and saved measurements.
#include <cstdint>

namespace station {

// LO MHz + tuning frequency in whole MHz (fraction dropped), added in 64 bits
// and held to the 32-bit range, so an extreme LO shows the limit instead of
// wrapping to a negative frequency.
int32_t systemFrequencyMhz(int64_t loFrequencyMhz, int64_t tuningFrequencyHz);

} // namespace station
