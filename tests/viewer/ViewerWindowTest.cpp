// The viewer's main window offscreen: start-up with and without "init.txt",
// the file browser, loading both file kinds, refusing hostile files, "Delete
// file", the CSV export and the size levels.
#include "MapTexts.h"
#include "ViewerFixture.h"

#include "platform/core/FileIO.h"
#include "platform/core/Services.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "support/CaptionLayout.h"
#include "viewer/MapGridWindow.h"
#include "viewer/ViewerWindows.h"
#include "viewer/SurfaceChart.h"
#include "viewer/ViewerMainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using namespace terrazoom;
using namespace viewertest;

namespace {

const QString ViewerError = QStringLiteral("Gridvane Error:\nPlease select a valid Sarvenholt (*.nsm ) file");

void writeFile(const QString& path, const std::string& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string mapFixture(const char* name) {
    return platform::readFileBytes(std::string(SV_MAP_DATA_DIR) + "/" + name).value_or(std::string());
}

class ViewerWindow : public ViewerFixture {
protected:

    void start() {
        createViewerWindows();
        viewerMainWindow->show();
    }


    std::vector<QString> listed() const {
        std::vector<QString> names;
        for (int i = 0; i < viewerMainWindow->fileList->count(); ++i) names.push_back(viewerMainWindow->fileList->item(i)->text());
        return names;
    }

    // A click on a listed file.
    void clickFile(const QString& name) {
        viewerMainWindow->fileList->Update();
        const auto found = viewerMainWindow->fileList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        viewerMainWindow->fileList->setCurrentItem(found.front());
        viewerMainWindow->onFileListClicked();
    }

    std::vector<QStringList> headerRows() const {
        std::vector<QStringList> rows;
        for (int i = 0; i < viewerMainWindow->headerList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = viewerMainWindow->headerList->topLevelItem(i);
            rows.push_back({it->text(1), it->text(2), it->text(3)});
        }
        return rows;
    }


};

} // namespace

TEST_F(ViewerWindow, StartsOnTheCurrentFolderWithoutInitTxt) {
    writeFile(pathOf("a.nsm"), "0.0\r\n");
    writeFile(pathOf("b.noise"), "x");
    start();
    EXPECT_EQ(viewerMainWindow->Caption(), "Sarvenholt Terra Zoom 3Dec24");
    EXPECT_EQ(viewerMainWindow->width(), 1116);
    EXPECT_EQ(viewerMainWindow->height(), 887);
    EXPECT_EQ(viewerMainWindow->folderList->Directory(), QDir(folder()).canonicalPath());
    EXPECT_EQ(listed(), std::vector<QString>{"a.nsm"});
    EXPECT_EQ(viewerMainWindow->fileNameEdit->text(), "*.nsm ");
    EXPECT_TRUE(viewerMainWindow->StartFolder.isEmpty());
    for (QPushButton* b : {viewerMainWindow->rawInterpolatedButton, viewerMainWindow->contourButton, viewerMainWindow->resetButton, viewerMainWindow->saveRawDataButton, viewerMainWindow->autoScaleButton})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(viewerMainWindow->deleteFileButton->isEnabled());
    EXPECT_EQ(viewerMainWindow->rawInterpolatedButton->text(), "Raw data");
    EXPECT_EQ(viewerMainWindow->viewNameEdit->text(), "Raw data");
    EXPECT_EQ(viewerMainWindow->titleEdit->text(), "NOISE 3D PLOT");
    EXPECT_TRUE(viewerMainWindow->rawSurface->isVisible());
    EXPECT_TRUE(viewerMainWindow->interpolatedSurface->isVisible());
    EXPECT_EQ(viewerMainWindow->interpolatedSurface->geometry(), QRect(955, 605, 150, 150));
    ASSERT_NE(mapGridWindow, nullptr);
    EXPECT_FALSE(mapGridWindow->isVisible());
    EXPECT_EQ(mapGridWindow->gridTable->rowCount(), 50);
}

TEST_F(ViewerWindow, InitTxtNamesTheFolderListedFirst) {
    ASSERT_TRUE(QDir(folder()).mkdir("maps"));
    writeFile(pathOf("maps/Sun_031224_0905.nsm"), "0.0\r\n");
    std::string init;
    for (int i = 1; i <= 8; ++i) init += std::string(40, 'x') + "\r\n";
    init += "maps\r\n";
    writeFile(pathOf("init.txt"), init);
    start();
    const QString maps = QDir(folder()).canonicalPath() + "/maps";
    EXPECT_EQ(viewerMainWindow->StartFolder, "maps");
    EXPECT_EQ(viewerMainWindow->folderList->Directory(), maps);
    EXPECT_EQ(QDir::currentPath(), maps);
    EXPECT_EQ(listed(), std::vector<QString>{"Sun_031224_0905.nsm"});
}

TEST_F(ViewerWindow, InitTxtNamingNoFolderListsTheCurrentFolder) {
    std::string init;
    for (int i = 1; i <= 8; ++i) init += "\r\n";
    writeFile(pathOf("init.txt"), init + "/no/such/folder\r\n");
    writeFile(pathOf("here.nsm"), "0.0\r\n");
    start();
    EXPECT_TRUE(dialogs->entries.empty());
    EXPECT_EQ(viewerMainWindow->folderList->Directory(), QDir(folder()).canonicalPath());
    EXPECT_EQ(listed(), std::vector<QString>{"here.nsm"});
}

TEST_F(ViewerWindow, LoadsANoiseScan) {
    writeFile(pathOf("scan_golden.nsm"), mapFixture("scan_golden.nsm"));
    start();
    clickFile("scan_golden.nsm");
    ASSERT_TRUE(dialogs->entries.empty()) << dialogs->entries.front().text.toStdString();
    EXPECT_TRUE(viewerMainWindow->MapLoaded);
    EXPECT_EQ(viewerMainWindow->fileNameEdit->text(), "scan_golden.nsm");
    EXPECT_EQ(viewerMainWindow->titleEdit->text(), "NOISE SCAN Plot ");
    EXPECT_EQ(viewerMainWindow->messageEdit->text(), "Noise scan performed without azimuth correction ");
    for (QPushButton* b : {viewerMainWindow->rawInterpolatedButton, viewerMainWindow->contourButton, viewerMainWindow->resetButton, viewerMainWindow->saveRawDataButton, viewerMainWindow->autoScaleButton})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(viewerMainWindow->rawInterpolatedButton->isVisible());
    EXPECT_TRUE(viewerMainWindow->contourPlotOption->isVisible());
    EXPECT_FALSE(viewerMainWindow->contourButton->isVisible());
    const auto rows = headerRows();
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0], (QStringList{"Object", "Sun", ""}));
    EXPECT_EQ(rows[10], (QStringList{"Total Noise", "18.79", "dB"}));
    EXPECT_EQ(viewerMainWindow->headerList->headerItem()->text(1), "Item");
    EXPECT_EQ(viewerMainWindow->headerList->columnWidth(2), 100);
    // The data grid window holds the 41 x 41 grid.
    EXPECT_EQ(mapGridWindow->Cells(0, 0), "0");
    EXPECT_EQ(mapGridWindow->Cells(41, 0), "41");
    EXPECT_EQ(mapGridWindow->Cells(0, 41), "41");
    EXPECT_EQ(mapGridWindow->Cells(1, 1), "-61.2346000671387");
    EXPECT_EQ(mapGridWindow->Cells(42, 1), "");
    EXPECT_EQ(viewerMainWindow->Map.interpolated.columns(), 41);
}

