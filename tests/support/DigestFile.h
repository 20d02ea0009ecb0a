#pragma once
// Picture and file digests kept in a committed "<sha256> <name>" file, so a
// rendering change shows as a test failure; setting the test's write variable
// to a path writes the digests of this build there instead.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QList>

#include <map>
#include <string>

namespace testsupport {

inline std::string sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

inline std::string imageSha(const QImage& image) {
    return sha256Hex(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
}

// Name -> digest; empty when the file is missing.
inline std::map<std::string, std::string> readDigestFile(const QString& path) {
    std::map<std::string, std::string> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
        const QList<QByteArray> parts = f.readLine().trimmed().split(' ');
        if (parts.size() == 2 && !parts[0].startsWith('#')) out[parts[1].toStdString()] = parts[0].toStdString();
    }
    return out;
}

inline bool writeDigestFile(const QString& path, const std::map<std::string, std::string>& digests) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (const auto& [name, digest] : digests) f.write((digest + " " + name + "\n").c_str());
    return true;
}

} // namespace testsupport
