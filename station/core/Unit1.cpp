/*
 * Builds and runs the station's main window, which is also the shared StationState. Construction
 * follows a set order: controls and timers are created, their handlers attached, the state given
 * its defaults, the Internet probe started and the choice lists filled. The settings are then
 * loaded, and only after that is the receiver checked, because the check reads the device index
 * the settings hold. The probe answers later through showInternetProbe, Timer1 raises the plot
 * tick flags every second, and closing the window runs the exit handler.
 */
#include "Unit1.h"

#include "platform/core/BackgroundProbe.h"
#include "platform/core/Console.h"
#include "platform/core/DateTime.h"
#include "platform/core/NetProbe.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/Receiver.h"
#include "platform/core/UiMailbox.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "station/core/MainChoices.h"
#include "station/core/ReceiverIdentity.h"
#include "station/core/SiteConfig.h"
#include "station/core/Version.h"
#include "station/measurement/CaptureThread.h"
#include "station/measurement/PlotThread.h"
#include "station/sky/MoonAge.h"

#include <QDate>
#include <QDir>
#include <QFrame>
#include <QPushButton>

// Points at the main window from the start of its constructor until construction fails or the
// window is destroyed.
TForm1* Form1 = nullptr;

namespace {

// The height of the file row. Every control below that row, and the design height itself, is
// shifted down by it.
constexpr int R = TForm1::FileRowHeight;

// Returns the same button, so a button(...) call can be wrapped in one expression that also sets
// its tooltip.
QPushButton* hint(QPushButton* b, const char* text) {
    b->setToolTip(QString::fromUtf8(text));
    return b;
}

// Section captions are bold and green.
void heading(platform::TLabel* l) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: rgb(0,128,0);"));
}

} // namespace

// A function-try-block: the catch also covers an exception from the base-class constructor. It
// clears both registrations made on the first lines and then rethrows.
TForm1::TForm1(QWidget* owner) try : platform::TForm(QStringLiteral("TForm1"), owner) {
    Form1 = this;
    platform::setMainWindowWidget(this);
    // The window and its controls come first, every timer stopped.
    buildControls();
    // Must follow buildControls, because every handler here is attached to a control or timer that
    // buildControls creates.
    connectHandlers();
    // Flags, constants, the values without a settings file and the built-in
    // location. Number conversions need no set-up here: the application
    // object fixes the process's number format before any window exists.
    station::setConstructionDefaults(*this);
    // The Internet probe runs off the UI thread; its answer arrives when ready.
    probeInternet();
    // The tick, the sky clock and the Sun and Moon trackers run at 1 s from
    // the start (the trackers turn themselves off after their first tick);
    // the fixed-source trackers wait until a source is chosen.
    Timer1->setInterval(1000);
    Timer3->setInterval(1000);
    Timer4->setInterval(1000);
    Timer5->setInterval(1000);
    // Interval 0 for these timers; they are given a real interval only where a source is chosen.
    for (platform::TTimer* t : {Timer6, Timer7, Timer8, Timer9, Timer10, Timer11, Timer12, Timer13, Timer14})
        t->setInterval(0);
    setCaption(QString::fromUtf8(station::MainWindowCaption));
    // The receiver's choice lists start with nothing selected: the settings
    // select them.
    platform::fillCombo(ComboBox1, station::SampleRateChoices());
    platform::fillCombo(ComboBox3, station::MovingAverageChoices());
    platform::fillCombo(ComboBox4, station::TimeStampChoices());
    for (platform::TComboBox* c : {ComboBox1, ComboBox3, ComboBox4}) c->setItemIndex(-1);
    // No measurement to stop, no file to load or delete yet.
    Button3->setEnabled(false);
    Button6->setEnabled(false);
    Button8->setEnabled(false);
    // The Moon's age changes too slowly to follow during a run.
    const QDate today = platform::localNow().date();
    // Computed once from the local date at start-up.
    MoonAge = station::moonAgeDays(today.year(), today.month(), today.day());
    // The program folder is the executable's folder, wherever the program
    // was started from: a file of the current folder is never taken for ours.
    ProgramDir = platform::programFolder();
    // The settings (or the values without a file) before the receiver check,
    // which reads the device index they hold.
    LoadSettings();
    detectReceiver();
    // The saved size level, within what the window allows.
    applySizeLevel(std::clamp(Form1SizeSteps, 0, 4));
} catch (...) {
    // A constructor that fails leaves no window behind.
    Form1 = nullptr;
    // Unregisters the widget so nothing keeps a pointer to a window that was never finished.
    platform::setMainWindowWidget(nullptr);
    throw;
}