TEST_F(ViewerWindow, LoadsANoiseHorizon) {
    writeFile(pathOf("horizon_golden.nsm"), mapFixture("horizon_golden.nsm"));
    start();
    clickFile("horizon_golden.nsm");
    ASSERT_TRUE(dialogs->entries.empty());
    EXPECT_EQ(viewerMainWindow->titleEdit->text(), "NOISE HORIZON Plot on-the-fly ");
    EXPECT_EQ(viewerMainWindow->messageEdit->text(), " ");
    EXPECT_FALSE(viewerMainWindow->rawInterpolatedButton->isVisible());
    EXPECT_FALSE(viewerMainWindow->contourPlotOption->isVisible());
    EXPECT_TRUE(viewerMainWindow->contourButton->isVisible());
    EXPECT_EQ(viewerMainWindow->Map.AzimuthCount, 4);
    EXPECT_EQ(viewerMainWindow->Map.ElevationCount, 3);
    const auto rows = headerRows();
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[8], (QStringList{"Azimuth steps", "4", "#"}));
    EXPECT_EQ(rows[10], (QStringList{"Frequency *", "1521", "Mhz"}));
}

TEST_F(ViewerWindow, HostileFilesAreRefusedWholeAndTheMapStays) {
    writeFile(pathOf("good.nsm"), mapFixture("scan_golden.nsm"));
    start();
    clickFile("good.nsm");
    ASSERT_TRUE(dialogs->entries.empty());
    const auto rowsBefore = headerRows();
    const std::string csvBefore = "";
    for (const HostileFile& f : hostileFiles()) {
        dialogs->entries.clear();
        writeFile(pathOf("bad.nsm"), f.bytes);
        clickFile("bad.nsm");
        ASSERT_EQ(dialogs->entries.size(), 1u) << f.name;
        EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Message) << f.name;
        EXPECT_EQ(dialogs->entries[0].text, ViewerError) << f.name;
        EXPECT_EQ(headerRows(), rowsBefore) << f.name;
        EXPECT_EQ(viewerMainWindow->titleEdit->text(), "NOISE SCAN Plot ") << f.name;
        EXPECT_EQ(viewerMainWindow->LoadedFileName, "good.nsm") << f.name;
        EXPECT_EQ(viewerMainWindow->Map.raw(3, 3), static_cast<double>(-43.21f)) << f.name;
        EXPECT_EQ(mapGridWindow->Cells(1, 1), "-61.2346000671387") << f.name;
    }
}

