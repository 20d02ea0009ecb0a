/*
 * Builds the station's main window and brings it to a working state. The constructor runs in a
 * fixed order. It registers the window globally, builds every control and timer, wires the
 * handlers and groups the receiver controls. It then applies defaults, starts the background
 * Internet probe, sets timer intervals, fills the choice lists, loads the settings, checks the
 * receiver and applies the saved size level. A failed construction clears both global
 * registrations and rethrows. Every timer tick runs through platform::guarded, and the probe's
 * answer arrives later in showInternetProbe.
 */
#include "MainWindow.h"

#include "platform/core/BackgroundProbe.h"
#include "platform/core/Console.h"
#include "platform/core/DateTime.h"
#include "platform/core/NetProbe.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/Receiver.h"
#include "platform/core/UiMailbox.h"
#include "platform/gui/ControlHold.h"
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

// Set by the constructor and cleared by the destructor or a failed construction. The other station
// windows reach the main window through it.
MainWindow* mainWindow = nullptr;

namespace {

// The height of the extra row holding "Load file" and "Delete file". Every control below the file
// list is shifted down by R.
constexpr int R = MainWindow::FileRowHeight;

// Returns the same button, so a tooltip can be added inline where the button is created.
QPushButton* hint(QPushButton* b, const char* text) {
    b->setToolTip(QString::fromUtf8(text));
    return b;
}

// Bold green headings mark the parameters that "Save settings" stores, as that button's tooltip
// says.
void heading(platform::TLabel* l) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: rgb(0,128,0);"));
}

} // namespace

// The function-try-block lets the catch clause undo the global registrations if any step below
// throws.
MainWindow::MainWindow(QWidget* owner) try : platform::TForm(QStringLiteral("MainWindow"), owner) {
    // Registered before anything else, so that code run later in this constructor can already find
    // the main window.
    mainWindow = this;
    platform::setMainWindowWidget(this);
    // The window and its controls come first, every timer stopped.
    buildControls();
    connectHandlers();
    // Built after buildControls and connectHandlers, because the seven control pointers must
    // already exist.
    receiverHold_ = std::make_unique<platform::ControlHold>(
        std::vector<QWidget*>{sampleRateCombo, gainSlider, frequencySlider, typedFrequencyMhzEdit,
                              loConverterFrequencyMhzEdit, sliderModeLamp, typedModeLamp});
    // Flags, constants, the values without a settings file and the built-in
    // location. Number conversions need no set-up here: the application
    // object fixes the process's number format before any window exists.
    station::setConstructionDefaults(*this);
    // The Internet probe runs off the UI thread; its answer arrives when ready.
    probeInternet();
    // The tick, the sky clock and the Sun and Moon trackers run at 1 s from
    // the start (the trackers turn themselves off after their first tick);
    // the fixed-source trackers wait until a source is chosen.
    measurementTimer->setInterval(1000);
    // All 1 s intervals, matching measurementTimer above.
    skyClockTimer->setInterval(1000);
    sunTrackerTimer->setInterval(1000);
    moonTrackerTimer->setInterval(1000);
    // These nine trackers get an interval of 0 until a source is chosen.
    for (platform::TTimer* t : {cygnusATrackerTimer, taurusATrackerTimer, cassiopeiaATrackerTimer, sagittariusATrackerTimer, virgoATrackerTimer, quasar3C273TrackerTimer, frb20220912ATrackerTimer, frb20201124ATrackerTimer, spareTrackerTimer})
        t->setInterval(0);
    setCaption(QString::fromUtf8(station::MainWindowCaption));
    // The receiver's choice lists start with nothing selected: the settings
    // select them.
    platform::fillCombo(sampleRateCombo, station::SampleRateChoices());
    platform::fillCombo(movingAverageCombo, station::MovingAverageChoices());
    platform::fillCombo(timeStampCombo, station::TimeStampChoices());
    // An index of -1 leaves every list unselected until LoadSettings picks the saved entries.
    for (platform::TComboBox* c : {sampleRateCombo, movingAverageCombo, timeStampCombo}) c->setItemIndex(-1);
    // No measurement to stop, no file to load or delete yet.
    stopNoisePlotButton->setEnabled(false);
    loadFileButton->setEnabled(false);
    deleteFileButton->setEnabled(false);
    // The Moon's age changes too slowly to follow during a run.
    const QDate today = platform::localNow().date();
    // Computed once from the local date at construction.
    MoonAge = station::moonAgeDays(today.year(), today.month(), today.day());
    // The program folder is the executable's folder, wherever the program
    // was started from: a file of the current folder is never taken for ours.
    ProgramDir = platform::programFolder();
    // The settings (or the values without a file) before the receiver check,
    // which reads the device index they hold.
    LoadSettings();
    // If the receiver reports identity texts that all pass the check, detectReceiver sets
    // DeviceIndex to 0, replacing the value just loaded.
    detectReceiver();
    // The saved size level, within what the window allows.
    applySizeLevel(std::clamp(MainWindowSizeSteps, 0, 4));
} catch (...) {
    // A constructor that fails leaves no window behind.
    mainWindow = nullptr;
    // The globals are cleared only here, before rethrowing, so the caller sees the original
    // exception.
    platform::setMainWindowWidget(nullptr);
    throw;
}

