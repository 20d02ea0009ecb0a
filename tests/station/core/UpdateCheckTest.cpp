/*
 * Tests the update check in four parts: findVersionEntry pulling the value of the VERSION line out
 * of raw file bytes, compareVersions ordering version strings, checkForUpdate turning one download
 * into an outcome, a message and a saved or removed local copy, and updateCheckPlace giving the
 * default place unless services override it. The UpdateCheck fixture replaces the network with a
 * lambda that records the requested URL and returns a chosen body or failure. A fresh temporary
 * directory is the local folder, so each test starts with no copy and can check afterwards whether
 * one was left.
 */
#include "platform/core/Services.h"
#include "station/core/UpdateCheck.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using station::UpdateOutcome;

namespace {

// One parameter row: a name for the test, the raw file bytes, and the expected result, where
// nullopt means no VERSION line was found and an empty string means the line was found with
// nothing after the equals sign.
struct EntryCase {
    const char* name;
    QByteArray file;
    std::optional<std::string> entry;
};
// gtest finds PrintTo by argument-dependent lookup, so a failing row is reported by its name
// rather than as a dump of its bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class VersionEntry : public ::testing::TestWithParam<EntryCase> {};

} // namespace

// Between them the rows require that blanks, tabs, carriage returns and control bytes around the
// value are trimmed, the key is case sensitive, the first of two entries wins and a byte order
// mark before the key is skipped.
TEST_P(VersionEntry, Found) { EXPECT_EQ(station::findVersionEntry(GetParam().file), GetParam().entry); }