TEST_F(ViewerWindow, AFirstLineThatIsNoNumberShowsTheConversionErrorAndTheMapStays) {
    writeFile(pathOf("good.nsm"), mapFixture("horizon_golden.nsm"));
    writeFile(pathOf("text.nsm"), "hello\r\n");
    start();
    clickFile("good.nsm");
    clickFile("text.nsm");
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception);
    EXPECT_EQ(dialogs->entries[0].text, "'hello' is not a valid floating point value");
    EXPECT_EQ(viewerMainWindow->titleEdit->text(), "NOISE HORIZON Plot on-the-fly ");
    EXPECT_EQ(viewerMainWindow->Map.AzimuthCount, 4);
}

// Refusals one can read: no raw control characters in the box, and the
// reason where the file is empty or cannot be read.
TEST_F(ViewerWindow, RefusalsOfFilesThatAreNoTextSayWhyInOneReadableLine) {
    writeFile(pathOf("good.nsm"), mapFixture("horizon_golden.nsm"));
    writeFile(pathOf("empty.nsm"), "");
    writeFile(pathOf("utf16.nsm"), std::string("\xFF\xFE" "0\0.\0" "0\0\r\0\n\0", 12));
    writeFile(pathOf("gone.nsm"), "0.0\r\n");
    start();
    clickFile("good.nsm");
    const struct {
        const char* file;
        QString text;
    } cases[] = {
        {"empty.nsm", "'' is not a valid floating point value\nthe file is empty"},
        {"utf16.nsm", QString::fromLatin1("'\xFF\xFE" "0?.?0??" "?' is not a valid floating point value")},
        {"gone.nsm", "'' is not a valid floating point value\nthe file cannot be read: No such file or directory"},
    };
    for (const auto& c : cases) {
        dialogs->entries.clear();
        viewerMainWindow->fileList->Update();
        const auto found = viewerMainWindow->fileList->findItems(c.file, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << c.file;
        viewerMainWindow->fileList->setCurrentItem(found.front());
        // A file that goes between the listing and the click.
        if (QString(c.file) == "gone.nsm") { ASSERT_TRUE(QFile::remove(pathOf(c.file))); }
        viewerMainWindow->onFileListClicked();
        ASSERT_EQ(dialogs->entries.size(), 1u) << c.file;
        EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception) << c.file;
        EXPECT_EQ(dialogs->entries[0].text, c.text) << c.file;
        EXPECT_EQ(viewerMainWindow->titleEdit->text(), "NOISE HORIZON Plot on-the-fly ") << c.file;
    }
}