MainWindow::~MainWindow() {
    // The measurement threads are ended first, while the window and its globals are still
    // registered.
    EndMeasurementThreads(5000);
    // Each global is cleared only if it still points to this window, so a registration made by
    // another window is left alone.
    if (mainWindow == this) mainWindow = nullptr;
    if (platform::mainWindowWidget() == this) platform::setMainWindowWidget(nullptr);
}

void MainWindow::buildControls() {
    // The client area is 373 wide and 700 + R high, where R is the added file-button row.
    setDesignClientSize(373, 700 + R);

    // Top: Internet message, location and clock lines.
    internetMessageLabel = label(QString(), 8, 0);
    locationLabel = label(QStringLiteral("Location"), 19, 13);
    locationNameLabel = label(QStringLiteral("SET LOCATION !"), 107, 13);
    latitudeLabel = label(QStringLiteral("Latitude"), 19, 32);
    latitudeValueLabel = label(QString(), 109, 32);
    longitudeLabel = label(QStringLiteral("Longitude"), 210, 32);
    longitudeValueLabel = label(QString(), 275, 32);
    utcTimeLabel = label(QStringLiteral("UTC time"), 19, 49);
    utcTimeValueLabel = label(QString(), 107, 49);
    localTimeLabel = label(QStringLiteral("Local time"), 19, 67);
    localTimeValueLabel = label(QString(), 107, 67);
    timeZoneLabel = label(QString(), 19, 83);
    {
        QFont f = timeZoneLabel->font();
        f.setItalic(true);
        timeZoneLabel->setFont(f);
    }

    // Receiver settings frame.
    receiverFrame = bevel(4, 101, 362, 178);
    heading(label(QStringLiteral("Samplig rate"), 12, 104));
    heading(label(QStringLiteral("Moving average filter length"), 99, 104));
    heading(label(QStringLiteral("Time stamp"), 277, 104));
    sampleRateCombo = combo(12, 119, 97, 21);
    sampleRateCombo->setToolTip(QStringLiteral("RTL-SDR Samplig rate"));
    movingAverageCombo = combo(115, 119, 150, 21);
    movingAverageCombo->setToolTip(QStringLiteral("Moving Average ( MA )  filter length"));
    timeStampCombo = combo(271, 119, 86, 21);
    timeStampCombo->setToolTip(QStringLiteral("Time stamp interval on plot trace"));
    heading(label(QStringLiteral("Gain"), 12, 144));
    gainSlider = scrollBar(12, 159, 253, 21, 0, 100, 0);
    gainDbEdit = edit(QString(), 271, 159, 48, 21);
    // Display only. The user cannot type into it.
    gainDbEdit->setEnabled(false);
    label(QStringLiteral("dB"), 325, 164);
    heading(label(QStringLiteral("RTL-SDR Frequency"), 12, 186));
    // This panel and typedModeLamp act as clickable mode lamps. Their clicks are wired in
    // connectHandlers.
    sliderModeLamp = panel(12, 202, 15, 21);
    // Range 20 to 1700, starting at 20.
    frequencySlider = scrollBar(28, 202, 222, 21, 20, 1700, 20);
    typedModeLamp = panel(256, 202, 15, 21);
    typedFrequencyMhzEdit = edit(QString(), 271, 202, 48, 21);
    typedFrequencyMhzEdit->setNumbersOnly(true);
    // Starts disabled, alongside its typed-mode lamp.
    typedFrequencyMhzEdit->setEnabled(false);
    label(QStringLiteral("Mhz"), 325, 205);
    heading(label(QStringLiteral("LO converter frequency ( if present )"), 59, 232));
    // Starts at "0", the value used when there is no converter.
    loConverterFrequencyMhzEdit = edit(QStringLiteral("0"), 271, 229, 48, 21);
    loConverterFrequencyMhzEdit->setNumbersOnly(true);
    label(QStringLiteral("Mhz"), 325, 232);
    label(QStringLiteral("System receiving  frequency"), 129, 256);
    systemFrequencyMhzEdit = edit(QString(), 271, 253, 48, 21);
    // Disabled, so it only shows a value.
    systemFrequencyMhzEdit->setEnabled(false);
    label(QStringLiteral("Mhz"), 325, 256);

    // Receiver identity frame.
    receiverIdentityFrame = bevel(4, 280, 362, 77);
    checkReceiverButton = button(QStringLiteral("Check RTL- SDR"), 12, 284, 109, 66);
    label(QStringLiteral("Device:"), 135, 288);
    label(QStringLiteral("Manufacturer:"), 135, 311);
    label(QStringLiteral("Product:"), 135, 334);
    receiverNameEdit = edit(QString(), 209, 284, 148, 21);
    receiverManufacturerEdit = edit(QString(), 209, 307, 148, 21);
    receiverProductEdit = edit(QString(), 209, 330, 148, 21);
    // The three identity boxes only show text, centred.
    for (platform::TEdit* e : {receiverNameEdit, receiverManufacturerEdit, receiverProductEdit}) {
        e->setEnabled(false);
        e->setAlignment(Qt::AlignCenter);
    }

    // Data folder frame, with the row of "Load file" and "Delete file".
    fileListFrame = bevel(4, 357, 362, 153 + R);
    heading(label(QStringLiteral("3D plots directory"), 12, 361));
    folderList = new platform::TDirectoryListBox(this);
    folderList->setGeometry(12, 378, 345, 67);
    folderList->setToolTip(
        QStringLiteral("Please select e preferred folder and save with <Save settings> button"));
    fileList = new platform::TFileListBox(this);
    fileList->setGeometry(12, 447, 345, 59);
    fileList->setToolTip(QStringLiteral("Please use 3D data analyzer to visualize plot"));
    // The list shows only files with these two extensions.
    fileList->setMask(QStringLiteral("*.nsm;*.noise"));
    loadFileButton = button(QStringLiteral("Load file"), 12, 509, 80, 26);
    deleteFileButton = button(QStringLiteral("Delete file"), 96, 509, 80, 26);
    selectedFileNameEdit = edit(QString(), 182, 511, 175, 21);
    selectedFileNameEdit->setReadOnly(true);
    // Placed at y 800, below the 700 + R client area, and hidden as well. Code can still read and
    // write its text.
    dataFolderEdit = edit(QString(), 12, 800, 100, 21); // not shown
    dataFolderEdit->setVisible(false);

    // Buttons frame.
    launcherFrame = bevel(4, 512 + R, 362, 185);
    enterLocationButton = button(QStringLiteral("Enter location"), 12, 517 + R, 109, 32);
    rxChainButton = button(QStringLiteral("Analyze RX chain performancies"), 127, 517 + R, 118, 32);
    noiseHorizonButton = button(QStringLiteral("Noise Horizon"), 251, 517 + R, 106, 32);
    noisePlotButton = button(QStringLiteral("Noise plot  "), 12, 555 + R, 109, 32);
    bandExplorerButton = button(QStringLiteral("Band explorer"), 127, 555 + R, 118, 32);
    skyExplorerButton = button(QStringLiteral("Sky explorer"), 251, 555 + R, 107, 32);
    viewerButton = button(QStringLiteral("3D data analyzer"), 12, 591 + R, 345, 32);
    enlargeButton = button(QStringLiteral("+"), 12, 626 + R, 34, 28);
    saveSettingsButton = hint(button(QStringLiteral("Save settings"), 52, 627 + R, 124, 28),
                   "Save positions of forms, Working directory path and parameters in green ");
    checkUpdatesButton = hint(button(QStringLiteral("Check for updates"), 182, 627 + R, 124, 28),
                    "Contacts the Sarvenholt web site to check for the latest program release");
    // Stays disabled until the Internet probe reports that the site is reachable.
    checkUpdatesButton->setEnabled(false);
    helpButton = hint(button(QStringLiteral("Help "), 312, 627 + R, 46, 28), "Show manual stored in the local folder");
    shrinkButton = button(QStringLiteral("-"), 12, 661 + R, 34, 28);
    revisionHistoryButton = button(QStringLiteral("Rev. History"), 52, 661 + R, 124, 28);
    resetToDefaultButton = button(QStringLiteral("Reset to default"), 182, 661 + R, 124, 28);
    exitButton = button(QStringLiteral("EXIT"), 312, 661 + R, 46, 28);
    // Placed below the client area, so the user never sees it. Code still enables and disables it,
    // starting disabled in the constructor.
    stopNoisePlotButton = button(QStringLiteral("Stop noise plot"), 12, 830, 109, 28); // outside the visible area

    // "Analyze RX chain performancies" wraps its caption.
    rxChainButton->setStyleSheet(QStringLiteral("text-align: center;"));
    // The new text puts the caption on two lines to fit the button's width.
    rxChainButton->setText(QStringLiteral("Analyze RX chain\nperformancies"));

    // Every timer is created here, before connectHandlers assigns its OnTimer and before the
    // constructor sets its interval.
    for (platform::TTimer** t : {&measurementTimer, &skyClockTimer, &sunTrackerTimer, &moonTrackerTimer, &cygnusATrackerTimer, &taurusATrackerTimer, &cassiopeiaATrackerTimer, &sagittariusATrackerTimer, &virgoATrackerTimer,
                                 &quasar3C273TrackerTimer, &frb20220912ATrackerTimer, &frb20201124ATrackerTimer, &spareTrackerTimer})
        *t = new platform::TTimer(this);
}