// The last argument names each instantiation after its row, so names must be unique and use only
// letters, digits and underscores. The UTF-16 row passes its length, 20, because the const char*
// constructor would stop at the first embedded zero byte.
INSTANTIATE_TEST_SUITE_P(
    Files, VersionEntry,
    ::testing::Values(EntryCase{"single", "VERSION=13.0.1", "13.0.1"},
                      EntryCase{"blanks", "  VERSION= 13.0.1  \r\n", "13.0.1"},
                      EntryCase{"tab_and_controls", "\tVERSION=13.0.1\x01\r\n", "13.0.1"},
                      EntryCase{"lower_case", "version=13.0.1\n", std::nullopt},
                      EntryCase{"empty_value", "VERSION=\n", ""},
                      EntryCase{"blank_value", "VERSION=   \r\n", ""},
                      EntryCase{"first_of_two", "VERSION=13.0.2\nVERSION=13.0.3\n", "13.0.2"},
                      EntryCase{"after_other_lines", "# Sarvenholt\r\nDATE=2026\r\nVERSION=14.0.0\r\n", "14.0.0"},
                      EntryCase{"cr_only", "X=1\rVERSION=13.1.0\r", "13.1.0"},
                      EntryCase{"utf8_bom", "\xEF\xBB\xBFVERSION=13.0.1\r\n", "13.0.1"},
                      EntryCase{"utf16le_bom", QByteArray("\xFF\xFEV\0E\0R\0S\0I\0O\0N\0=\0" "9\0", 20), "9"},
                      EntryCase{"no_entry", "<html>Not here</html>", std::nullopt},
                      EntryCase{"empty_file", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionOrder, ComparedAsNumbers) {
    EXPECT_EQ(station::compareVersions("13.0.0", "13.0.0"), 0);
    EXPECT_GT(station::compareVersions("13.0.1", "13.0.0"), 0);
    EXPECT_LT(station::compareVersions("12.0.0", "13.0.0"), 0);
    EXPECT_GT(station::compareVersions("13.10.0", "13.9.0"), 0);
    EXPECT_LT(station::compareVersions("9.9.9", "13.0.0"), 0);
    EXPECT_EQ(station::compareVersions("13.0", "13.0.0"), 0);
    EXPECT_GT(station::compareVersions("13.0.0.1", "13.0.0"), 0);
    // Not a dotted number: only equality is known, anything else is offered.
    EXPECT_GT(station::compareVersions("13.0.1-beta", "13.0.0"), 0);
    // An empty field between two dots also makes the string not a dotted number, so it compares as
    // greater and would be offered.
    EXPECT_GT(station::compareVersions("13..0", "13.0.0"), 0);
}

namespace {

// Runs checkForUpdate against a fake downloader and a temporary local folder.
class UpdateCheck : public ::testing::Test {
protected:
    // The three parts are the URL of the version file, the site URL quoted in messages, and the
    // folder that receives the copy.
    station::UpdateCheckPlace place() const {
        return {"https://maker.example/sarvenholt_version.txt", "https://maker.example/", dir.path().toStdString()};
    }
    QString copyPath() const { return dir.filePath(QStringLiteral("sarvenholt_version.txt")); }

    // Always checks against installed version 13.0.0. The lambda captures by reference; the tests
    // read requested after the call returns.
    station::UpdateCheckResult run(const std::string& body, bool ok = true) {
        return station::checkForUpdate(place(), "13.0.0", [&](const std::string& url) {
            requested = url;
            platform::DownloadResult r;
            r.ok = ok;
            // A failed download carries only an error text and an empty body.
            if (ok) r.body = body;
            else r.error = "Could not connect to server";
            return r;
        });
    }

    // Removed with its contents when the fixture is destroyed, so no copy outlives a test.
    QTemporaryDir dir;
    // The URL the fake downloader was last asked for.
    std::string requested;
};

} // namespace

// A newer version is announced with both versions and the site URL, and no copy is kept.
TEST_F(UpdateCheck, NewerVersionIsAnnouncedAndTheCopyRemoved) {
    const auto r = run("VERSION=13.0.1\r\n");
    EXPECT_EQ(requested, "https://maker.example/sarvenholt_version.txt");
    EXPECT_EQ(r.outcome, UpdateOutcome::Newer);
    EXPECT_EQ(r.message, "A newer version of Sarvenholt is available.\n\nInstalled version: 13.0.0\n"
                         "Available version: 13.0.1\n\nPlease download it from:\nhttps://maker.example/");
    EXPECT_FALSE(QFile::exists(copyPath()));
}

// The same version keeps the copy byte for byte, carriage return included.
TEST_F(UpdateCheck, SameVersionGivesTheLatestMessageAndKeepsTheCopy) {
    const auto r = run("VERSION=13.0.0\r\n");
    EXPECT_EQ(r.outcome, UpdateOutcome::Latest);
    EXPECT_EQ(r.message, "You have the latest version of Sarvenholt 13.0.0.");
    QFile copy(copyPath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("VERSION=13.0.0\r\n"));
}

// A lower version on the site also gives Latest, so a downgrade is never offered.
TEST_F(UpdateCheck, OlderVersionOnTheSiteIsNotOffered) {
    const auto r = run("VERSION=12.0.0\n");
    EXPECT_EQ(r.outcome, UpdateOutcome::Latest);
    EXPECT_EQ(r.message, "You have the latest version of Sarvenholt 13.0.0.");
}

// A lower-case key, a blank value and an HTML page each give the same Invalid message, and the
// copy is still present afterwards.
TEST_F(UpdateCheck, FileWithoutEntryOrValueIsInvalid) {
    for (const char* body : {"version=13.0.1\n", "VERSION=  \n", "<html>404</html>"}) {
        const auto r = run(body);
        EXPECT_EQ(r.outcome, UpdateOutcome::Invalid) << body;
        EXPECT_EQ(r.message, "The Sarvenholt version file is invalid.\nThe VERSION entry was not found.");
        EXPECT_TRUE(QFile::exists(copyPath()));
    }
}

// A copy left by an earlier check is removed, and a failed download writes no new one.
TEST_F(UpdateCheck, FailedDownloadLeavesNoCopy) {
    // A copy from an earlier check is removed before the download.
    {
        // The block closes the file before the check runs.
        QFile old(copyPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("VERSION=13.0.0\n");
    }
    const auto r = run("", false);
    EXPECT_EQ(r.outcome, UpdateOutcome::ConnectionFailed);
    EXPECT_EQ(r.message, "Error connecting to the Sarvenholt web site.\nPlease check your Internet connection and try again.");
    EXPECT_FALSE(QFile::exists(copyPath()));
}

// A folder that does not exist cannot receive the copy; the message starts with the fixed text and
// names the intended file path.
TEST_F(UpdateCheck, CopyThatCannotBeWrittenIsReportedAsSuch) {
    station::UpdateCheckPlace p = place();
    p.localFolder = dir.filePath(QStringLiteral("missing/folder")).toStdString();
    const auto r = station::checkForUpdate(p, "13.0.0", [](const std::string&) {
        platform::DownloadResult d;
        d.ok = true;
        d.body = "VERSION=13.0.1\n";
        return d;
    });
    EXPECT_EQ(r.outcome, UpdateOutcome::CopyNotWritten);
    // rfind with position 0 returns 0 only when the message begins with the given text.
    EXPECT_EQ(r.message.rfind("The Sarvenholt version file was downloaded but could not be saved beside the program:\n", 0),
              0u)
        << r.message;
    EXPECT_NE(r.message.find("missing/folder/sarvenholt_version.txt"), std::string::npos);
}

// The body is 16 + 8000 = 8016 bytes, above the 4096 passed to the limit, so saving the copy
// fails.
TEST_F(UpdateCheck, CopyOnAFullDiskIsReportedAndNotLeftBehind) {
    std::string body = "VERSION=13.0.1\r\n";
    body += std::string(8000, '#');
    station::UpdateCheckResult r{};
    {
        // The limit applies only inside this block, so the temporary directory's cleanup runs
        // without it.
        testsupport::FileSizeLimit fullDisk(4096);
        r = run(body);
    }
    EXPECT_EQ(r.outcome, UpdateOutcome::CopyNotWritten);
    // The message gives the path with the platform's separators, followed by the reason for the
    // failure.
    EXPECT_EQ(r.message, "The Sarvenholt version file was downloaded but could not be saved beside the program:\n" +
                             QDir::toNativeSeparators(copyPath()).toStdString() + "\nFile too large");
    // QDir::Hidden also lists dot files, so a hidden partial file would fail the test too.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The downloader sets tooLarge and leaves ok false; the check reports TooLarge rather than
// ConnectionFailed and saves nothing.
TEST_F(UpdateCheck, FileOverTheCapIsNotAConnectionError) {
    const auto r = station::checkForUpdate(place(), "13.0.0", [](const std::string&) {
        platform::DownloadResult d;
        d.error = "Maximum file size exceeded";
        d.tooLarge = true;
        return d;
    });
    EXPECT_EQ(r.outcome, UpdateOutcome::TooLarge);
    EXPECT_EQ(r.message, "The Sarvenholt version file on the web site is larger than 64 KB, so it was not read.\n"
                         "Please look for a new version at:\nhttps://maker.example/");
    EXPECT_FALSE(QFile::exists(copyPath()));
}

TEST(UpdateCheckPlace, DefaultsToTheMakersSiteAndCanBeMoved) {
    const station::UpdateCheckPlace real = station::updateCheckPlace();
    // 23 is the length of the file-name suffix being compared.
    EXPECT_EQ(real.versionFileUrl.substr(real.versionFileUrl.size() - 23), "/sarvenholt_version.txt");
    EXPECT_EQ(real.siteUrl.back(), '/');
    {
        platform::Services s;
        s.updateCheckPlace = station::UpdateCheckPlace{"http://127.0.0.1:1/v.txt", "http://x/", "/tmp"};
        // The override holds only inside this block; afterwards the default place returns.
        platform::ScopedServices moved(s);
        EXPECT_EQ(station::updateCheckPlace().versionFileUrl, "http://127.0.0.1:1/v.txt");
    }
    EXPECT_EQ(station::updateCheckPlace().versionFileUrl, real.versionFileUrl);
}
