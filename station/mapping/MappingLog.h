#pragma once
// The mapping logger's text: the memo's lines as the clipboard takes them
// and as "logger.txt" holds them.
#include <QString>
#include <QStringList>

#include <string>

namespace station {

inline constexpr const char* LoggerFileName = "logger.txt";

// The lines joined by CR LF, no line end after the last.
QString loggerClipboardText(const QStringList& lines);

// 8-bit text (a character outside Latin-1 becomes "?"), every line ended by
// CR LF, the last one too.
std::string loggerFileBytes(const QStringList& lines);

// Writes "logger.txt" into `folder` whole or not at all; a failure throws
// EFCreateError 'Cannot create file "<path>". <reason>' and leaves an
// earlier file as it was.
void saveLoggerFile(const std::string& folder, const QStringList& lines);

} // namespace station
