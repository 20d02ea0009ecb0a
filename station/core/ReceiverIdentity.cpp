/*
 * Asks the receiver driver for its device count and then the name and USB strings of one device,
 * printing each value to the console as it is read. isAcceptableIdentityText judges such a string
 * byte by byte.
 */
#include "ReceiverIdentity.h"

#include "platform/core/Console.h"

namespace station {

ReceiverListing listReceiver(platform::ReceiverDriver& driver, uint32_t deviceIndex) {
    ReceiverListing listing;
    listing.count = driver.deviceCount();
    platform::consoleLine(std::to_string(listing.count));
    // With no device the name and USB strings stay empty and only the count is printed.
    if (listing.count == 0) return listing;
    listing.name = driver.deviceName(deviceIndex);
    platform::consoleLine(listing.name);
    platform::UsbStrings usb;
    driver.usbStrings(deviceIndex, usb);
    listing.manufacturer = usb.manufacturer;
    listing.product = usb.product;
    listing.serial = usb.serial;
    platform::consoleLine(listing.manufacturer);
    platform::consoleLine(listing.product);
    platform::consoleLine(listing.serial);
    return listing;
}

bool isAcceptableIdentityText(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E || c == '?') return false;
    return true;
}

} // namespace station
