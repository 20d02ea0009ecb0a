// Caption file, caption-file names, save names, and saving, reading back and
// deleting a measurement pair in a folder.
#include "station/measurement/MeasurementFiles.h"

#include "platform/core/Errors.h"

#include "support/UnreplaceableFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace station;

namespace {

// Returns "<missing>" rather than empty bytes when the file cannot be opened, so an absent file
// never compares equal to an empty one.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds one move-to and one line-to at (1, 12.5). The saves expect 3 * 104 bytes from it, which
// is one 104-byte record more than there are items; an empty chart saves as 104 bytes.
platform::TrcChartData twoItems() {
    platform::TrcChartData d;
    platform::TrcChartItem move, line;
    move.ItemKind = platform::TrcItem::tkMoveTo;
    line.ItemKind = platform::TrcItem::tkLineto;
    line.x = 1;
    line.y = 12.5;
    d.DataContainer.push_back(move);
    d.DataContainer.push_back(line);
    return d;
}

QStringList filesIn(const QString& folder) {
    // Hidden entries and folders are listed too, sorted by name, so dot files, leftover
    // temporaries and blocking folders all show up in the comparisons.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(CaptionLine, PiecesInOrder) {
    struct Case {
        MeasurementSettings s;
        const char* line;
    };
    // The expected lines show the frequency as the centre in MHz, truncated, plus the LO; the gain
    // halved and truncated; and MSPS without trailing zeros. The second case gives 1296 + 100 =
    // 1396, 41 / 2 = 20 dB and 1000000 → 1. The third gives 24 - 50 = -26.
    const Case cases[] = {
        {MeasurementSettings{"0", 1420000000, 40, 2400000}, "SARVEN HOLT    Freq=1420Mhz,  gain=20dB, MSPS=2.4"},
        {MeasurementSettings{"100", 1296500000, 41, 1000000}, "SARVEN HOLT    Freq=1396Mhz,  gain=20dB, MSPS=1"},
        {MeasurementSettings{"-50", 24000000, 0, 300000}, "SARVEN HOLT    Freq=-26Mhz,  gain=0dB, MSPS=0.3"},
        // An extreme LO shows the limit, never a wrapped negative frequency.
        {MeasurementSettings{"2147483647", 1300000000, 40, 2400000},
         "SARVEN HOLT    Freq=2147483647Mhz,  gain=20dB, MSPS=2.4"},
    };
    for (const Case& c : cases) EXPECT_EQ(buildCaptionLine(c.s), c.line);
}

TEST(CaptionLine, NonNumericLoIsAConversionError) {
    try {
        buildCaptionLine(MeasurementSettings{"12a", 1420000000, 40, 2400000});
        FAIL();
    } catch (const platform::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
}

TEST(CaptionLine, ReadBack) {
    struct Case {
        const char* bytes;
        const char* caption;
    };
    // Sixty characters before the line end are cut to the first 54.
    const std::string sixty(60, 'x');
    // Only the first line counts, and either \r or \n ends it; that line is then trimmed. Empty
    // input or a bare line end gives an empty caption.
    const Case cases[] = {
        {"SARVEN HOLT    Freq=1420Mhz,  gain=20dB, MSPS=2.4\r\n", "SARVEN HOLT    Freq=1420Mhz,  gain=20dB, MSPS=2.4"},
        {"  padded line \t\nsecond line", "padded line"},
        {"first\rsecond", "first"},
        {"", ""},
        {"\r\n", ""},
        {"no line end", "no line end"},
    };
    for (const Case& c : cases) EXPECT_EQ(captionFromBytes(c.bytes), QString::fromLatin1(c.caption));
    EXPECT_EQ(captionFromBytes(sixty + "\r\n"), QString(54, 'x'));
    // Cut first, then trimmed: blanks at position 54 and later never count.
    EXPECT_EQ(captionFromBytes("  " + std::string(52, 'y') + "zz  "), QString(52, 'y'));
}

TEST(CaptionFileName, WithoutTheLastExtension) {
    // Only the last extension is replaced, and a name without one gets .capt appended. A dot
    // inside a folder name, as in /data.d/Plot, is not taken for an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"Plot.noise", "Plot.capt"},
        {"Sun.1420.noise", "Sun.1420.capt"},
        {"Plot.x.noise", "Plot.x.capt"},
        {"Sun_010124_1200.nsm", "Sun_010124_1200.capt"},
        {".noise", ".capt"},
        {"Plot", "Plot.capt"},
        {"/data.d/Plot.noise", "/data.d/Plot.capt"},
        {"/data.d/Plot", "/data.d/Plot.capt"},
    };
    for (auto [name, caption] : cases) EXPECT_EQ(CaptionFileNameOf(name), caption) << name;
}

TEST(SaveName, NamesThatLeaveTheFolderAreRefused) {
    // Dots are accepted when they are part of a longer name, and so are spaces and the empty name.
    for (const char* ok : {"Plot", "", "Sun 1420", "a..b", "...", ".hidden"}) EXPECT_FALSE(saveNameProblem(ok)) << ok;
    // Any slash or backslash, and a name that is only . or .., is refused with a message starting
    // "ERROR : ".
    for (const char* bad : {"a/b", "../x", "/etc/passwd", "..", ".", "a\\b", "sub/"}) {
        const auto problem = saveNameProblem(bad);
        ASSERT_TRUE(problem) << bad;
        EXPECT_TRUE(problem->startsWith("ERROR : ")) << bad;
    }
    // An embedded NUL character is refused as well.
    EXPECT_TRUE(saveNameProblem(QString("a") + QChar(0) + "b"));
}

class MeasurementPair : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Removed with its contents when the fixture ends, so each test starts in an empty folder.
    QTemporaryDir dir;
    const MeasurementSettings rx = MeasurementSettings{"0", 1420000000, 40, 2400000};
};