void MainWindow::connectHandlers() {
    using platform::onClick;
    sampleRateCombo->OnChange = [this] { onSampleRateChanged(); };
    movingAverageCombo->OnChange = [this] { onMovingAverageChanged(); };
    timeStampCombo->OnChange = [this] { onTimeStampChanged(); };
    gainSlider->OnChange = [this] { onGainSliderChanged(); };
    gainSlider->OnScroll = [this] { onGainSliderScrolled(); };
    frequencySlider->OnChange = [this] { onFrequencySliderChanged(); };
    frequencySlider->OnScroll = [this] { onFrequencySliderScrolled(); };
    // The lamps are panels, not buttons, so their clicks come through onMouseClick.
    platform::onMouseClick(sliderModeLamp, [this] { onSliderModeLampClicked(); });
    platform::onMouseClick(typedModeLamp, [this] { onTypedModeLampClicked(); });
    typedFrequencyMhzEdit->OnKeyUp = [this] { onTypedFrequencyKeyUp(); };
    loConverterFrequencyMhzEdit->OnKeyUp = [this] { onLoConverterFrequencyKeyUp(); };
    onClick(checkReceiverButton, [this] { onCheckReceiverClicked(); });
    onClick(enlargeButton, [this] { onEnlargeClicked(); });
    onClick(shrinkButton, [this] { onShrinkClicked(); });
    onClick(saveSettingsButton, [this] { onSaveSettingsClicked(); });
    onClick(resetToDefaultButton, [this] { onResetToDefaultClicked(); });
    onClick(exitButton, [this] { onExitClicked(); });
    onClick(revisionHistoryButton, [this] { onRevisionHistoryClicked(); });
    onClick(viewerButton, [this] { onViewerClicked(); });
    onClick(helpButton, [this] { onHelpClicked(); });
    onClick(bandExplorerButton, [this] { onBandExplorerClicked(); });
    onClick(skyExplorerButton, [this] { onSkyExplorerClicked(); });
    onClick(noiseHorizonButton, [this] { onNoiseHorizonClicked(); });
    onClick(rxChainButton, [this] { onRxChainClicked(); });
    onClick(checkUpdatesButton, [this] { onCheckUpdatesClicked(); });
    onClick(enterLocationButton, [this] { onEnterLocationClicked(); });
    onClick(noisePlotButton, [this] { onNoisePlotClicked(); });
    onClick(stopNoisePlotButton, [this] { onStopNoisePlotClicked(); });
    onClick(loadFileButton, [this] { onLoadFileClicked(); });
    onClick(deleteFileButton, [this] { onDeleteFileClicked(); });
    fileList->OnClick = [this] { onFileListClicked(); };
    fileList->OnChange = [this] { onFileListChanged(); };
    folderList->OnClick = [this] { onFolderListClicked(); };
    folderList->OnChange = [this] { onFolderListChanged(); };

    // Wraps each timer handler in platform::guarded before installing it as the timer's OnTimer.
    auto tick = [](platform::TTimer* t, std::function<void()> handler) {
        t->OnTimer = [handler] { platform::guarded(handler); };
    };
    tick(measurementTimer, [this] { onMeasurementTimer(); });
    tick(skyClockTimer, [this] { onSkyClockTimer(); });
    tick(sunTrackerTimer, [this] { onSunTrackerTimer(); });
    tick(moonTrackerTimer, [this] { onMoonTrackerTimer(); });
    tick(cygnusATrackerTimer, [this] { onCygnusATrackerTimer(); });
    tick(taurusATrackerTimer, [this] { onTaurusATrackerTimer(); });
    tick(cassiopeiaATrackerTimer, [this] { onCassiopeiaATrackerTimer(); });
    tick(sagittariusATrackerTimer, [this] { onSagittariusATrackerTimer(); });
    tick(virgoATrackerTimer, [this] { onVirgoATrackerTimer(); });
    tick(quasar3C273TrackerTimer, [this] { onQuasar3C273TrackerTimer(); });
    tick(frb20220912ATrackerTimer, [this] { onFrb20220912ATrackerTimer(); });
    tick(frb20201124ATrackerTimer, [this] { onFrb20201124ATrackerTimer(); });
    tick(spareTrackerTimer, [this] { onSpareTrackerTimer(); });
}

