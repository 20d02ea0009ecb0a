// The viewer's "init.txt", which anyone may edit: line 9 is the folder to
// list first. What comes out is one non-empty line, and the folder the list
// shows is either that folder or the current one.
#include "FuzzCheck.h"

#include "viewer/core/InitFile.h"

#include <QDir>

#include <cstdint>
#include <string_view>

using namespace terrazoom;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<QString> folder = startFolderOf(bytes);
    size_t lineEnds = 0;
    for (char c : bytes) lineEnds += c == '\n';
    if (lineEnds < 8) FUZZ_CHECK(!folder);
    if (!folder) return 0;
    FUZZ_CHECK(!folder->isEmpty());
    FUZZ_CHECK(!folder->contains(QLatin1Char('\n')));

    const QString current = QStringLiteral("/nonexistent-fuzz-folder");
    const QString shown = folderToList(current, folder);
    FUZZ_CHECK(shown == current || shown == QDir::cleanPath(QDir(current).absoluteFilePath(*folder)));
    return 0;
}