TForm1::~TForm1() {
    // The measurement threads are ended first, while the window is still registered. The argument
    // bounds the wait.
    EndMeasurementThreads(5000);
    // Cleared only if they still name this window, so a window registered later is not
    // unregistered.
    if (Form1 == this) Form1 = nullptr;
    if (platform::mainWindowWidget() == this) platform::setMainWindowWidget(nullptr);
}

void TForm1::buildControls() {
    // Coordinates below are in design units within this 373 by (700 + R) client area.
    setDesignClientSize(373, 700 + R);

    // Top: Internet message, location and clock lines.
    Label49 = label(QString(), 8, 0);
    Label25 = label(QStringLiteral("Location"), 19, 13);
    Label26 = label(QStringLiteral("SET LOCATION !"), 107, 13);
    Label27 = label(QStringLiteral("Latitude"), 19, 32);
    Label28 = label(QString(), 109, 32);
    Label29 = label(QStringLiteral("Longitude"), 210, 32);
    Label30 = label(QString(), 275, 32);
    Label31 = label(QStringLiteral("UTC time"), 19, 49);
    Label32 = label(QString(), 107, 49);
    Label33 = label(QStringLiteral("Local time"), 19, 67);
    Label34 = label(QString(), 107, 67);
    Label35 = label(QString(), 19, 83);
    {
        QFont f = Label35->font();
        f.setItalic(true);
        Label35->setFont(f);
    }

    // Receiver settings frame.
    Bevel1 = bevel(4, 101, 362, 178);
    heading(label(QStringLiteral("Samplig rate"), 12, 104));
    heading(label(QStringLiteral("Moving average filter length"), 99, 104));
    heading(label(QStringLiteral("Time stamp"), 277, 104));
    ComboBox1 = combo(12, 119, 75, 21);
    ComboBox1->setToolTip(QStringLiteral("RTL-SDR Samplig rate"));
    ComboBox3 = combo(93, 119, 172, 21);
    ComboBox3->setToolTip(QStringLiteral("Moving Average ( MA )  filter length"));
    ComboBox4 = combo(271, 119, 86, 21);
    ComboBox4->setToolTip(QStringLiteral("Time stamp interval on plot trace"));
    heading(label(QStringLiteral("Gain"), 12, 144));
    ScrollBar2 = scrollBar(12, 159, 253, 21, 0, 100, 0);
    Edit11 = edit(QString(), 271, 159, 48, 21);
    Edit11->setEnabled(false);
    label(QStringLiteral("dB"), 325, 164);
    heading(label(QStringLiteral("RTL-SDR Frequency"), 12, 186));
    Panel1 = panel(12, 202, 15, 21);
    ScrollBar1 = scrollBar(28, 202, 237, 21, 20, 1700, 20);
    Panel2 = panel(271, 202, 15, 21);
    Edit16 = edit(QString(), 286, 202, 33, 21);
    Edit16->setNumbersOnly(true);
    Edit16->setEnabled(false);
    label(QStringLiteral("Mhz"), 325, 205);
    heading(label(QStringLiteral("LO converter frequency ( if present )"), 59, 232));
    // The LO converter entry is the one numeric field in this frame that the user can edit; it
    // starts at "0". Edit16 and Edit21 are display-only.
    Edit20 = edit(QStringLiteral("0"), 271, 229, 48, 21);
    Edit20->setNumbersOnly(true);
    label(QStringLiteral("Mhz"), 325, 232);
    label(QStringLiteral("System receiving  frequency"), 129, 256);
    Edit21 = edit(QString(), 271, 253, 48, 21);
    Edit21->setEnabled(false);
    label(QStringLiteral("Mhz"), 325, 256);

    // Receiver identity frame.
    Bevel2 = bevel(4, 280, 362, 77);
    Button4 = button(QStringLiteral("Check RTL- SDR"), 12, 284, 109, 66);
    label(QStringLiteral("Device:"), 135, 288);
    label(QStringLiteral("Manufacturer:"), 135, 311);
    label(QStringLiteral("Product:"), 135, 334);
    Edit1 = edit(QString(), 216, 284, 141, 21);
    Edit2 = edit(QString(), 216, 307, 141, 21);
    Edit3 = edit(QString(), 216, 330, 141, 21);
    // The three identity fields are read-only displays with centred text.
    for (platform::TEdit* e : {Edit1, Edit2, Edit3}) {
        e->setEnabled(false);
        e->setAlignment(Qt::AlignCenter);
    }

    // Data folder frame, with the row of "Load file" and "Delete file".
    Bevel3 = bevel(4, 357, 362, 153 + R);
    heading(label(QStringLiteral("3D plots directory"), 12, 361));
    // The directory list and the file list show the data folder and its measurement files; only
    // *.nsm and *.noise files are listed.
    DirectoryListBox1 = new platform::TDirectoryListBox(this);
    DirectoryListBox1->setGeometry(12, 378, 345, 67);
    DirectoryListBox1->setToolTip(
        QStringLiteral("Please select e preferred folder and save with <Save settings> button"));
    FileListBox1 = new platform::TFileListBox(this);
    FileListBox1->setGeometry(12, 447, 345, 59);
    FileListBox1->setToolTip(QStringLiteral("Please use 3D data analyzer to visualize plot"));
    FileListBox1->setMask(QStringLiteral("*.nsm;*.noise"));
    Button6 = button(QStringLiteral("Load file"), 12, 509, 80, 26);
    Button8 = button(QStringLiteral("Delete file"), 96, 509, 80, 26);
    Edit5 = edit(QString(), 182, 511, 175, 21);
    Edit5->setReadOnly(true);
    Edit12 = edit(QString(), 12, 800, 100, 21); // not shown
    Edit12->setVisible(false);

    // Buttons frame.
    Bevel4 = bevel(4, 512 + R, 362, 185);
    Button19 = button(QStringLiteral("Enter location"), 12, 517 + R, 109, 32);
    Button22 = button(QStringLiteral("Analyze RX chain performancies"), 127, 517 + R, 118, 32);
    Button21 = button(QStringLiteral("Noise Horizon"), 251, 517 + R, 106, 32);
    Button1 = button(QStringLiteral("Noise plot  "), 12, 555 + R, 109, 32);
    Button13 = button(QStringLiteral("Band explorer"), 127, 555 + R, 118, 32);
    Button18 = button(QStringLiteral("Sky explorer"), 251, 555 + R, 107, 32);
    Button12 = button(QStringLiteral("3D data analyzer"), 12, 591 + R, 345, 32);
    Button16 = button(QStringLiteral("+"), 12, 626 + R, 34, 28);
    Button9 = hint(button(QStringLiteral("Save settings"), 52, 627 + R, 124, 28),
                   "Save positions of forms, Working directory path and parameters in green ");
    Button11 = hint(button(QStringLiteral("Check for updates"), 182, 627 + R, 124, 28),
                    "Contacts the Sarvenholt web site to check for the latest program release");
    // Stays disabled until the Internet probe reports that it can reach the site.
    Button11->setEnabled(false);
    Button14 = hint(button(QStringLiteral("Help "), 312, 627 + R, 46, 28), "Show manual stored in the local folder");
    Button17 = button(QStringLiteral("-"), 12, 661 + R, 34, 28);
    Button10 = button(QStringLiteral("Rev. History"), 52, 661 + R, 124, 28);
    Button15 = button(QStringLiteral("Reset to default"), 182, 661 + R, 124, 28);
    Button2 = button(QStringLiteral("EXIT"), 312, 661 + R, 46, 28);
    Button3 = button(QStringLiteral("Stop noise plot"), 12, 830, 109, 28); // outside the visible area

    // "Analyze RX chain performancies" wraps its caption.
    Button22->setStyleSheet(QStringLiteral("text-align: center;"));
    // This replaces the one-line caption given when the button was created.
    Button22->setText(QStringLiteral("Analyze RX chain\nperformancies"));

    // The timers are created last but before connectHandlers, which attaches their OnTimer
    // handlers.
    for (platform::TTimer** t : {&Timer1, &Timer3, &Timer4, &Timer5, &Timer6, &Timer7, &Timer8, &Timer9, &Timer10,
                                 &Timer11, &Timer12, &Timer13, &Timer14})
        *t = new platform::TTimer(this);
}

