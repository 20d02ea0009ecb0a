// The solar flux download against a real FTP server on the loopback address:
// a good list, a broken list, an empty file, a missing file, a transfer that
// breaks midway, a server that stalls or crawls, and no server. Only a good
// list replaces the local copy.
#include "Fixtures.h"
#include "FtpTestServer.h"

#include "platform/core/FileIO.h"
#include "station/sky/SolarFluxDownload.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

using station::SolarFluxFetchOutcome;
using testsupport::skyTestFile;

namespace {

// Written to the local copy before each test; every failing fetch must leave exactly this text
// behind.
constexpr const char* Previous = "the copy of an earlier day";

// One FTP server serves the whole suite, with each directory holding the file for one case. Each
// test writes into its own temporary copy.
class SolarFluxDownload : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Created once for the suite and deleted in TearDownTestSuite, so every test of the
        // fixture shares its port.
        server_ = new testsupport::FtpTestServer();
        const QByteArray good = QByteArray::fromStdString(skyTestFile("rad.txt"));
        server_->put(QStringLiteral("pub/lists/radio/rad.txt"), good);
        QByteArray broken = good;
        // The swap keeps the field ten characters wide, so only the comma makes this list invalid.
        broken.replace("       144", "       1,4");
        server_->put(QStringLiteral("broken/rad.txt"), broken);
        server_->put(QStringLiteral("empty/rad.txt"), QByteArray());
        server_->put(QStringLiteral("midway/rad.txt"), good);
        // 200 KiB of '#', which the fetch is expected to refuse as larger than any list.
        server_->put(QStringLiteral("huge/rad.txt"), QByteArray(200 * 1024, '#'));
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        copy_ = dir_.filePath(QStringLiteral("SunFlowNoaa.txt")).toStdString();
        // An empty result means the write succeeded; any other text stops the test before the
        // fetch.
        ASSERT_EQ(platform::writeFileAtomically(copy_, Previous), "");
    }

    static station::SolarFluxSource source(int port, const std::string& directory) {
        station::SolarFluxSource s;
        s.host = "127.0.0.1";
        s.port = port;
        s.directory = directory;
        s.fileName = "rad.txt";
        s.password = " guest@noaa.gov ";
        // A one-second connect limit and a 1.5-second total keep every failing case far below the
        // ten-second bound the tests check.
        s.connectTimeoutMs = 1000;
        s.totalTimeoutMs = 1500;
        return s;
    }
    station::SolarFluxFetch fetch(const station::SolarFluxSource& s) { return station::fetchSolarFluxList(s, copy_); }
    // "<missing>" makes a copy that cannot be read fail the comparison instead of passing as an
    // empty text.
    std::string copy() const { return platform::readFileBytes(copy_).value_or("<missing>"); }

    static testsupport::FtpTestServer* server_;
    QTemporaryDir dir_;
    std::string copy_;
};
testsupport::FtpTestServer* SolarFluxDownload::server_ = nullptr;

} // namespace

TEST_F(SolarFluxDownload, AGoodListReplacesTheCopy) {
    const station::SolarFluxFetch f = fetch(source(server_->port(), "/pub/lists/radio"));
    EXPECT_EQ(f.outcome, SolarFluxFetchOutcome::Saved) << f.message;
    EXPECT_EQ(f.message, "");
    EXPECT_EQ(copy(), skyTestFile("rad.txt")); // byte for byte, CR LF kept
}

