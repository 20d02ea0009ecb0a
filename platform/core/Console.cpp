#include "Console.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<std::FILE*> consoleStream{nullptr};
}

void consoleLine(std::string_view text) {
    std::FILE* f = consoleStream.load();
    if (!f) f = stdout;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
}

void setConsoleStream(std::FILE* stream) { consoleStream.store(stream); }

} // namespace platform
