#pragma once
// "init.txt", read from the current folder when the viewer starts: lines 1 to
// 8 are skipped, line 9 names the folder to list first. Neither program
// writes it.
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace terrazoom {

// Line 9 of the file's bytes (lines of any length; LF or CR LF ends a line),
// taken as 8-bit text of the system; nothing when the file has fewer than
// nine lines or line 9 is empty.
std::optional<QString> startFolderOf(std::string_view initBytes);

// The most of "init.txt" that is read: far more than its nine lines need.
constexpr long long MaxInitFileBytes = 64 * 1024;

// The first MaxInitFileBytes of the file at `path` when it is a regular file
// (or a link to one); nothing for anything else (a FIFO, a device, a folder)
// or a file that cannot be opened. Never waits for a writer.
std::optional<std::string> readInitFile(const std::string& path);

// The start folder of "init.txt" in `folder`; nothing without that file (or
// when it is no regular file) or without a line 9.
std::optional<QString> readStartFolder(const QString& folder);

// The folder the file list shows first: the start folder when it names a
// folder that exists (a relative name counts from `currentFolder`), else
// `currentFolder` itself (also for a folder that cannot be entered or listed).
QString folderToList(const QString& currentFolder, const std::optional<QString>& startFolder);

} // namespace terrazoom
