#include "InitFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // A CR LF ending leaves a CR that is dropped here, so a line holding only CR counts as empty.
    if (!folder.empty() && folder.back() == '\r') folder.remove_suffix(1);
    if (folder.empty()) return std::nullopt;
    return QString::fromLocal8Bit(folder.data(), static_cast<qsizetype>(folder.size()));
}

std::optional<std::string> readInitFile(const std::string& path) {
    // Opened without waiting, so a FIFO or a device cannot hold the start-up;
    // only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // Reading stops at end of file, on an error or once the cap is filled, and the buffer then
        // shrinks to what arrived.
        std::string data(static_cast<size_t>(MaxInitFileBytes), '\0');
        size_t got = 0;
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        data.resize(got);
        bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

std::optional<QString> readStartFolder(const QString& folder) {
    const auto bytes = readInitFile(QDir(folder).filePath(QStringLiteral("init.txt")).toStdString());
    if (!bytes) return std::nullopt;
    return startFolderOf(*bytes);
}

QString folderToList(const QString& currentFolder, const std::optional<QString>& startFolder) {
    if (!startFolder) return currentFolder;
    const QString folder = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(*startFolder));
    const QFileInfo info(folder);
    // A folder the viewer cannot enter and list counts as a missing one.
    const bool listable = info.isDir() && info.isReadable() && info.isExecutable() &&
                          ::access(QFile::encodeName(folder).constData(), R_OK | X_OK) == 0;
    return listable ? folder : currentFolder;
}

} // namespace terrazoom