// Whatever its outcome, every failure must mention that the old data will be used, must leave the
// copy as it was and must end within ten seconds.
TEST_F(SolarFluxDownload, FailuresKeepThePreviousCopy) {
    const testsupport::SilentListener silent;
    const struct {
        const char* name;
        station::SolarFluxSource source;
        SolarFluxFetchOutcome outcome;
    } cases[] = {
        {"broken list", source(server_->port(), "/broken"), SolarFluxFetchOutcome::ListInvalid},
        {"empty file", source(server_->port(), "/empty"), SolarFluxFetchOutcome::ListInvalid},
        {"missing file", source(server_->port(), "/nowhere"), SolarFluxFetchOutcome::Refused},
        {"larger than any list", source(server_->port(), "/huge"), SolarFluxFetchOutcome::Refused},
        {"stalled server", source(silent.port(), "/pub/lists/radio"), SolarFluxFetchOutcome::ConnectionFailed},
        {"no server", source(testsupport::deadPort(), "/pub/lists/radio"), SolarFluxFetchOutcome::ConnectionFailed},
    };
    for (const auto& c : cases) {
        // Each case is timed on its own, so one slow case cannot hide behind a fast one.
        const auto start = std::chrono::steady_clock::now();
        const station::SolarFluxFetch f = fetch(c.source);
        EXPECT_EQ(f.outcome, c.outcome) << c.name << ": " << f.message;
        EXPECT_NE(f.message.find("Old solar flux data (if available) will be used."), std::string::npos) << c.name;
        EXPECT_EQ(copy(), Previous) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.name;
    }
}

// This directory holds the good list, yet the transfer must end without Saved and with a message,
// and the copy stays as it was.
TEST_F(SolarFluxDownload, ATransferThatBreaksMidwayKeepsThePreviousCopy) {
    const station::SolarFluxFetch f = fetch(source(server_->port(), "/midway"));
    EXPECT_NE(f.outcome, SolarFluxFetchOutcome::Saved);
    EXPECT_FALSE(f.message.empty());
    EXPECT_EQ(copy(), Previous);
}

// The full text for a connection failure, whose last line is the one every failure carries.
TEST_F(SolarFluxDownload, ConnectionFailuresGiveTheStationsMessage) {
    const station::SolarFluxFetch f = fetch(source(testsupport::deadPort(), "/pub/lists/radio"));
    EXPECT_EQ(f.message, "ERROR accessing NOAA ftp site for real time sun flux data. Please check internet "
                         "connection or try later.\nOld solar flux data (if available) will be used.");
}

// A throttled server keeps answering, so only the 1.5-second total limit can end this transfer,
// and it counts as a connection failure.
TEST_F(SolarFluxDownload, ACrawlingTransferEndsAtTheTotalTimeOut) {
    testsupport::FtpTestServer slow({QStringLiteral("--throttle"), QStringLiteral("100")});
    slow.put(QStringLiteral("pub/lists/radio/rad.txt"), QByteArray::fromStdString(skyTestFile("rad.txt")));
    const auto start = std::chrono::steady_clock::now();
    const station::SolarFluxFetch f = fetch(source(slow.port(), "/pub/lists/radio"));
    EXPECT_EQ(f.outcome, SolarFluxFetchOutcome::ConnectionFailed) << f.message;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(copy(), Previous);
}

// The flag is already set when the call starts and both limits are 30 seconds, so ending within
// five seconds shows that the flag alone stopped it.
TEST_F(SolarFluxDownload, ACancelledTransferEndsAtOnce) {
    const testsupport::SilentListener silent;
    station::SolarFluxSource s = source(silent.port(), "/pub/lists/radio");
    s.connectTimeoutMs = s.totalTimeoutMs = 30000;
    const std::atomic<bool> cancel{true};
    const auto start = std::chrono::steady_clock::now();
    const station::SolarFluxFetch f = station::fetchSolarFluxList(s, copy_, &cancel);
    EXPECT_EQ(f.outcome, SolarFluxFetchOutcome::ConnectionFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(copy(), Previous);
}

// With the port left at its default it is omitted from the address; 2121 is written after the
// host. With no source configured, solarFluxSource gives the station's default server.
TEST(SolarFluxAddress, ShownWithTheServersPath) {
    station::SolarFluxSource s;
    s.host = "ftp.example.org";
    s.directory = "/pub/lists/radio";
    s.fileName = "rad.txt";
    EXPECT_EQ(station::solarFluxListAddress(s), "ftp://ftp.example.org/pub/lists/radio/rad.txt");
    s.port = 2121;
    EXPECT_EQ(station::solarFluxListAddress(s), "ftp://ftp.example.org:2121/pub/lists/radio/rad.txt");
    // The configured server of the station.
    station::setSolarFluxSource(std::nullopt);
    EXPECT_EQ(station::solarFluxListAddress(station::solarFluxSource()),
              "ftp://ftp.swpc.noaa.gov/pub/lists/radio/rad.txt");
}