TEST_F(MeasurementPair, SaveWritesCaptionAndChartData) {
    saveMeasurement(dir.path(), "Plot", rx, twoItems());
    EXPECT_EQ(contents(path("Plot.capt")), "SARVEN HOLT    Freq=1420Mhz,  gain=20dB, MSPS=2.4\r\n");
    EXPECT_EQ(contents(path("Plot.noise")).size(), 3 * 104);
    // Exactly the two files remain: no temporary file is left beside them.
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"Plot.capt", "Plot.noise"}));
}

TEST_F(MeasurementPair, SavingAgainReplacesBoth) {
    saveMeasurement(dir.path(), "Plot", rx, twoItems());
    // Gain 10 shows as 5dB, and the empty chart still writes one 104-byte record.
    saveMeasurement(dir.path(), "Plot", MeasurementSettings{"0", 1296000000, 10, 300000}, {});
    EXPECT_EQ(contents(path("Plot.capt")), "SARVEN HOLT    Freq=1296Mhz,  gain=5dB, MSPS=0.3\r\n");
    EXPECT_EQ(contents(path("Plot.noise")).size(), 104);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"Plot.capt", "Plot.noise"}));
}

// The empty name that saveNameProblem accepts yields files named only by their extensions.
TEST_F(MeasurementPair, EmptyNameWritesDotFiles) {
    saveMeasurement(dir.path(), "", rx, twoItems());
    EXPECT_EQ(filesIn(dir.path()), (QStringList{".capt", ".noise"}));
}

TEST_F(MeasurementPair, NothingIsWrittenWhenTheSaveIsRefused) {
    // Each refusal comes before anything is written. A bad name, a non-numeric LO and a folder
    // that does not exist each throw, and the folder stays empty.
    EXPECT_THROW(saveMeasurement(dir.path(), "../Plot", rx, twoItems()), SaveNameError);
    EXPECT_THROW(saveMeasurement(dir.path(), "Plot", MeasurementSettings{"x", 1420000000, 40, 2400000}, twoItems()),
                 platform::EConvertError);
    EXPECT_THROW(saveMeasurement(path("gone"), "Plot", rx, twoItems()), platform::EInOutError);
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST_F(MeasurementPair, AFileThatCannotBeWrittenLeavesTheOldPair) {
    saveMeasurement(dir.path(), "Plot", rx, twoItems());
    const QByteArray oldCaption = contents(path("Plot.capt"));
    // A folder in the way of the chart data file.
    ASSERT_TRUE(QFile::remove(path("Plot.noise")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Plot.noise"));
    try {
        // The chart file cannot be created now, and the new caption written for the same save must
        // not survive either.
        saveMeasurement(dir.path(), "Plot", MeasurementSettings{"0", 1296000000, 10, 300000}, twoItems());
        FAIL();
    } catch (const platform::EFCreateError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Cannot create file \"")) << e.what();
        EXPECT_NE(std::string(e.what()).find("Plot.noise"), std::string::npos) << e.what();
    }
    EXPECT_EQ(contents(path("Plot.capt")), oldCaption);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"Plot.capt", "Plot.noise"}));
}

// The old chart file cannot be replaced (another program holds it so, as
// chattr +i does) after the caption file was: the caption is put back.
TEST_F(MeasurementPair, AChartFileThatCannotReplaceItsOldOneLeavesTheOldPair) {
    writeFile(path("Z.capt"), "an earlier caption\r\n");
    writeFile(path("Z.noise"), QByteArray(3 * 104, 'c'));
    try {
        // blocked is destroyed as the exception leaves the try block, so the checks below run
        // after it has ended.
        testsupport::UnreplaceableAtRename blocked(path("Z.noise"));
        saveMeasurement(dir.path(), "Z", rx, twoItems());
        FAIL() << "no error";
    } catch (const platform::EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + path("Z.noise").toStdString() + "\". Is a directory");
    }
    // The caption that was replaced before the chart failure is back to its earlier bytes.
    EXPECT_EQ(contents(path("Z.capt")), "an earlier caption\r\n");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"Z.capt", "Z.noise"}));
    EXPECT_EQ(filesIn(path("Z.noise")), QStringList{"inside"});
}