void TForm1::connectHandlers() {
    using platform::onClick;
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    ComboBox3->OnChange = [this] { ComboBox3Change(); };
    ComboBox4->OnChange = [this] { ComboBox4Change(); };
    ScrollBar2->OnChange = [this] { ScrollBar2Change(); };
    ScrollBar2->OnScroll = [this] { ScrollBar2Scroll(); };
    ScrollBar1->OnChange = [this] { ScrollBar1Change(); };
    ScrollBar1->OnScroll = [this] { ScrollBar1Scroll(); };
    platform::onMouseClick(Panel1, [this] { Panel1Click(); });
    platform::onMouseClick(Panel2, [this] { Panel2Click(); });
    Edit16->OnKeyUp = [this] { Edit16KeyUp(); };
    Edit20->OnKeyUp = [this] { Edit20KeyUp(); };
    onClick(Button4, [this] { Button4Click(); });
    onClick(Button16, [this] { Button16Click(); });
    onClick(Button17, [this] { Button17Click(); });
    onClick(Button9, [this] { Button9Click(); });
    // The "Reset to default" button runs Button7Click.
    onClick(Button15, [this] { Button7Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button10, [this] { Button10Click(); });
    onClick(Button12, [this] { Button12Click(); });
    onClick(Button14, [this] { Button14Click(); });
    onClick(Button13, [this] { Button13Click(); });
    onClick(Button18, [this] { Button18Click(); });
    onClick(Button21, [this] { Button21Click(); });
    onClick(Button22, [this] { Button22Click(); });
    onClick(Button11, [this] { Button11Click(); });
    onClick(Button19, [this] { Button19Click(); });
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button6, [this] { Button6Click(); });
    onClick(Button8, [this] { Button8Click(); });
    FileListBox1->OnClick = [this] { FileListBox1Click(); };
    FileListBox1->OnChange = [this] { FileListBox1Change(); };
    DirectoryListBox1->OnClick = [this] { DirectoryListBox1Click(); };
    DirectoryListBox1->OnChange = [this] { DirectoryListBox1Change(); };

    // The handler is captured by value, so each timer keeps its own copy after tick returns. Every
    // tick runs through platform::guarded.
    auto tick = [](platform::TTimer* t, std::function<void()> handler) {
        t->OnTimer = [handler] { platform::guarded(handler); };
    };
    tick(Timer1, [this] { Timer1Timer(); });
    tick(Timer3, [this] { Timer3Timer(); });
    tick(Timer4, [this] { Timer4Timer(); });
    tick(Timer5, [this] { Timer5Timer(); });
    tick(Timer6, [this] { Timer6Timer(); });
    tick(Timer7, [this] { Timer7Timer(); });
    tick(Timer8, [this] { Timer8Timer(); });
    tick(Timer9, [this] { Timer9Timer(); });
    tick(Timer10, [this] { Timer10Timer(); });
    tick(Timer11, [this] { Timer11Timer(); });
    tick(Timer12, [this] { Timer12Timer(); });
    tick(Timer13, [this] { Timer13Timer(); });
    tick(Timer14, [this] { Timer14Timer(); });
}

