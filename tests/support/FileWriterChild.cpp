// A program that writes a file through the checked writer until it is
// killed, for the tests of what a killed writer leaves behind.
//
//   file-writer-child <path> <bytes> loop [named]
//     writes <bytes> bytes of one letter (A, B, C, ...) again and again,
//     telling "writing <n>" on standard output before each write;
//   file-writer-child <path> <bytes> stage [named]
//     stages <bytes> bytes of "N", tells "staged" and waits for its input to
//     end without committing.
// "named" takes the named-temporary path of file systems without O_TMPFILE.
#include "platform/core/FileIO.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <path> <bytes> loop|stage [named]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const size_t bytes = std::strtoull(argv[2], nullptr, 10);
    const std::string mode = argv[3];
    if (argc > 4 && std::string(argv[4]) == "named") platform::detail::allowUnnamedTemporaries(false);

    if (mode == "stage") {
        platform::StagedFile file;
        const std::string failure = file.stage(path, std::string(bytes, 'N'));
        std::printf("%s\n", failure.empty() ? "staged" : failure.c_str());
        std::fflush(stdout);
        char c;
        while (::read(STDIN_FILENO, &c, 1) > 0) {
        }
        return 0;
    }
    for (unsigned n = 0;; ++n) {
        std::printf("writing %u\n", n);
        std::fflush(stdout);
        const std::string failure = platform::writeFileAtomically(path, std::string(bytes, static_cast<char>('A' + n % 26)));
        if (!failure.empty()) {
            std::printf("failed: %s\n", failure.c_str());
            std::fflush(stdout);
            return 1;
        }
    }
}
