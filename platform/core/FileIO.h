#pragma once
// Whole-file reads and writes. A file that is rewritten goes to a temporary
// file beside it that is renamed over the old one, so a failed write never
// leaves a half-written file; the failure comes back as a text for the user.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file's bytes; nullopt when it cannot be opened.
std::optional<std::string> readFileBytes(const std::string& path);

// Writes `bytes` to `path` atomically. Returns an empty string on success,
// else the reason (for example "Permission denied").
std::string writeFileAtomically(const std::string& path, std::string_view bytes);

// The same, throwing EFCreateError with the class library's wording,
// 'Cannot create file "<path>". <reason>', so no caller can report a file as
// written when it is not.
void replaceFileContents(const std::string& path, std::string_view bytes);

} // namespace platform
