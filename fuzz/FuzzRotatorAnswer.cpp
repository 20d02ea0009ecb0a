// A datagram on the rotator answer port, from whoever sends one: an answer is
// taken only with a number in it, and that number reads back.
#include "FuzzCheck.h"

#include "platform/core/NumberFormat.h"
#include "station/sky/RotatorProtocol.h"

#include <QByteArray>

#include <cstdint>

using namespace station::rotator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray payload(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = decode(payload);
    FUZZ_CHECK(text.size() == payload.size());
    FUZZ_CHECK(encode(text).size() == payload.size());
    const auto answer = parseAnswer(payload);
    if (!answer) return 0;
    FUZZ_CHECK(platform::TryStrToFloat(answer->value.toStdString()).has_value());
    return 0;
}
