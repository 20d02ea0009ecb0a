/*
 * Writes each line and a newline to the environment's console, else standard output, then flushes.
 */
#include "Console.h"

#include "Services.h"

namespace platform {

void consoleLine(std::string_view text) {
    std::FILE* f = services().console;
    if (!f) f = stdout;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
}

} // namespace platform
