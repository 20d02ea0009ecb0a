/*
 * Builds the "Save samples" dialog. On request it copies the main window's real-time readings,
 * exports them with exportRealTimeSamples into the current working folder and shows the file name.
 * The window registers itself in the global saveSamplesWindow while it exists. The labels below
 * the buttons explain each part of the generated name and the coded first element of the file.
 */
#include "SaveSamplesWindow.h"

#include "platform/core/Errors.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "station/core/MainWindow.h"
#include "station/measurement/SampleExport.h"

#include <QDateTime>
#include <QDir>
#include <QPushButton>

SaveSamplesWindow* saveSamplesWindow = nullptr;

namespace {

// Sets the label's weight, slant and underline. A pixelSize of 0 keeps the current size.
// adjustSize then refits the label to the new font, so bold or larger text is not clipped.
void setFontStyle(platform::TLabel* label, bool bold, bool italic, bool underline, int pixelSize = 0) {
    QFont f = label->font();
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    if (pixelSize > 0) f.setPixelSize(pixelSize);
    label->setFont(f);
    label->adjustSize();
}

} // namespace

SaveSamplesWindow::SaveSamplesWindow(QWidget* owner) : platform::TForm(QStringLiteral("SaveSamplesWindow"), owner) {
    // The global points at the newest instance.
    saveSamplesWindow = this;
    setCaption(QStringLiteral("Save samples"));
    centreOnFirstShow();
    setDesignClientSize(453, 326);

    saveSamplesButton = button(QStringLiteral("Save RT ( Real Time ) samples "), 16, 12, 296, 33);
    closeButton = button(QStringLiteral("Close"), 324, 12, 113, 33);
    savedAsLabel = label(QStringLiteral("File saved in working directory as :"), 16, 60);
    setFontStyle(savedAsLabel, false, false, false, 13);
    savedNameEdit = edit(QString(), 16, 82, 421, 21);

    setFontStyle(label(QStringLiteral("LEGENDA"), 16, 118), true, false, true);
    const char* legend[] = {"RT = Real Time samples",
                            "F = Frequency",
                            "G = Gain",
                            "MSPS = Mega Samples Per Second",
                            "ET = Elapsed time ( ( hhmmss )",
                            "DT = Date represeted as  ddmmyy  and time represented as hhmmss"};
    // Legend lines start at y 138 and step 17 pixels, so the six lines end at 223, above the notes
    // at 256 and 276.
    int y = 138;
    for (const char* line : legend) {
        label(QString::fromUtf8(line), 16, y);
        y += 17;
    }
    setFontStyle(label(QStringLiteral("Please note that the first element of saved file is coded as  \" 1 XXXXX \" "),
                       8, 256),
                 true, true, false);
    setFontStyle(label(QStringLiteral("where  XXXXX is the number of samples saved"), 8, 276), true, true, false);

    platform::onClick(saveSamplesButton, [this] { onSaveSamplesClicked(); });
    platform::onClick(closeButton, [this] { onCloseClicked(); });
}

SaveSamplesWindow::~SaveSamplesWindow() {
    // The global is cleared only if it still points here, so a newer instance stays registered.
    if (saveSamplesWindow == this) saveSamplesWindow = nullptr;
}

void SaveSamplesWindow::onSaveSamplesClicked() { ExportRealTimeSamples(); }

void SaveSamplesWindow::onCloseClicked() { Close(); }

void SaveSamplesWindow::ExportRealTimeSamples() {
    // Settings and elapsed time are read before the lock. Only the readings and their count are
    // taken under it.
    const station::MeasurementSettings settings = mainWindow->measurementSettings();
    const station::ElapsedTimeFields elapsed{mainWindow->ElapsedHour, mainWindow->ElapsedMin, mainWindow->ElapsedSec};
    // A copy taken under the readings' lock: a running measurement may be
    // writing or growing the array meanwhile.
    platform::TVector<double> readings;
    int32_t last = 0;
    {
        std::lock_guard lock(mainWindow->ReadingsMutex);
        readings = mainWindow->RT_array;
        last = mainWindow->RtPointIndex;
    }
    QString name;
    // The name and the write both happen inside the try.
    try {
        name = station::exportRealTimeSamples(QDir::currentPath(), settings, elapsed, QDateTime::currentDateTime(),
                                              readings, last);
    } catch (const platform::EFCreateError& e) {
        savedNameEdit->clear();
        platform::dialogs().message(QStringLiteral("ERROR : The samples were not saved.\n") +
                                    QString::fromStdString(e.what()));
        return;
    }
    // Reached only after the write succeeded.
    savedNameEdit->setText(name);
}
