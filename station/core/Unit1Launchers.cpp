// Window launchers, EXIT and the update check of the main window.
#include "Unit1.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/ExitRequest.h"
#include "platform/core/NumberFormat.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/Guard.h"
#include "platform/gui/Launcher.h"
#include "platform/gui/RadioGroup.h"
#include "station/core/UpdateCheck.h"
#include "station/core/Unit13.h"
#include "station/core/Version.h"
#include "station/mapping/Unit23.h"
#include "station/mapping/Unit9.h"
#include "station/measurement/BandExplorer.h"
#include "station/measurement/Unit100.h"
#include "station/measurement/Unit2.h"
#include "station/measurement/Unit6.h"
#include "station/measurement/Unit14.h"
#include "station/sky/RotatorProtocol.h"
#include "station/sky/Unit19.h"
#include "station/sky/Unit28.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <initializer_list>

namespace {

#ifdef Q_OS_WIN
// The executable is resolved against ProgramDir by fromProgramFolder, not looked up on the search
// path.
constexpr const char* ViewerProgram = "Terrazoom.exe";
#else
constexpr const char* ViewerProgram = "Terrazoom";
#endif
// Opened through the system's document handler, not started as a program.
constexpr const char* ManualFile = "SarvenholtManual.pdf";


} // namespace

void TForm1::Button2Click() {
    // StopRequest comes first; then each of the five stop flags is raised with a 10 ms busy wait
    // after it.
    StopRequest = 1;
    // Each flag gets a moment for the thread that polls it.
    for (station::Flag* flag : {&StopCapture, &AbortScan, &StopPlot, &StopTimeMarker, &StopFft}) {
        *flag = 1;
        platform::BusyDelay(10);
    }
    Timer1->setInterval(0);
    HorizonWindowOpen = 0;
    // Both rotators are switched off and the noise horizon window is closed. The sky explorer's
    // Button4 handler runs before the program ends with exit code 0.
    Form23->Rotator->Switch(false);
    Form23->Rotator->Stop();
    Form23->Rotator->Stop();
    StopCapture = 1;
    StopHorizon = 1;
    StopFlashRead = 1;
    Form23->Close();
    Form19->Rotator->Switch(false);
    Form19->Button4Click();
    platform::endProgram(0);
}

void TForm1::SkyExplorerClosed() {
    Button21->setEnabled(true);
    Button19->setEnabled(true);
    // While a noise plot runs, the band explorer launcher stays off. Otherwise it comes back only
    // if the band explorer is not open, and is left as it was if it is.
    if (NoisePlotRunning == 1)
        Button13->setEnabled(false);
    else if (BandExplorerOpen == 0)
        Button13->setEnabled(true);
    Button18->setEnabled(true);
}

void TForm1::ScanWindowOpened() {
    Button18->setEnabled(false);
    ScrollBar1->setEnabled(false);
}

void TForm1::PlotWindowClosed() {
    Edit20->setEnabled(true);
    Button19->setEnabled(true);
    Button13->setEnabled(true);
}

void TForm1::EnableLoEntry(bool on) { Edit20->setEnabled(on); }

void TForm1::ShowDataFolder() { FileListBox1->setDirectory(QString::fromStdString(DataDir)); }

void TForm1::RefreshFileLists() {
    DirectoryListBox1->Update();
    FileListBox1->Update();
}

void TForm1::ScanWindowClosed() {
    Button18->setEnabled(true);
    ShowFrequencyEntryMode();
}

void TForm1::HorizonWindowClosed() {
    // These are the launchers Button21Click disabled, together with Button21 itself.
    for (QPushButton* b : {Button1, Button18, Button19, Button13, Button21}) b->setEnabled(true);
}

void TForm1::Button10Click() { Form13->show(); }

