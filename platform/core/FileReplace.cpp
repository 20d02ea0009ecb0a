/*
 * Replaces a file through QSaveFile, which writes to a temporary file that only commit() renames
 * over the target.
 */
#include "FileReplace.h"

#include "Errors.h"

#include <QSaveFile>
#include <QString>

namespace platform {

void replaceFileContents(const std::string& path, std::string_view bytes) {
    QSaveFile file(QString::fromStdString(path));
    auto fail = [&] {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        throw EFCreateError("Cannot create file \"" + path + "\". " + reason);
    };
    if (!file.open(QIODevice::WriteOnly)) fail();
    // A short write counts as a failure, so a partly written file is cancelled and never
    // committed.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) fail();
    if (!file.commit()) fail();
}

} // namespace platform
