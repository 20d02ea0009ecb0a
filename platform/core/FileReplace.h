#pragma once
// Writes a whole file so that it is either replaced completely or left as it
// was: the bytes go to a temporary file beside it, which is then renamed over
// the old one. A failure throws, so no caller can report a file as written
// when it is not.
#include <string>
#include <string_view>

namespace platform {

// Creates or replaces `path` with `bytes`. Throws EFCreateError with the
// class library's wording, 'Cannot create file "<path>". <reason>', when the
// file cannot be written.
void replaceFileContents(const std::string& path, std::string_view bytes);

} // namespace platform