TEST_F(MeasurementPair, ReadBackWithItsCaption) {
    saveMeasurement(dir.path(), "Sun.1420", rx, twoItems());
    writeFile(path("Sun.capt"), "another measurement\r\n");
    // The caption comes from Sun.1420.capt, found by dropping only the last extension; Sun.capt,
    // with its other text, is not read.
    const LoadedMeasurement m = readMeasurement(dir.path(), "Sun.1420.noise");
    ASSERT_TRUE(m.ok()) << m.chart.error;
    ASSERT_EQ(m.chart.data.NumChartItems(), 2);
    EXPECT_EQ(m.chart.data.DataContainer[1].y, 12.5);
    EXPECT_EQ(m.caption, "SARVEN HOLT    Freq=1420Mhz,  gain=20dB, MSPS=2.4");
}

TEST_F(MeasurementPair, WithoutCaptionFileTheCaptionIsEmpty) {
    saveMeasurement(dir.path(), "Plot", rx, twoItems());
    ASSERT_TRUE(QFile::remove(path("Plot.capt")));
    const LoadedMeasurement m = readMeasurement(dir.path(), "Plot.noise");
    EXPECT_TRUE(m.ok());
    EXPECT_TRUE(m.caption.isEmpty());
}

TEST_F(MeasurementPair, FilesThatDoNotLoad) {
    // A text file is recognised as no chart data at all (-2), and nothing is loaded.
    writeFile(path("Sun_010124_1200.nsm"), "0.0\r\n1296\r\n1\r\n" + QByteArray("-97.25\r\n").repeated(25));
    const LoadedMeasurement map = readMeasurement(dir.path(), "Sun_010124_1200.nsm");
    EXPECT_FALSE(map.ok());
    EXPECT_EQ(map.chart.loadDataResult(), -2);
    EXPECT_EQ(loadFailureMessage("Sun_010124_1200.nsm", map.chart),
              "ERROR : \"Sun_010124_1200.nsm\" is not a chart data file; nothing was loaded.");

    // Both 103 bytes, one short of a record, and a name that matches no file give -1, with the
    // reason after "cannot be loaded: ".
    writeFile(path("short.noise"), QByteArray(103, '\0'));
    const LoadedMeasurement cut = readMeasurement(dir.path(), "short.noise");
    EXPECT_EQ(cut.chart.loadDataResult(), -1);
    EXPECT_TRUE(loadFailureMessage("short.noise", cut.chart).startsWith("ERROR : \"short.noise\" cannot be loaded: "));

    // A file-dialog filter string used as a name matches no file, so it reads as missing.
    const LoadedMeasurement missing = readMeasurement(dir.path(), "*.nsm;*.noise");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.chart.loadDataResult(), -1);
    EXPECT_TRUE(loadFailureMessage("*.nsm;*.noise", missing.chart).startsWith("ERROR : \"*.nsm;*.noise\" cannot be loaded: "));
}

TEST_F(MeasurementPair, DeleteTakesTheFileAndItsOwnCaption) {
    for (const char* name : {"Sun.1420.noise", "Sun.1420.capt", "Sun.capt", "Sun.noise"}) writeFile(path(name), "x");
    // Only Sun.1420.noise and Sun.1420.capt go; an empty result means nothing failed.
    EXPECT_TRUE(deleteMeasurementFiles(dir.path(), "Sun.1420.noise").empty());
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"Sun.capt", "Sun.noise"}));
    // A missing caption file is skipped.
    writeFile(path("Moon.nsm"), "x");
    EXPECT_TRUE(deleteMeasurementFiles(dir.path(), "Moon.nsm").empty());
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"Sun.capt", "Sun.noise"}));
}

TEST_F(MeasurementPair, DeleteReportsWhatItCouldNotRemove) {
    writeFile(path("Plot.noise"), "x");
    // A folder named like the caption file cannot be deleted as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Plot.capt"));
    const std::vector<QString> failures = deleteMeasurementFiles(dir.path(), "Plot.noise");
    // That one failure is reported, while the chart file itself is still deleted.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].startsWith("ERROR : \"Plot.capt\" could not be deleted")) << failures[0].toStdString();
    EXPECT_EQ(filesIn(dir.path()), QStringList{"Plot.capt"});
    // A name that leaves the folder gives one failure entry.
    EXPECT_EQ(deleteMeasurementFiles(dir.path(), "../Plot.noise").size(), 1u);
}