// Until the answer comes, the station counts as offline and the update check stays disabled.
// Assigning a new probe to internetProbe_ destroys any earlier one.
void TForm1::probeInternet() {
    // Until the answer comes the station counts as offline.
    Button11->setEnabled(false);
    InternetAvailable = 0;
    internetProbe_ = std::make_unique<platform::BackgroundProbe>(
        station::site::InternetProbeUrl, [this](bool reachable) { showInternetProbe(reachable); });
}

// False both before a probe exists and while it has not answered.
bool TForm1::InternetProbeAnswered() const { return internetProbe_ && internetProbe_->Answered(); }

// Only a negative answer writes the message line; a positive answer leaves Label49 as it was.
void TForm1::showInternetProbe(bool reachable) {
    if (reachable) {
        Button11->setEnabled(true);
        InternetAvailable = 1;
    } else {
        Label49->setText(QStringLiteral("Internet connection not available. Program functions will be limited"));
        Button11->setEnabled(false);
        InternetAvailable = 0;
    }
}

void TForm1::detectReceiver() {
    const station::ReceiverListing r = listReceiver(*platform::receiverDriver());
    // No receiver found: a message is shown, and the noise plot and band explorer buttons are
    // disabled.
    if (r.count == 0) {
        platform::dialogs().message(QStringLiteral("Sarvenholt Error:\nRTL-SDR not connected "));
        Button1->setEnabled(false);
        Button13->setEnabled(false);
        return;
    }
    // The receiver is accepted only when all three identity texts pass; it is then used as device
    // 0.
    if (station::isAcceptableIdentityText(r.name) && station::isAcceptableIdentityText(r.manufacturer) &&
        station::isAcceptableIdentityText(r.product)) {
        DeviceIndex = 0;
        return;
    }
    platform::dialogs().message(QStringLiteral("ERROR : RTL-SDR is not properly installed\n\n"
                                               "Please refer to the visual manual or contact the author\n") +
                                QString::fromUtf8(station::site::MakerContact));
    // A receiver that is present but fails the identity check disables five of the main buttons,
    // including the location and noise horizon buttons.
    for (QPushButton* b : {Button21, Button13, Button1, Button18, Button19}) b->setEnabled(false);
}

// Timer1 runs at 1000 ms, so each second marks one plot tick.
void TForm1::Timer1Timer() { raiseTickFlags(); }

// Closing always goes ahead after the EXIT button's handler has run.
bool TForm1::FormCloseQuery() {
    Button2Click();
    return true;
}
