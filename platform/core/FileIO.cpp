#include "FileIO.h"

#include "Errors.h"

#include <QFile>
#include <QSaveFile>

namespace platform {

std::optional<std::string> readFileBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray data = f.readAll();
    return std::string(data.constData(), static_cast<size_t>(data.size()));
}

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly)) return f.errorString().toStdString();
    if (f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        std::string why = f.errorString().toStdString();
        f.cancelWriting();
        return why.empty() ? "write failed" : why;
    }
    if (!f.commit()) return f.errorString().toStdString();
    return {};
}

void replaceFileContents(const std::string& path, std::string_view bytes) {
    const std::string failure = writeFileAtomically(path, bytes);
    if (!failure.empty()) throw EFCreateError("Cannot create file \"" + path + "\". " + failure);
}

} // namespace platform
