/*
 * Saves the real-time readings of the latest measurement from a "Save samples" dialog. Button1
 * leads to ExportRealTimeSamples, which copies Form1's RT_array and RtPointIndex under
 * Form1->ReadingsMutex. It hands them, with the measurement settings, elapsed time, current folder
 * and current time, to station::exportRealTimeSamples and shows the returned file name in Edit2.
 * The rest of the form is a fixed legend of the abbreviations used in the file name.
 */
#include "Unit22.h"

#include "platform/core/Errors.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "station/core/Unit1.h"
#include "station/measurement/SampleExport.h"

#include <QDateTime>
#include <QDir>
#include <QPushButton>

TForm22* Form22 = nullptr;

namespace {

// A pixelSize of 0 keeps the font's size; adjustSize makes the label fit its restyled text.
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

TForm22::TForm22(QWidget* owner) : platform::TForm(QStringLiteral("TForm22"), owner) {
    Form22 = this;
    setCaption(QStringLiteral("Save samples"));
    centreOnFirstShow();
    setDesignClientSize(453, 326);

    Button1 = button(QStringLiteral("Save RT ( Real Time ) samples "), 16, 12, 296, 33);
    Button2 = button(QStringLiteral("Close"), 324, 12, 113, 33);
    Label1 = label(QStringLiteral("File saved in working directory as :"), 16, 60);
    setFontStyle(Label1, false, false, false, 13);
    Edit2 = edit(QString(), 16, 82, 421, 21);

    setFontStyle(label(QStringLiteral("LEGENDA"), 16, 118), true, false, true);
    const char* legend[] = {"RT = Real Time samples",
                            "F = Frequency",
                            "G = Gain",
                            "MSPS = Mega Samples Per Second",
                            "ET = Elapsed time ( ( hhmmss )",
                            "DT = Date represeted as  ddmmyy  and time represented as hhmmss"};
    // Legend lines step 17 pixels from 138, so the six lines sit at 138, 155, 172, 189, 206 and
    // 223, clear of the note at 256.
    int y = 138;
    for (const char* line : legend) {
        label(QString::fromUtf8(line), 16, y);
        y += 17;
    }
    setFontStyle(label(QStringLiteral("Please note that the first element of saved file is coded as  \" 1 XXXXX \" "),
                       8, 256),
                 true, true, false);
    setFontStyle(label(QStringLiteral("where  XXXXX is the number of samples saved"), 8, 276), true, true, false);

    platform::onClick(Button1, [this] { Button1Click(); });
    platform::onClick(Button2, [this] { Button2Click(); });
}

TForm22::~TForm22() {
    if (Form22 == this) Form22 = nullptr;
}

void TForm22::Button1Click() { ExportRealTimeSamples(); }

void TForm22::Button2Click() { Close(); }

void TForm22::ExportRealTimeSamples() {
    // Settings and elapsed fields are read outside the lock; only the readings and their index are
    // taken under it.
    const station::MeasurementSettings settings = Form1->measurementSettings();
    const station::ElapsedTimeFields elapsed{Form1->ElapsedHour, Form1->ElapsedMin, Form1->ElapsedSec};
    // A copy taken under the readings' lock: a running measurement may be
    // writing or growing the array meanwhile.
    platform::TVector<double> readings;
    int32_t last = 0;
    {
        std::lock_guard lock(Form1->ReadingsMutex);
        readings = Form1->RT_array;
        // Index and array come from the same locked moment, so the count matches the copy.
        last = Form1->RtPointIndex;
    }
    QString name;
    try {
        name = station::exportRealTimeSamples(QDir::currentPath(), settings, elapsed, QDateTime::currentDateTime(),
                                              readings, last);
    } catch (const platform::EFCreateError& e) {
        // Emptied so the previous export's name is not taken for this one.
        Edit2->clear();
        platform::dialogs().message(QStringLiteral("ERROR : The samples were not saved.\n") +
                                    QString::fromStdString(e.what()));
        return;
    }
    Edit2->setText(name);
}