void TForm1::Button13Click() {
    // A measurement stopped a moment ago may still hold the receiver.
    EndMeasurementThreads(3000);
    BandExplorerOpen = 1;
    for (QWidget* w : std::initializer_list<QWidget*>{Edit20, Button13, ComboBox1, ComboBox3, ComboBox4})
        w->setEnabled(false);
    Form14->ShowEmpty();
    Form6->hide();
    Form13->hide();
    Form2->hide();
    Button1->setEnabled(false);
    Button3->setEnabled(false);
    // All five stop flags, the same ones EXIT raises, are lowered before the explorer starts.
    for (station::Flag* flag : {&StopCapture, &AbortScan, &StopPlot, &StopTimeMarker, &StopFft}) *flag = 0;
    Button6->setEnabled(false);
    PlotEnabled = 1;
    Button4->setEnabled(false);
    // Frequency and gain stay adjustable while the band explorer runs.
    ShowFrequencyEntryMode();
    ScrollBar2->setEnabled(true);
    repaint();
    StopRequest = 0;
    // The run's start time and the three tick counters begin again from zero for the explorer.
    StartTime = platform::DateTimeNow();
    NewPointTick = 0;
    NewAverageTick = 0;
    TimeMarkerTick = 0;
    Form9->Button7Click();
    // The hydrogen-line procedure needs the full sample rate.
    Form14->StartInRealTimeMode(ComboBox1->ItemIndex() == 0);
}

namespace {

// Runs `start` with the program folder current, as the viewer and the manual
// expect, and makes the data folder current again afterwards. Returns the
// message to show, empty when all went well.
QString fromProgramFolder(TForm1& form, const QString& fileName, const std::function<QString(const QString&)>& start) {
    // ProgramDir is the folder the viewer and manual are looked up in. FileListBox1 is moved there
    // and back to DataDir after start returns, whatever message it gives.
    const QString programDir = QString::fromStdString(form.ProgramDir);
    const QString path = QDir(programDir).absoluteFilePath(fileName);
    form.FileListBox1->setDirectory(programDir);
    const QString problem = start(path);
    form.FileListBox1->setDirectory(QString::fromStdString(form.DataDir));
    return problem;
}

} // namespace

void TForm1::Button12Click() {
    // Settings are saved before the viewer starts.
    Button9Click();
    StartViewer();
}

void TForm1::StartOutsideProgram(const QString& fileName, const QString& what) {
    const QString problem = fromProgramFolder(*this, fileName, [&what](const QString& path) {
        // A missing file and a failed start give different messages, each naming `what` and the
        // native path.
        if (!QFileInfo(path).isFile())
            return QStringLiteral("%1 could not be started:\n%2 was not found.").arg(what, QDir::toNativeSeparators(path));
        if (!platform::launcher().startProgram(path))
            return QStringLiteral("%1 could not be started:\n%2").arg(what, QDir::toNativeSeparators(path));
        return QString();
    });
    if (!problem.isEmpty()) platform::dialogs().message(problem);
}

void TForm1::StartViewer() {
    StartOutsideProgram(QString::fromLatin1(ViewerProgram), QStringLiteral("The 3D data analyzer (Terrazoom)"));
}

void TForm1::Button14Click() {
    const QString problem = fromProgramFolder(*this, QString::fromLatin1(ManualFile), [](const QString& path) {
        // A missing manual is told apart from a system with no handler for PDF files; the second
        // message still gives the manual's path.
        if (!QFileInfo(path).isFile())
            return QStringLiteral("The manual could not be opened:\n%1 was not found.")
                .arg(QDir::toNativeSeparators(path));
        if (!platform::launcher().openDocument(path))
            return QStringLiteral("The manual could not be opened: no program is set up to show PDF files.\n"
                                  "The manual is %1")
                .arg(QDir::toNativeSeparators(path));
        return QString();
    });
    if (!problem.isEmpty()) platform::dialogs().message(problem);
}

void TForm1::Button18Click() {
    // SkyExplorerOpen is set and the competing launchers are disabled before the rotator links are
    // touched. The horizon's rotator link is switched off before the sky explorer's is switched
    // on.
    SkyExplorerOpen = 1;
    for (QPushButton* b : {Button21, Button18, Button19}) b->setEnabled(false);
    try {
        Form23->Rotator->Switch(false);
        Form19->Rotator->Switch(true);
    } catch (...) {
        // The sky explorer cannot open without its link: give the buttons
        // back rather than leave them disabled for the rest of the run.
        Form19->Rotator->Switch(false);
        SkyExplorerOpen = 0;
        for (QPushButton* b : {Button21, Button18, Button19}) b->setEnabled(true);
        // After the rollback the exception goes on to the caller.
        throw;
    }
    Form6->Enable3DPlot(false);
    // The 3D plot is switched off and the sky explorer is marked as having been opened before it
    // opens with no target chosen.
    SkyExplorerUnopened = 0;
    Form19->OpenWithoutTarget();
}