void MainWindow::probeInternet() {
    // Until the answer comes the station counts as offline.
    checkUpdatesButton->setEnabled(false);
    InternetAvailable = 0;
    // The probe object is kept in internetProbe_. Its callback later runs showInternetProbe with
    // the result.
    internetProbe_ = std::make_unique<platform::BackgroundProbe>(
        station::site::InternetProbeUrl, [this](bool reachable) { showInternetProbe(reachable); });
}

// False until a probe exists and reports that it has answered.
bool MainWindow::InternetProbeAnswered() const { return internetProbe_ && internetProbe_->Answered(); }

void MainWindow::showInternetProbe(bool reachable) {
    // A reachable site enables update checks and sets InternetAvailable to 1. Otherwise the
    // message line explains the limit and both stay off.
    if (reachable) {
        checkUpdatesButton->setEnabled(true);
        InternetAvailable = 1;
    } else {
        internetMessageLabel->setText(QStringLiteral("Internet connection not available. Program functions will be limited"));
        checkUpdatesButton->setEnabled(false);
        InternetAvailable = 0;
    }
}

void MainWindow::detectReceiver() {
    // Lists the receivers through the platform's driver. The result gives a count and the identity
    // texts shown in the three boxes.
    const station::ReceiverListing r = listReceiver(*platform::receiverDriver());
    // With no receiver, only the noise plot and band explorer buttons are disabled. Everything
    // else stays available.
    if (r.count == 0) {
        platform::dialogs().message(QStringLiteral("Sarvenholt Error:\nRTL-SDR not connected "));
        noisePlotButton->setEnabled(false);
        bandExplorerButton->setEnabled(false);
        return;
    }
    // All three identity texts must pass the check for the receiver to be accepted.
    if (station::isAcceptableIdentityText(r.name) && station::isAcceptableIdentityText(r.manufacturer) &&
        station::isAcceptableIdentityText(r.product)) {
        DeviceIndex = 0;
        return;
    }
    platform::dialogs().message(QStringLiteral("ERROR : RTL-SDR is not properly installed\n\n"
                                               "Please refer to the visual manual or contact the author\n") +
                                QString::fromUtf8(station::site::MakerContact));
    // A receiver whose identity fails the check disables five launchers. "Check receiver" stays
    // enabled so the check can be repeated.
    for (QPushButton* b : {noiseHorizonButton, bandExplorerButton, noisePlotButton, skyExplorerButton, enterLocationButton}) b->setEnabled(false);
}

// The tick itself does no work beyond raising the flags.
void MainWindow::onMeasurementTimer() { raiseTickFlags(); }

// Closing always runs the EXIT handler and then accepts the close.
bool MainWindow::FormCloseQuery() {
    onExitClicked();
    return true;
}
