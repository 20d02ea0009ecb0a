// The version file fetched from the web: any bytes, any encoding. Finding the
// entry and comparing it with the installed version must end with an answer.
#include "FuzzCheck.h"

#include "station/core/UpdateCheck.h"
#include "station/core/Version.h"

#include <QByteArray>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto entry = station::findVersionEntry(file);
    if (!entry) return 0;
    FUZZ_CHECK(entry->find('\n') == std::string::npos && entry->find('\r') == std::string::npos);
    FUZZ_CHECK(station::compareVersions(*entry, *entry) == 0);
    station::compareVersions(*entry, station::InstalledVersion);
    station::compareVersions(station::InstalledVersion, *entry);
    return 0;
}
