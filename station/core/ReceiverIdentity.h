#pragma once
// Listing of the receiver's identity, shared by the start-up check, "Check
// RTL- SDR" and the measurement start: the device count, then name,
// manufacturer, product and serial, each on its own line of standard output.
#include "platform/core/Receiver.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace station {

struct ReceiverListing {
    uint32_t count = 0;
    std::string name, manufacturer, product, serial;
};

ReceiverListing listReceiver(platform::ReceiverDriver& driver, uint32_t deviceIndex);

// An identity string is plausible when every byte is printable ASCII other
// than "?": names such as "ezcap USB 2.0 DVB-T/DAB/FM dongle" pass; control
// characters, "?" and bytes outside ASCII (what a wrong driver shows) fail.
bool isAcceptableIdentityText(std::string_view text);

} // namespace station