void TForm1::Button21Click() {
    platform::dialogs().message(
        QStringLiteral("Please be sure to read the information on this function \nreported on the visual manual."));
    // The horizon window shows a rotator as present when the sky explorer's PstRotatorActive flag
    // is non-zero.
    Form23->ShowRotatorPresence(Form19->PstRotatorActive != 0);
    Form6->Close();
    Form100->Close();
    Form14->Button3Click();
    Form23->ResetProgress();
    Form23->Rotator->Switch(true);
    // StopCapture and StopRequest are lowered here; EXIT and earlier stops leave them raised.
    StopCapture = 0;
    StopRequest = 0;
    HorizonWindowOpen = 1;
    // These launchers, and Button21 below, stay off until HorizonWindowClosed gives them back.
    for (QPushButton* b : {Button1, Button18, Button19, Button13}) b->setEnabled(false);
    Form23->ShowStep(HorizonStep);
    Form23->ShowPhase(QStringLiteral("Ready"));
    Button21->setEnabled(false);
    Form23->show();
}

void TForm1::Button22Click() {
    // values[i] goes to inputs[i], so both arrays must list the eleven chain parameters in the
    // same order; the loop count comes from values.
    const double values[] = {DishDiameter, DishEfficiency, RxFrequency, LossBeforeLna, LnaNoiseFigure, LnaGain,
                             LossAfterLna, ReceiverNoiseFigure, TSky, TSpillover, Bandwidth};
    platform::TEdit* inputs[] = {Form28->Edit1, Form28->Edit2, Form28->Edit3, Form28->Edit4,
                                 Form28->Edit5, Form28->Edit6, Form28->Edit7, Form28->Edit8,
                                 Form28->Edit9, Form28->Edit10, Form28->Edit11};
    for (size_t i = 0; i < std::size(values); ++i)
        inputs[i]->setText(QString::fromStdString(platform::FloatToStr(values[i])));
    Form28->Button3->setEnabled(false);
    Form28->show();
}

// The check runs on a worker so that a slow or silent web site never freezes
// the station; its one message is shown on the UI thread when it ends. The
// button stays disabled meanwhile, so two checks never share the copy.
void TForm1::Button11Click() {
    // A previous check's worker is joined before its WorkerThread is replaced.
    if (updateCheck_) updateCheck_->Join();
    Button11->setEnabled(false);
    const station::UpdateCheckPlace place = station::updateCheckPlace();
    const platform::UiCaller ui(platform::guardedPost(uiMailbox()));
    // finish queues the button's return and the one message onto the UI thread through the
    // mailbox, never touching widgets from the worker.
    auto finish = [this, ui](const std::string& message) {
        ui.Queue([this, message] {
            Button11->setEnabled(true);
            platform::dialogs().message(QString::fromStdString(message));
        });
    };
    try {
        updateCheck_ = std::make_unique<platform::WorkerThread>();
        // The lambda carries copies of place and finish. An exception derived from std::exception
        // becomes the message, so finish still runs.
        updateCheck_->Start([place, finish] {
            std::string message;
            try {
                message = station::checkForUpdate(place, station::InstalledVersion, station::downloadVersionFile)
                              .message;
            } catch (const std::exception& e) {
                message = std::string("The update check failed:\n") + e.what();
            }
            finish(message);
        });
    } catch (const std::system_error& e) {
        // Only a failed thread start lands here. finish never runs in that case, so the button is
        // given back at once.
        Button11->setEnabled(true);
        platform::dialogs().message(QStringLiteral("The update check could not be started:\n") +
                                    QString::fromUtf8(e.what()));
    }
}
