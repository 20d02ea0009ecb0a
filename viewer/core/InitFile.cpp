#include "InitFile.h"

#include "platform/core/FileIO.h"

#include <QDir>
#include <QFileInfo>

namespace terrazoom {

std::optional<QString> startFolderOf(std::string_view initBytes) {
    constexpr int StartFolderLine = 9;
    std::string_view rest = initBytes;
    for (int line = 1; line < StartFolderLine; ++line) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(end + 1);
    }
    std::string_view folder = rest.substr(0, rest.find('\n'));
    if (!folder.empty() && folder.back() == '\r') folder.remove_suffix(1);
    if (folder.empty()) return std::nullopt;
    return QString::fromLocal8Bit(folder.data(), static_cast<qsizetype>(folder.size()));
}

std::optional<QString> readStartFolder(const QString& folder) {
    const auto bytes = platform::readFileBytes(QDir(folder).filePath(QStringLiteral("init.txt")).toStdString());
    if (!bytes) return std::nullopt;
    return startFolderOf(*bytes);
}

QString folderToList(const QString& currentFolder, const std::optional<QString>& startFolder) {
    if (!startFolder) return currentFolder;
    const QString folder = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(*startFolder));
    return QFileInfo(folder).isDir() ? folder : currentFolder;
}

} // namespace terrazoom
