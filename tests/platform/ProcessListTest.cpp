#include "platform/core/Services.h"
#include "platform/core/ProcessList.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {
void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}
// A literal with its embedded NULs, without the terminating one.
template <size_t N>
std::string bytes(const char (&s)[N]) {
    return std::string(s, N - 1);
}
} // namespace

TEST(ProcessList, NamesFromCommandNameAndFirstArgument) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    // A Windows program under Wine: its command name and its path in argv[0].
    writeFile(root / "123" / "comm", "PstRotator.exe\n");
    writeFile(root / "123" / "cmdline", bytes("C:\\Program Files\\PstRotator\\PstRotator.exe\0-x\0"));
    // The loader's name as command, the program only in argv[0].
    writeFile(root / "456" / "comm", "wine64-preload\n");
    writeFile(root / "456" / "cmdline", bytes("Z:\\opt\\Other.exe\0"));
    writeFile(root / "789" / "comm", "bash\n");
    writeFile(root / "789" / "cmdline", bytes("/usr/bin/bash\0"));
    writeFile(root / "999" / "comm", "kworker/0:1\n"); // kernel thread: empty cmdline
    writeFile(root / "999" / "cmdline", "");
    writeFile(root / "self" / "comm", "ignored\n");

    std::vector<std::string> names = platform::processNamesUnder(root.string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Other.exe", "PstRotator.exe", "bash", "kworker/0:1", "wine64-preload"}));
}

TEST(ProcessList, UnreadableFolderGivesNoNames) {
    EXPECT_TRUE(platform::processNamesUnder("/nonexistent/proc").empty());
}

TEST(ProcessList, InstalledListerIsUsed) {
    platform::Services s;
    s.processLister = [] { return std::vector<std::string>{"PstRotator.exe"}; };
    auto scope = std::make_unique<platform::ScopedServices>(s);
    EXPECT_EQ(platform::runningProcessNames(), std::vector<std::string>{"PstRotator.exe"});
    scope.reset();
}