// A click on the partly shown last row loads it, and a moment later the list
// scrolls that row into full view; a second click where the row was then
// meets no row, and a Ctrl+click on the chosen row would deselect it. Either
// way the name box keeps naming the map on screen.
TEST_F(ViewerWindow, TheNameBoxKeepsNamingTheMapWhenAClickMeetsNoRowOrDeselects) {
    const auto nameOf = [](int k) { return QString("m%1.nsm").arg(k, 2, 10, QChar('0')); };
    for (int k = 0; k < 30; ++k) writeFile(pathOf(nameOf(k)), joinLines(scanLines(countingReadings(25, k))));
    start();
    platform::TFileListBox* list = viewerMainWindow->fileList;
    QWidget* rows = list->viewport();
    // As many files as the list shows whole, and one more shown in part.
    const int rowHeight = list->visualItemRect(list->item(0)).height();
    ASSERT_GT(rowHeight, 0);
    if (rows->height() % rowHeight == 0) list->resize(list->width(), list->height() - rowHeight / 2);
    const int last = rows->height() / rowHeight;
    for (int k = last + 1; k < 30; ++k) ASSERT_TRUE(QFile::remove(pathOf(nameOf(k))));
    list->Update();
    ASSERT_EQ(list->count(), last + 1);
    const std::string lastName = nameOf(last).toStdString();
    const QRect lastRow = list->visualItemRect(list->item(last));
    ASSERT_LT(lastRow.top(), rows->height());
    ASSERT_GT(lastRow.bottom(), rows->height());
    const auto expectLastNamedEverywhere = [&](const char* step) {
        EXPECT_EQ(viewerMainWindow->LoadedFileName.toStdString(), lastName) << step;
        EXPECT_EQ(viewerMainWindow->fileNameEdit->text().toStdString(), lastName) << step;
        EXPECT_EQ(list->FileName().toStdString(), lastName) << step;
    };

    const QPoint at(lastRow.center().x(), (lastRow.top() + rows->height()) / 2);
    QTest::mouseClick(rows, Qt::LeftButton, {}, at);
    expectLastNamedEverywhere("first click");
    QTRY_VERIFY_WITH_TIMEOUT(list->verticalScrollBar()->value() != 0, 60000);
    ASSERT_EQ(list->itemAt(at), nullptr);

    QTest::mouseClick(rows, Qt::LeftButton, {}, at);
    expectLastNamedEverywhere("click below the last row");

    QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(list->item(last)).center());
    expectLastNamedEverywhere("Ctrl+click on the chosen row");
}

TEST_F(ViewerWindow, DeleteFileAsksByNameAndDeletesOnlyOnYes) {
    writeFile(pathOf("Sun.nsm"), "0.0\r\n");
    writeFile(pathOf("Moon.nsm"), "0.0\r\n");
    start();
    clickFile("Sun.nsm");
    dialogs->entries.clear();
    dialogs->answers = {false};
    viewerMainWindow->onDeleteFileClicked();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Question);
    EXPECT_EQ(dialogs->entries[0].caption, "Pls confirm");
    EXPECT_EQ(dialogs->entries[0].text, "Are you sure that you want to delete the file \"Sun.nsm\" ?");
    EXPECT_TRUE(QFile::exists(pathOf("Sun.nsm")));
    // The list was read again: nothing is selected.
    EXPECT_EQ(viewerMainWindow->fileNameEdit->text(), "*.nsm ");

    clickFile("Sun.nsm");
    dialogs->entries.clear();
    dialogs->answers = {true};
    viewerMainWindow->onDeleteFileClicked();
    EXPECT_FALSE(QFile::exists(pathOf("Sun.nsm")));
    EXPECT_EQ(listed(), std::vector<QString>{"Moon.nsm"});
}

TEST_F(ViewerWindow, DeleteFileWithoutAListedFileAsksNothingAndDeletesNothing) {
    writeFile(pathOf("Sun.nsm"), "0.0\r\n");
    ASSERT_TRUE(QDir(folder()).mkdir("sub"));
    writeFile(pathOf("sub/keep.nsm"), "0.0\r\n");
    start();
    for (const QString& typed : {QString("*.nsm "), QString("sub/keep.nsm"), QString("../x.nsm"), QString("sub")}) {
        dialogs->entries.clear();
        dialogs->answers = {true};
        viewerMainWindow->fileNameEdit->setText(typed);
        viewerMainWindow->onDeleteFileClicked();
        ASSERT_EQ(dialogs->entries.size(), 1u) << typed.toStdString();
        EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Message) << typed.toStdString();
    }
    EXPECT_TRUE(QFile::exists(pathOf("Sun.nsm")));
    EXPECT_TRUE(QFile::exists(pathOf("sub/keep.nsm")));
}

