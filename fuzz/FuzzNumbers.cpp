// Number texts as they come from the settings file, typed fields and rotator
// answers: the strict conversions must agree with their Try forms, and what
// the formatters write must read back.
#include "FuzzCheck.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace platform;

    const auto i = TryStrToInt(text);
    bool threw = false;
    try {
        FUZZ_CHECK(StrToInt(text) == i);
    } catch (const EConvertError&) {
        threw = true;
    }
    FUZZ_CHECK(threw == !i.has_value());
    if (i) FUZZ_CHECK(TryStrToInt(IntToStr(*i)) == i);

    const auto d = TryStrToFloat(text);
    threw = false;
    try {
        const double v = StrToFloat(text);
        FUZZ_CHECK(d && (v == *d || (std::isnan(v) && std::isnan(*d))));
    } catch (const EConvertError&) {
        threw = true;
    }
    FUZZ_CHECK(threw == !d.has_value());
    if (d) {
        FUZZ_CHECK(std::isfinite(*d));
        // The written forms read back (rounded to their digits).
        FUZZ_CHECK(TryStrToFloat(FloatToStr(*d)).has_value());
        FUZZ_CHECK(TryStrToFloat(FormatStreamReal(*d)).has_value());
        FormatFloat("00.0000", *d);
        FormatFloat("#,##0.00;-#,##0.00", *d);
    }
    return 0;
}
