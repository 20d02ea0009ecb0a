/*
 * Turns the logger's lines into clipboard text (CR LF between lines) and file bytes (CR LF after
 * each line, non-Latin-1 characters as "?"), then writes them to logger.txt.
 */
#include "MappingLog.h"

#include "platform/core/FileIO.h"

namespace station {

QString loggerClipboardText(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

std::string loggerFileBytes(const QStringList& lines) {
    std::string out;
    for (const QString& line : lines) {
        for (QChar c : line) out += c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?';
        out += "\r\n";
    }
    return out;
}

void saveLoggerFile(const std::string& folder, const QStringList& lines) {
    // An empty folder name writes to the bare file name, in the current folder.
    const std::string path = folder.empty() ? std::string(LoggerFileName) : folder + "/" + LoggerFileName;
    platform::replaceFileContents(path, loggerFileBytes(lines));
}

} // namespace station
