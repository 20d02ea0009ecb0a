// A caption file ("<name>.capt") beside a chart data file from another
// machine, and the caption built from the LO text a user typed: the chart
// caption is one short line, and the caption line holds a real frequency.
#include "FuzzCheck.h"

#include "platform/core/Errors.h"
#include "station/measurement/MeasurementFiles.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using namespace station;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString caption = captionFromBytes(bytes);
    FUZZ_CHECK(caption.size() <= MaxCaptionChars);
    FUZZ_CHECK(!caption.contains(QLatin1Char('\n')) && !caption.contains(QLatin1Char('\r')));
    if (!caption.isEmpty()) FUZZ_CHECK(caption.front() > QLatin1Char(' ') && caption.back() > QLatin1Char(' '));

    // The first 8 bytes set the receiver, the rest is the LO text.
    if (size < 8) return 0;
    MeasurementSettings settings;
    std::memcpy(&settings.centerFrequencyHz, data, 4);
    std::memcpy(&settings.sampleRate, data + 4, 4);
    settings.gainPosition = data[0] % 101;
    settings.loText.assign(bytes.substr(8));
    try {
        const std::string line = buildCaptionLine(settings);
        const std::string freq = "Freq=" + std::to_string(systemFrequencyMhz(settings)) + "Mhz";
        FUZZ_CHECK(line.find(freq) != std::string::npos);
    } catch (const platform::EConvertError&) {
    }
    return 0;
}