TEST_F(ViewerWindow, ExportIsNamedAfterTheLoadedFileInItsFolder) {
    ASSERT_TRUE(QDir(folder()).mkdir("maps"));
    writeFile(pathOf("maps/Sun_120524_1030.nsm"), joinLines(scanLines(countingReadings(25))));
    start();
    viewerMainWindow->folderList->setDirectory(pathOf("maps"));
    clickFile("Sun_120524_1030.nsm");
    // Moving the list elsewhere and editing the name box changes nothing.
    viewerMainWindow->folderList->setDirectory(folder());
    viewerMainWindow->fileNameEdit->setText("other.nsm");
    dialogs->entries.clear();
    viewerMainWindow->onSaveRawDataClicked();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text, "Data saved in the working folder as :    Sun_120524_1030.csv");
    EXPECT_EQ(viewerMainWindow->ExportName, "Sun_120524_1030.csv");
    EXPECT_EQ(platform::readFileBytes(pathOf("maps/Sun_120524_1030.csv").toStdString()),
              "5,4,3,2,1\r\n10,9,8,7,6\r\n15,14,13,12,11\r\n20,19,18,17,16\r\n25,24,23,22,21\r\n");
    EXPECT_FALSE(QFile::exists(pathOf("Sun_120524_1030.csv")));
}

TEST_F(ViewerWindow, AFailedExportIsReported) {
    writeFile(pathOf("Sun.nsm"), joinLines(scanLines(countingReadings(25))));
    ASSERT_TRUE(QDir(folder()).mkdir("Sun.csv")); // a folder in the way
    start();
    clickFile("Sun.nsm");
    dialogs->entries.clear();
    viewerMainWindow->onSaveRawDataClicked();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("The data were not saved.")) << dialogs->entries[0].text.toStdString();
    EXPECT_FALSE(dialogs->contains("Data saved in the working folder as :    Sun.csv"));
}

TEST_F(ViewerWindow, SizeLevelsGoOneStepDownAndBack) {
    start();
    viewerMainWindow->onEnlargeClicked(); // "+" at the normal size does nothing
    EXPECT_EQ(viewerMainWindow->LayoutLevel, 0);
    EXPECT_EQ(viewerMainWindow->width(), 1116);
    const QPoint corner = viewerMainWindow->pos();
    viewerMainWindow->onShrinkClicked();
    EXPECT_EQ(viewerMainWindow->LayoutLevel, -1);
    EXPECT_EQ(viewerMainWindow->width(), 781);
    EXPECT_EQ(viewerMainWindow->height(), 621);
    EXPECT_EQ(viewerMainWindow->pos(), corner);
    EXPECT_EQ(viewerMainWindow->deleteFileButton->geometry(), QRect(106, 489, 93, 18));
    EXPECT_EQ(viewerMainWindow->headerList->columnWidth(1), 77);
    viewerMainWindow->onShrinkClicked(); // a second "-" does nothing
    EXPECT_EQ(viewerMainWindow->width(), 781);
    viewerMainWindow->onEnlargeClicked();
    EXPECT_EQ(viewerMainWindow->LayoutLevel, 0);
    EXPECT_EQ(viewerMainWindow->width(), 1116);
    EXPECT_EQ(viewerMainWindow->deleteFileButton->geometry(), QRect(151, 699, 133, 25));
    EXPECT_EQ(viewerMainWindow->headerList->columnWidth(1), 110);
    EXPECT_EQ(ViewerMainWindow::BigViewRect(-1), QRect(203, 8, 570, 522));
    EXPECT_EQ(ViewerMainWindow::ThumbnailRect(-1), QRect(668, 423, 105, 105));
}

TEST_F(ViewerWindow, ExitClosesTheMainWindow) {
    start();
    viewerMainWindow->onExitClicked();
    EXPECT_FALSE(viewerMainWindow->isVisible());
}

// Every text of the viewer's three windows reads whole, the main window's at
// both of its levels.
TEST_F(ViewerWindow, EveryTextReadsWholeInEveryWindowAtEverySizeLevel) {
    start();
    const std::vector<platform::TForm*> windows = testsupport::programWindows();
    for (platform::TForm* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_THAT(testsupport::captionProblems(window), ::testing::IsEmpty());
    }
    EXPECT_EQ(windows.size(), 3u);
    viewerMainWindow->onShrinkClicked();
    ASSERT_EQ(viewerMainWindow->sizeLevel(), 1);
    EXPECT_THAT(testsupport::captionProblems(viewerMainWindow), ::testing::IsEmpty());
}
