/*
 * The noise horizon window plans a map from the limit, step, damping, accuracy and scan-mode
 * settings kept on the main window. It then starts a worker thread for the map, a reader thread in
 * on-the-fly mode, and a capture thread. Rotator answers arrive in onAnswer, which publishes the
 * read-backs at once and queues their display for the UI thread. The worker reports through the
 * callbacks built in view() and ends in mapFinished; showReading and StoreFlashReading put each
 * reading into Map. Stop, close and destruction raise the shared stop flags, and a run's threads
 * end or are parked before another run starts.
 */
#include "NoiseHorizonWindow.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/Deadline.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Services.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/Guard.h"
#include "platform/gui/Meter.h"
#include "station/core/MainWindow.h"
#include "station/mapping/GoClickerWindow.h"
#include "station/mapping/HorizonGrid.h"
#include "station/mapping/MappingLoggerWindow.h"
#include "station/mapping/PstRotatorHelpWindow.h"
#include "station/measurement/CaptureThread.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/sky/RotatorProtocol.h"
#include "station/sky/SkyExplorerWindow.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

NoiseHorizonWindow* noiseHorizonWindow = nullptr;

namespace horizon = station::horizon;

namespace {

// Step sizes in degrees, in the same order as steps_ and the six radio buttons, so index i of one
// matches index i of the other.
constexpr float StepValues[6] = {1, 2, 3, 4, 5, 10};

QString fmt(const char* picture, double v) { return QString::fromStdString(platform::FormatFloat(picture, v)); }
QString general(double v) { return QString::fromStdString(platform::FloatToStr(v)); }
// A text that does not parse as a number reads as 0, so an empty read-back edit moves its meter to
// 0.
double numberOf(const QString& text) { return platform::TryStrToFloat(text.toStdString()).value_or(0.0); }

// "hh:mm:ss" of a span, hours counted modulo 24.
QString elapsedText(qint64 seconds) {
    // A negative span shows as 00:00:00. Days are dropped: 90061 s (25 h 1 min 1 s) shows as
    // "01:01:01".
    if (seconds < 0) seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg((seconds / 3600) % 24, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString dateTimeText(const QDateTime& t) { return t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

} // namespace

NoiseHorizonWindow::NoiseHorizonWindow(QWidget* owner) : platform::TForm(QStringLiteral("NoiseHorizonWindow"), owner) {
    noiseHorizonWindow = this;
    setCaption(QStringLiteral("Noise Horizon MAP"));
    setDesignClientSize(789, 569);
    // The rotator link's answer callback is set at once, so onAnswer receives every answer from
    // the link's start.
    Rotator = std::make_unique<station::RotatorLink>(platform::guardedPost(RotatorMailbox), QStringLiteral("noise horizon window"));
    Rotator->OnAnswerNow = [this](const station::rotator::Answer& a) { onAnswer(a); };
    buildControls();
    connectHandlers();

    // Constructor steps: lists, mode, steps off, place, dials, list indexes,
    // targets, count, size level.
    OnTheFlyMode = 0;
    // Index 1 is "Step-by-step", which agrees with OnTheFlyMode = 0 set just above.
    scanModeCombo->setItemIndex(1);
    // The step buttons stay disabled until a limit change in limitChange, the final enable or a
    // stop turns them on.
    for (QRadioButton* r : steps_) r->setEnabled(false);
    setTop(mainWindow->NoiseHorizonWindowTopPx);
    setLeft(mainWindow->NoiseHorizonWindowLeftPx);
    azimuthMeter->setLimitWatchLow(true, mainWindow->HorizonAzMin);
    azimuthMeter->setLimitWatchHigh(true, mainWindow->HorizonAzMax);
    elevationMeter->setLimitWatchLow(true, mainWindow->HorizonElMin);
    elevationMeter->setLimitWatchHigh(true, mainWindow->HorizonElMax);
    azimuthMinCombo->setItemIndex(mainWindow->HorizonAzMinIndex);
    azimuthMaxCombo->setItemIndex(mainWindow->HorizonAzMaxIndex);
    elevationMinCombo->setItemIndex(mainWindow->HorizonElMinIndex);
    elevationMaxCombo->setItemIndex(mainWindow->HorizonElMaxIndex);
    dampingCombo->setItemIndex(mainWindow->HorizonDampingIndex);
    accuracyCombo->setItemIndex(mainWindow->HorizonAccuracyIndex);
    targetAzimuthEdit->setText(fmt("00.0", mainWindow->HorizonAzMin));
    targetElevationEdit->setText(fmt("00.0", mainWindow->HorizonElMin));
    countSamples();
    // The stored size level is clamped to 0..4 before it is applied.
    applySizeLevel(std::clamp(mainWindow->NoiseHorizonWindowSizeSteps, 0, 4));
}

NoiseHorizonWindow::~NoiseHorizonWindow() {
    // Every stop flag is raised before the waits so the threads can end. Worker, reader and
    // capture thread get 5 s, 3 s and 3 s; a thread still running after its wait goes to park_,
    // which is then given up to 10 s.
    raiseStops();
    Rotator->Switch(false);
    // Cancels the queued answer displays.
    answers_.Cancel();
    if (worker_) {
        worker_->Detach();
        if (!worker_->WaitFor(5000)) park_.Keep(std::move(worker_));
    }
    worker_.reset();
    if (reader_) {
        reader_->Detach();
        if (!reader_->WaitFor(3000)) park_.Keep(std::move(reader_));
    }
    reader_.reset();
    if (capture_ && !capture_->WaitFor(3000)) park_.Keep(std::move(capture_));
    capture_.reset();
    park_.WaitFor(10000);
    if (noiseHorizonWindow == this) noiseHorizonWindow = nullptr;
}

void NoiseHorizonWindow::buildControls() {
    using platform::TMeter;
    azimuthMeter = new TMeter(this);
    setDesignGeometry(azimuthMeter, QRect(16, 16, 370, 200));
    azimuthMeter->setMin(0);
    azimuthMeter->setMax(361);
    azimuthMeter->setArcDegrees(270);
    azimuthMeter->setDecimals(0);
    azimuthMeter->setTicks(5);
    azimuthMeter->setCaption(QStringLiteral("AZIMUTH"));
    elevationMeter = new TMeter(this);
    setDesignGeometry(elevationMeter, QRect(402, 16, 370, 200));
    elevationMeter->setMin(0);
    elevationMeter->setMax(90);
    elevationMeter->setArcDegrees(90);
    elevationMeter->setDecimals(0);
    elevationMeter->setTicks(5);
    elevationMeter->setCaption(QStringLiteral("ELEVATION"));
    for (TMeter* m : {azimuthMeter, elevationMeter}) m->setZoneColor(Qt::red);
    azimuthReadBackEdit = edit(QStringLiteral("0"), 130, 170, 60, 21);
    targetAzimuthEdit = edit(QStringLiteral("0"), 210, 170, 60, 21);
    elevationReadBackEdit = edit(QStringLiteral("0"), 516, 170, 60, 21);
    targetElevationEdit = edit(QStringLiteral("0"), 596, 170, 60, 21);
    // The four position edits are for display only. Their OnChange handlers, set in
    // connectHandlers, move the meters whenever code sets their text.
    for (platform::TEdit* e : {azimuthReadBackEdit, targetAzimuthEdit, elevationReadBackEdit, targetElevationEdit}) e->setEnabled(false);

    label(QStringLiteral("Location"), 16, 232);
    mapLabelEdit = edit(QStringLiteral("Default"), 16, 250, 180, 21);
    label(QStringLiteral("Azimuth limits ( Min, Max in deg. )"), 16, 280);
    azimuthMinCombo = combo(16, 298, 85, 21);
    azimuthMaxCombo = combo(111, 298, 85, 21);
    label(QStringLiteral("Elevation  limits ( Min, Max in deg. )"), 16, 326);
    elevationMinCombo = combo(16, 344, 85, 21);
    elevationMaxCombo = combo(111, 344, 85, 21);
    label(QStringLiteral("Scan mode"), 216, 232);
    scanModeCombo = combo(216, 250, 180, 21);
    label(QStringLiteral("Antenna oscillation damping  time (ms)"), 216, 280);
    dampingCombo = combo(216, 298, 180, 21);
    label(QStringLiteral("System pointing accuracy (deg.)"), 216, 326);
    accuracyCombo = combo(216, 344, 180, 21);
    for (platform::TComboBox* c : {azimuthMinCombo, azimuthMaxCombo, elevationMinCombo, elevationMaxCombo, dampingCombo, accuracyCombo, scanModeCombo})
        c->setEditable(false);
    // Azimuth list index i stands for i*10 degrees for 0..35 (0..350). The max list gets an extra
    // index 36, "359.0", which limitChange and the check handlers treat as 359°.
    for (int i = 0; i <= 35; ++i) azimuthMinCombo->addItem(fmt("0.0", i * 10));
    for (int i = 0; i <= 35; ++i) azimuthMaxCombo->addItem(fmt("0.0", i * 10));
    azimuthMaxCombo->addItem(QStringLiteral("359.0"));
    // Elevation lists hold 0..90 in steps of ten, so index i stands for i*10 degrees.
    for (int i = 0; i <= 9; ++i) {
        elevationMinCombo->addItem(fmt("0.0", i * 10));
        elevationMaxCombo->addItem(fmt("0.0", i * 10));
    }
    platform::fillCombo(dampingCombo, horizon::dampingChoices());
    platform::fillCombo(accuracyCombo, horizon::accuracyChoices());
    scanModeCombo->addItem(QStringLiteral("On-the-fly"));
    scanModeCombo->addItem(QStringLiteral("Step-by-step"));

    auto* stepBox = groupBox(QStringLiteral("Allowed Az / El steps (deg)"), 16, 374, 380, 46);
    const char* captions[] = {"1", "2", "3", "4", "5", "10"};
    QRadioButton** buttons[] = {&step1Option, &step2Option, &step3Option,
                                &step4Option, &step5Option, &step10Option};
    for (size_t i = 0; i < 6; ++i) {
        *buttons[i] = new QRadioButton(QString::fromLatin1(captions[i]), stepBox);
        (*buttons[i])->setGeometry(12 + 60 * static_cast<int>(i), 18, 50, 20);
        // Each button is kept both in its named field and in steps_[i], in the same order as
        // StepValues.
        steps_[i] = *buttons[i];
    }

    mapButton = button(QStringLiteral("MAP"), 16, 430, 90, 32);
    stopButton = button(QString(), 112, 430, 40, 32);
    stopButton->setToolTip(QStringLiteral("Stop"));
    // Our own picture: a red square, the stop sign of the window.
    {
        QPixmap stop(18, 18);
        stop.fill(Qt::transparent);
        QPainter p(&stop);
        p.setBrush(QColor(200, 0, 0));
        p.setPen(Qt::NoPen);
        p.drawRect(2, 2, 14, 14);
        stopButton->setIcon(QIcon(stop));
    }
    saveReadingsButton = button(QStringLiteral("Save readings"), 158, 430, 110, 32);
    viewerButton = button(QStringLiteral("3D Plot"), 274, 430, 122, 32);
    pstRotatorSettingsButton = button(QStringLiteral("Pstrotator settings"), 16, 468, 136, 28);
    activateClickerButton = button(QStringLiteral("Activate Clicker"), 158, 468, 110, 28);
    enlargeButton = button(QStringLiteral("+"), 274, 468, 30, 28);
    shrinkButton = button(QStringLiteral("-"), 310, 468, 30, 28);
    closeButton = button(QStringLiteral("Close"), 346, 468, 50, 28);

    mappingEnabledLabel = label(QStringLiteral("PstRotator active : MAPPING ENABLED "), 16, 514);
    // Both labels sit on the same spot. ShowRotatorPresence and the rotator-program checks show
    // one of them and hide the other.
    mappingDisabledLabel = label(QStringLiteral("PstRotator not active : MAPPING DISABLED "), 16, 514);
    mappingEnabledLabel->setStyleSheet(QStringLiteral("color: green;"));
    mappingDisabledLabel->setStyleSheet(QStringLiteral("color: red;"));
    mappingDisabledLabel->setVisible(false);

    // One display row: a caption at x 420 and a read-only edit at x 540, 230 wide unless a width
    // is given.
    auto row = [this](const QString& caption, int y, int width = 230) {
        label(caption, 420, y + 3);
        platform::TEdit* e = edit(QString(), 540, y, width, 21);
        e->setReadOnly(true);
        return e;
    };
    phaseEdit = row(QStringLiteral("Phase in progress"), 232);
    noiseLevelDbEdit = row(QStringLiteral("Noise level"), 258, 80);
    label(QStringLiteral("dB"), 626, 261);
    // StoreFlashReading and showReading clamp the bar's value into 0..50.
    noiseLevelProgress = progressBar(650, 260, 120, 16, 50);
    sampleCountEdit = row(QStringLiteral("Number of samples"), 284, 80);
    currentSampleEdit = row(QStringLiteral("Current sample"), 310, 80);
    scanStartTimeEdit = row(QStringLiteral("Scan start time"), 336);
    scanEndTimeEdit = row(QStringLiteral("Scan end time"), 362);
    elapsedTimeEdit = row(QStringLiteral("Elapsed time"), 388, 80);
    loggerLineEdit = row(QStringLiteral("Logger"), 414);
    showLoggerButton = button(QStringLiteral("Show full logger"), 540, 440, 130, 28);

    // Outside the client area: pressed and read by code.
    askAzimuthButton = button(QStringLiteral("AZ ?"), 16, 590, 60, 25);
    askElevationButton = button(QStringLiteral("EL ?"), 82, 590, 60, 25);
    initializeScalesButton = button(QStringLiteral("Initialize scales"), 148, 590, 100, 25);
    check3Button = button(QStringLiteral("Check 3"), 254, 590, 60, 25);
    check4Button = button(QStringLiteral("Check 4"), 320, 590, 60, 25);
    check359Button = button(QStringLiteral("Check 359"), 386, 590, 70, 25);
    // Debug edits for the last datagram: its text, length, first character (the kind) and value,
    // filled by showAnswer.
    lastDatagramEdit = edit(QString(), 16, 620, 120, 21);        // "Datagram"
    lastDatagramLengthEdit = edit(QString(), 142, 620, 40, 21);  // "Datagram lenght"
    lastDatagramKindEdit = edit(QString(), 188, 620, 40, 21);    // "Datagram kind"
    lastDatagramValueEdit = edit(QString(), 234, 620, 80, 21);   // "Value"
    sampleCheckCountEdit = edit(QString(), 320, 620, 60, 21);    // "Read number"
    sampleCheckResultEdit = edit(QString(), 386, 620, 60, 21);
    readerRotatorAzimuthEdit = edit(QString(), 16, 650, 70, 21); // "Current position"
    readerTargetAzimuthEdit = edit(QString(), 92, 650, 70, 21);  // "Comparision"
    readerTableAzimuthEdit = edit(QString(), 168, 650, 70, 21);  // "Reference table value"
    readerIndexEdit = edit(QString(), 244, 650, 50, 21);         // "Index Flash"
    readerMisalignmentEdit = edit(QString(), 300, 650, 70, 21);  // "Misalignment"
    // Lists beside the form: the grid's azimuths, and the elevations in the second list.
    // onMapClicked fills these two and leaves the other two empty.
    azimuthPositionsList = new QListWidget(this);
    elevationRow1List = new QListWidget(this);
    elevationRow2List = new QListWidget(this);
    elevationRow3List = new QListWidget(this);
    int x = 800;
    for (QListWidget* l : {azimuthPositionsList, elevationRow1List, elevationRow2List, elevationRow3List}) {
        setDesignGeometry(l, QRect(x, 16, 60, 200));
        x += 66;
    }
}

void NoiseHorizonWindow::connectHandlers() {
    using platform::onClick;
    onClick(mapButton, [this] { onMapClicked(); });
    onClick(stopButton, [this] { onStopClicked(); });
    onClick(saveReadingsButton, [this] { onSaveReadingsClicked(); });
    onClick(viewerButton, [this] { onViewerClicked(); });
    onClick(pstRotatorSettingsButton, [this] { onPstRotatorSettingsClicked(); });
    onClick(activateClickerButton, [this] { onActivateClickerClicked(); });
    onClick(showLoggerButton, [this] { onShowLoggerClicked(); });
    onClick(closeButton, [this] { onCloseClicked(); });
    onClick(enlargeButton, [this] { onEnlargeClicked(); });
    onClick(shrinkButton, [this] { onShrinkClicked(); });
    onClick(askAzimuthButton, [this] { onAskAzimuthClicked(); });
    onClick(askElevationButton, [this] { onAskElevationClicked(); });
    onClick(initializeScalesButton, [this] { onInitializeScalesClicked(); });
    onClick(check3Button, [this] { onCheck3Clicked(); });
    onClick(check4Button, [this] { onCheck4Clicked(); });
    onClick(check359Button, [this] { onCheck359Clicked(); });
    azimuthMinCombo->OnChange = [this] { onAzimuthMinChanged(); };
    azimuthMaxCombo->OnChange = [this] { onAzimuthMaxChanged(); };
    elevationMinCombo->OnChange = [this] { onElevationMinChanged(); };
    elevationMaxCombo->OnChange = [this] { onElevationMaxChanged(); };
    dampingCombo->OnChange = [this] { onDampingChanged(); };
    accuracyCombo->OnChange = [this] { onAccuracyChanged(); };
    scanModeCombo->OnChange = [this] { onScanModeChanged(); };
    // Handlers in steps_ order, so checking button i calls the handler for StepValues[i].
    const std::array<void (NoiseHorizonWindow::*)(), 6> clicks = {&NoiseHorizonWindow::onStep1Clicked, &NoiseHorizonWindow::onStep2Clicked,
                                                      &NoiseHorizonWindow::onStep3Clicked, &NoiseHorizonWindow::onStep4Clicked,
                                                      &NoiseHorizonWindow::onStep5Clicked, &NoiseHorizonWindow::onStep10Clicked};
    for (size_t i = 0; i < 6; ++i) {
        // Runs whenever the button becomes checked, by the user or by code.
        connect(steps_[i], &QRadioButton::toggled, this, [this, click = clicks[i]](bool on) {
            if (on) platform::guarded([&] { (this->*click)(); });
        });
    }
    // A change in either an axis's read-back edit or its target edit redraws that axis's meter
    // from the read-back text, never from the target.
    azimuthReadBackEdit->OnChange = [this] { onAzimuthReadBackChanged(); };
    targetAzimuthEdit->OnChange = [this] { onAzimuthReadBackChanged(); };
    elevationReadBackEdit->OnChange = [this] { onElevationReadBackChanged(); };
    targetElevationEdit->OnChange = [this] { onElevationReadBackChanged(); };
}

// --- small pieces -------------------------------------------------------------

void NoiseHorizonWindow::countSamples() {
    // Counted from the main window's current limits and step. It runs after every limit or step
    // change, so "Number of samples" keeps up with the settings.
    NumberOfSamples = station::horizonSampleCount(mainWindow->HorizonAzMin, mainWindow->HorizonAzMax, mainWindow->HorizonElMin,
                                                  mainWindow->HorizonElMax, mainWindow->HorizonStep);
    sampleCountEdit->setText(QString::number(NumberOfSamples));
}

void NoiseHorizonWindow::setStep(float stepDeg) {
    mainWindow->HorizonStep = stepDeg;
    countSamples();
}

// An absent rotator program disables MAP and Save readings. A present one only swaps the labels
// and leaves the buttons as they are.
void NoiseHorizonWindow::ShowRotatorPresence(bool active) {
    mappingEnabledLabel->setVisible(active);
    mappingDisabledLabel->setVisible(!active);
    if (!active) {
        mapButton->setEnabled(false);
        saveReadingsButton->setEnabled(false);
    }
}

void NoiseHorizonWindow::ResetProgress() { noiseLevelProgress->setValue(0); }

void NoiseHorizonWindow::ShowStep(float stepDeg) {
    // Only an exact match checks a button, so a step not in StepValues checks none. Checking by
    // code fires toggled, so setStep runs and the count is redone.
    for (size_t i = 0; i < 6; ++i)
        if (stepDeg == StepValues[i]) steps_[i]->setChecked(true);
}

void NoiseHorizonWindow::ShowPhase(const QString& text) { phaseEdit->setText(text); }

// True while a worker exists and has not finished. After endRunThreads resets worker_, it is
// false.
bool NoiseHorizonWindow::Mapping() const { return worker_ && !worker_->Finished(); }

void NoiseHorizonWindow::onStep1Clicked() { setStep(1); }
void NoiseHorizonWindow::onStep2Clicked() { setStep(2); }
void NoiseHorizonWindow::onStep3Clicked() { setStep(3); }
void NoiseHorizonWindow::onStep4Clicked() { setStep(4); }
void NoiseHorizonWindow::onStep5Clicked() { setStep(5); }
void NoiseHorizonWindow::onStep10Clicked() { setStep(10); }

void NoiseHorizonWindow::onAzimuthReadBackChanged() { azimuthMeter->setValue(numberOf(azimuthReadBackEdit->text())); }
void NoiseHorizonWindow::onElevationReadBackChanged() { elevationMeter->setValue(numberOf(elevationReadBackEdit->text())); }

void NoiseHorizonWindow::onEnlargeClicked() {
    // A lower level means a larger window. Enlarging lowers the stored level by one and stops at
    // 0.
    if (mainWindow->NoiseHorizonWindowSizeSteps != 0) applySizeLevel(--mainWindow->NoiseHorizonWindowSizeSteps);
}

void NoiseHorizonWindow::onShrinkClicked() {
    if (mainWindow->NoiseHorizonWindowSizeSteps <= 0) applySizeLevel(++mainWindow->NoiseHorizonWindowSizeSteps);
}

void NoiseHorizonWindow::onAskAzimuthClicked() {
    platform::BusyDelay(100);
    Rotator->AskAzimuth();
    platform::BusyDelay(100);
}

void NoiseHorizonWindow::onAskElevationClicked() {
    platform::BusyDelay(100);
    Rotator->AskElevation();
    platform::BusyDelay(100);
}

// Asks for both axes 100 ms apart, then sets the meters from whatever the read-back edits hold at
// that moment.
void NoiseHorizonWindow::onInitializeScalesClicked() {
    Rotator->AskAzimuth();
    platform::BusyDelay(100);
    Rotator->AskElevation();
    platform::BusyDelay(100);
    azimuthMeter->setValue(numberOf(azimuthReadBackEdit->text()));
    elevationMeter->setValue(numberOf(elevationReadBackEdit->text()));
}

void NoiseHorizonWindow::onPstRotatorSettingsClicked() { pstRotatorHelpWindow->ShowPicture(); }

void NoiseHorizonWindow::onActivateClickerClicked() { goClickerWindow->show(); }

void NoiseHorizonWindow::onShowLoggerClicked() {
    // The button's caption holds the state: "Hide full logger" means the logger is shown, and a
    // click hides it.
    if (showLoggerButton->text() == QStringLiteral("Hide full logger")) {
        showLoggerButton->setText(QStringLiteral("Show full logger"));
        mappingLoggerWindow->hide();
    } else {
        showLoggerButton->setText(QStringLiteral("Hide full logger"));
        mappingLoggerWindow->show();
    }
}

void NoiseHorizonWindow::onViewerClicked() {
    mainWindow->StartViewer();
}

// --- limits and steps -----------------------------------------------------------

void NoiseHorizonWindow::limitChange(int which) {
    // All four arrays are indexed by `which`: 0 azimuth min, 1 azimuth max, 2 elevation min, 3
    // elevation max. partner is the other end of the same axis.
    platform::TComboBox* own[] = {azimuthMinCombo, azimuthMaxCombo, elevationMinCombo, elevationMaxCombo};
    platform::TComboBox* partner[] = {azimuthMaxCombo, azimuthMinCombo, elevationMaxCombo, elevationMinCombo};
    int32_t* indexField[] = {&mainWindow->HorizonAzMinIndex, &mainWindow->HorizonAzMaxIndex, &mainWindow->HorizonElMinIndex,
                             &mainWindow->HorizonElMaxIndex};
    station::AtomicSingle* field[] = {&mainWindow->HorizonAzMin, &mainWindow->HorizonAzMax, &mainWindow->HorizonElMin,
                                      &mainWindow->HorizonElMax};
    const int index = own[which]->ItemIndex();
    const bool minimum = which % 2 == 0;
    // A minimum must stay strictly below its partner's index, and a maximum strictly above it.
    // With elevation max at index 3 (30°), picking elevation min index 3 is refused, and the combo
    // goes back to the stored index.
    const bool accepted = minimum ? index < partner[which]->ItemIndex() : index > partner[which]->ItemIndex();
    if (!accepted) {
        own[which]->setItemIndex(*indexField[which]);
        return;
    }
    // Index 36 occurs only in the azimuth max list and stands for 359°. Any other index gives
    // index*10, so index 12 gives 120°.
    const float value = (which == 1 && index == 36) ? 359.0f : static_cast<float>(index * 10);
    *field[which] = value;
    // Every step button is enabled first, then runChecks disables the steps that do not fit the
    // new limits.
    for (QRadioButton* r : steps_) r->setEnabled(true);
    runChecks();
    *indexField[which] = index;
    platform::TMeter* meter = which < 2 ? azimuthMeter : elevationMeter;
    if (minimum) meter->setLimitWatchLow(true, value);
    else meter->setLimitWatchHigh(true, value);
    countSamples();
}

void NoiseHorizonWindow::onAzimuthMinChanged() { limitChange(0); }
void NoiseHorizonWindow::onAzimuthMaxChanged() { limitChange(1); }
void NoiseHorizonWindow::onElevationMinChanged() { limitChange(2); }
void NoiseHorizonWindow::onElevationMaxChanged() { limitChange(3); }

void NoiseHorizonWindow::onDampingChanged() {
    const int index = dampingCombo->ItemIndex();
    // -1 means nothing is selected, and the settings are left unchanged.
    if (index < 0) return;
    // Falls back to 100 ms when the index has no value in the damping choices.
    mainWindow->HorizonDampingMs = platform::choiceValue(horizon::dampingChoices(), index).value_or(100);
    runChecks();
    mainWindow->HorizonDampingIndex = index;
}

void NoiseHorizonWindow::onAccuracyChanged() {
    const int index = accuracyCombo->ItemIndex();
    if (index < 0) return;
    // Falls back to 1.0° when the index has no value in the accuracy choices.
    mainWindow->HorizonAccuracy = platform::choiceValue(horizon::accuracyChoices(), index).value_or(1.0f);
    runChecks();
    mainWindow->HorizonAccuracyIndex = index;
}

void NoiseHorizonWindow::onScanModeChanged() {
    // List index 0 is "On-the-fly". OnTheFlyMode 1 makes onMapClicked plan an on-the-fly map and
    // start the reader. The logger is cleared on every mode change.
    OnTheFlyMode = scanModeCombo->ItemIndex() == 0 ? 1 : 0;
    mappingLoggerWindow->ClearLines();
}

void NoiseHorizonWindow::runChecks() {
    // Check 359 runs last. With azimuth max at 359° it leaves only step 1 enabled, whatever checks
    // 3 and 4 enabled.
    onCheck3Clicked();
    onCheck4Clicked();
    onCheck359Clicked();
}

void NoiseHorizonWindow::onCheck3Clicked() {
    // Step 3 needs every limit index except 36 to be a multiple of 3, i.e. every limit a multiple
    // of 30°. An azimuth max of 100° (index 10) disables it. This only enables or disables the
    // button and never unchecks it.
    bool allowed = true;
    for (platform::TComboBox* c : {azimuthMinCombo, azimuthMaxCombo, elevationMinCombo, elevationMaxCombo})
        if (c->ItemIndex() != 36 && c->ItemIndex() % 3 != 0) allowed = false;
    step3Option->setEnabled(allowed);
}

void NoiseHorizonWindow::onCheck4Clicked() {
    // Step 4 needs every limit index except 36 to be even, i.e. every limit a multiple of 20°. An
    // elevation max of 90° (index 9) disables it.
    bool allowed = true;
    for (platform::TComboBox* c : {azimuthMinCombo, azimuthMaxCombo, elevationMinCombo, elevationMaxCombo})
        if (c->ItemIndex() != 36 && c->ItemIndex() % 2 != 0) allowed = false;
    step4Option->setEnabled(allowed);
}

void NoiseHorizonWindow::onCheck359Clicked() {
    // Acts only when azimuth max is 359° and otherwise leaves the buttons as they are.
    if (azimuthMaxCombo->ItemIndex() != 36) return;
    step1Option->setEnabled(true);
    for (size_t i = 1; i < 6; ++i) steps_[i]->setEnabled(false);
}

void NoiseHorizonWindow::enableSettings(bool on) {
    // Includes the scan-mode combo, unlike the final enable in view(), which leaves scan mode as
    // it is.
    for (platform::TComboBox* c : {azimuthMinCombo, azimuthMaxCombo, elevationMinCombo, elevationMaxCombo, dampingCombo, accuracyCombo, scanModeCombo})
        c->setEnabled(on);
    for (QRadioButton* r : steps_) r->setEnabled(on);
}

// --- the rotator's answers --------------------------------------------------------

// On the listener thread: the worker's read-backs and the reader's azimuth
// are published here at once, so neither waits for a busy UI thread; the
// displays follow on the UI thread.
void NoiseHorizonWindow::onAnswer(const station::rotator::Answer& a) {
    // On the listener thread: the read-backs and the published azimuth do not wait for the UI
    // thread; the displays do.
    const bool azimuth = a.kind == station::rotator::Answer::Kind::Azimuth;
    // Stored before any other check (the flag is true for an elevation answer), so the worker sees
    // the value even while the rotator program is counted inactive.
    ReadBacks.set(!azimuth, a.value);
    // With the program not counted active, the only other effect is MAP being disabled: no azimuth
    // is published and the displays stay as they were.
    if (skyExplorerWindow->PstRotatorActive != 1) {
        answers_.Queue([this] { mapButton->setEnabled(false); });
        return;
    }
    if (azimuth) mainWindow->publishRotatorAzimuth(static_cast<float>(numberOf(a.value)), a.arrivedUs);
    // The answer is captured by value, since the display runs later on the UI thread.
    answers_.Queue([this, a] { showAnswer(a); });
}

void NoiseHorizonWindow::showAnswer(const station::rotator::Answer& a) {
    (a.kind == station::rotator::Answer::Kind::Azimuth ? azimuthReadBackEdit : elevationReadBackEdit)->setText(a.value);
    lastDatagramEdit->setText(a.datagram);
    lastDatagramLengthEdit->setText(QString::number(a.datagram.size()));
    lastDatagramKindEdit->setText(a.datagram.left(1));
    lastDatagramValueEdit->setText(a.value);
}

// --- MAP, stop, close -------------------------------------------------------------

void NoiseHorizonWindow::raiseStops() {
    // Sets all four stop flags on the main window. onMapClicked lowers StopHorizon, and for
    // on-the-fly StopFlashRead, only after endRunThreads has dealt with the old threads.
    mainWindow->StopCapture = 1;
    mainWindow->StopHorizon = 1;
    mainWindow->StopHorizonSpare = 1;
    mainWindow->StopFlashRead = 1;
}

// The threads of the last run end before a new one starts; one that does not
// end in time is parked and ends on its own.
void NoiseHorizonWindow::endRunThreads(const platform::Deadline& deadline) {
    // The last run's worker may wait for this very thread: its calls are
    // cancelled first (the logger is cleared for the new map anyway).
    if (worker_) worker_->Detach();
    // Each wait uses what is left of one shared deadline, so the three waits together last no
    // longer than the deadline, and a later one may get 0 ms.
    if (worker_ && !worker_->WaitFor(deadline.leftMs())) park_.Keep(std::move(worker_));
    // After a move worker_ is already empty; reset empties it in the other case as well.
    worker_.reset();
    // A late reader is detached first, so that clearing StopFlashRead for
    // the next map cannot revive it.
    if (reader_ && !reader_->WaitFor(deadline.leftMs())) {
        reader_->Detach();
        park_.Keep(std::move(reader_));
    }
    reader_.reset();
    // A capture thread still in its read is counted by the station until
    // its receiver has closed.
    if (capture_ && !capture_->WaitFor(deadline.leftMs())) park_.Keep(std::move(capture_));
    capture_.reset();
}

void NoiseHorizonWindow::startReader() {
    std::vector<double> grid;
    // The reader's grid is the truncated azimuth of each column, the same values
    // azimuthPositionsList shows.
    for (int c = 0; c < Map.azimuthCount(); ++c) grid.push_back(std::trunc(Map.azimuthAt(c)));
    // The reader gets callbacks to stop the rotator and to ask for its azimuth. It also gets a
    // pointer to ReadingsTaken, which it counts into.
    station::FlashReadInputs in{*mainWindow, grid, [this] { Rotator->Stop(); }, [this] { Rotator->AskAzimuth(); }};
    in.readingsTaken = &ReadingsTaken;
    // Cleared before the start so that a former run's under-way flag or miss cause does not carry
    // over into this map.
    mainWindow->FlashReadingUnderWay = false;
    mainWindow->FlashMissCause = 0;
    // With scale 10, one real second reads as 10000 ms on the reader's clock, and a sleep of 1000
    // ms lasts 100 ms.
    if (WorkerTimeScale != 1) {
        // Tests run the reader on the worker's shortened clock.
        const double scale = WorkerTimeScale;
        const auto start = std::chrono::steady_clock::now();
        in.clockMs = [scale, start] {
            return static_cast<uint64_t>(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() * scale);
        };
        in.sleep = [scale](int ms) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms / scale));
        };
    }
    // The reader's view: stored readings and targets go to the displays below, its log lines to
    // the logger, and a reading without samples stops the map.
    station::FlashReadView v{[this](const station::flash::FlashReading& r) { StoreFlashReading(r); },
                             [this](const station::flash::FlashTarget& t) { ShowFlashTarget(t); },
                             [](const QString& line) { mappingLoggerWindow->AddLine(line); },
                             [this] { FlashReadingWithoutSamples(); }};
    reader_ = std::make_unique<station::TFlashRead>(std::move(in), std::move(v), platform::guardedPost(RotatorMailbox));
    reader_->Start();
}

// The reader waited in vain for a capture block: the receiver delivers
// nothing, and the map stops rather than record old samples again.
void NoiseHorizonWindow::FlashReadingWithoutSamples() {
    // Once a stop has been pressed, a further report neither stops again nor opens a second
    // dialog.
    if (stopPressed_) return;
    onStopClicked();
    platform::dialogs().message(QStringLiteral("Sarvenholt Error:\nNo samples arrive from the receiver.\nThe "
                                               "map was stopped; the readings taken so far can be saved."));
}

void NoiseHorizonWindow::StoreFlashReading(const station::flash::FlashReading& r) {
    Map.store(r.levelDb); // a reading past the grid is counted, not stored
    HorizonEndTime = platform::localNow();
    scanStartTimeEdit->setText(dateTimeText(HorizonStartTime));
    scanEndTimeEdit->setText(dateTimeText(HorizonEndTime));
    elapsedTimeEdit->setText(elapsedText(HorizonStartTime.secsTo(HorizonEndTime)));
    // The last block's dB is truncated, then clamped: 37.9 shows 37, -3 shows 0, 62 shows 50.
    noiseLevelProgress->setValue(std::clamp(static_cast<int>(std::trunc(r.lastBlockDb)), 0, 50));
    noiseLevelDbEdit->setText(fmt("###.##", r.levelDb));
    currentSampleEdit->setText(QString::number(Map.taken()));
}

void NoiseHorizonWindow::ShowFlashTarget(const station::flash::FlashTarget& t) {
    readerRotatorAzimuthEdit->setText(general(t.rotatorAzimuthDeg));
    readerTargetAzimuthEdit->setText(general(t.targetAzimuthDeg));
    readerMisalignmentEdit->setText(general(t.distanceDeg));
    readerIndexEdit->setText(QString::number(t.index));
    // The table-value edit shows the target azimuth as well.
    readerTableAzimuthEdit->setText(general(t.targetAzimuthDeg));
}

void NoiseHorizonWindow::startCapture() {
    // Capture failures are reported from the capture thread, and each one is queued as a dialog.
    // The caller is copied into the callback, which can outlive this call.
    const platform::UiCaller failures(platform::guardedPost(RotatorMailbox));
    capture_ = std::make_unique<station::MyCaptureThread>(
        *mainWindow, platform::receiverDriver(), [failures](const station::CaptureFailure& failure) {
            failures.Queue([failure] {
                platform::dialogs().message(QString::fromStdString(station::captureFailureMessage(failure)));
            });
        });
    capture_->Start();
}

// Builds the callbacks the worker reports through: logger and log line, phase, targets, readings,
// the final enable, the on-the-fly completion, the sampling check and the end.
horizon::HorizonView NoiseHorizonWindow::view() {
    horizon::HorizonView v;
    v.showLogLine = [this](const QString& line) { loggerLineEdit->setText(line); };
    v.appendLogLine = [](const QString& line) {
        // Each log line gets the local time first, as in "14:03:22 - text". Section heads below
        // are added as they stand.
        mappingLoggerWindow->AddLine(platform::localNow().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" - ") + line);
    };
    v.appendLogHead = [](const QString& line) { mappingLoggerWindow->AddLine(line); };
    // A phase the worker sent before it saw the stop does not cover "Ready".
    v.phase = [this](const QString& text) {
        if (!stopPressed_) phaseEdit->setText(text);
    };
    v.azimuthTarget = [this](double deg) {
        // The target and sampling displays are written only while HorizonUiSemaphore is held, and
        // it is released right after each write.
        mainWindow->HorizonUiSemaphore.wait();
        targetAzimuthEdit->setText(fmt("00.0", deg));
        mainWindow->HorizonUiSemaphore.release();
    };
    v.elevationTarget = [this](double deg) {
        mainWindow->HorizonUiSemaphore.wait();
        targetElevationEdit->setText(fmt("00.0", deg));
        mainWindow->HorizonUiSemaphore.release();
    };
    v.reading = [this](int k, const horizon::GridPoint& p, const horizon::NoiseLevel& l) { showReading(k, p, l); };
    // Brings back the limit, damping and accuracy combos and the step buttons, then reapplies
    // checks 3, 4 and 359. Scan mode stays disabled.
    v.finalEnable = [this] {
        for (platform::TComboBox* c : {azimuthMinCombo, azimuthMaxCombo, elevationMinCombo, elevationMaxCombo, dampingCombo, accuracyCombo})
            c->setEnabled(true);
        saveReadingsButton->setEnabled(true);
        for (QRadioButton* r : steps_) r->setEnabled(true);
        runChecks();
    };
    v.completeOnTheFly = [this] {
        phaseEdit->setText(QStringLiteral("Finished mapping PRESS STOP"));
        saveReadingsButton->setEnabled(true);
    };
    v.sampling = [this](bool ok, int count) {
        mainWindow->HorizonUiSemaphore.wait();
        sampleCheckResultEdit->setText(ok ? QStringLiteral("Sampling OK") : QStringLiteral("Sampling Error"));
        sampleCheckCountEdit->setText(QString::number(count));
        mainWindow->HorizonUiSemaphore.release();
    };
    v.finished = [this](const horizon::HorizonOutcome& o) { mapFinished(o); };
    return v;
}

void NoiseHorizonWindow::showReading(int k, const horizon::GridPoint& p, const horizon::NoiseLevel& level) {
    // The reading goes into Map, and ReadingsTaken follows Map's count. The "Current sample"
    // display shows k from the worker.
    Map.store(level.levelDb);
    ReadingsTaken = Map.taken();
    HorizonEndTime = platform::localNow();
    scanStartTimeEdit->setText(dateTimeText(HorizonStartTime));
    scanEndTimeEdit->setText(dateTimeText(HorizonEndTime));
    elapsedTimeEdit->setText(elapsedText(HorizonStartTime.secsTo(HorizonEndTime)));
    noiseLevelProgress->setValue(std::clamp(static_cast<int>(std::trunc(level.lastBlockDb)), 0, 50));
    noiseLevelDbEdit->setText(fmt("###.##", level.levelDb));
    // The meters jump to the grid point read, not to a rotator read-back.
    azimuthMeter->setValue(p.azimuthDeg);
    elevationMeter->setValue(p.elevationDeg);
    currentSampleEdit->setText(QString::number(k));
}

void NoiseHorizonWindow::holdReceiver(bool on) { mainWindow->HoldReceiverSettings(MainWindow::HorizonHoldsReceiver, on); }

void NoiseHorizonWindow::mapFinished(const horizon::HorizonOutcome& o) {
    // Every end releases the receiver, clears HorizonMapping and enables Save readings. A
    // completed or stopped map with an empty message gets only these steps.
    holdReceiver(false);
    HorizonEndStamp = platform::noiseMapStamp(platform::localNow());
    mainWindow->HorizonMapping = 0;
    saveReadingsButton->setEnabled(true);
    if (o.end == horizon::HorizonEnd::SamplingError) {
        // Readings were skipped: the map stops as with the stop button.
        onStopClicked();
        platform::dialogs().message(o.message);
    } else if (!o.message.isEmpty()) {
        phaseEdit->setText(QStringLiteral("Stopped"));
        // No map runs any more: the settings come back with the message.
        enableSettings(true);
        runChecks();
        if (skyExplorerWindow->PstRotatorActive == 1) mapButton->setEnabled(true);
        platform::dialogs().message(o.message);
    }
}

void NoiseHorizonWindow::onMapClicked() {
    mappingLoggerWindow->ClearLines();
    // Restored only when the receiver stays busy. After a refused plan Save readings is enabled in
    // any case.
    const bool saveWasEnabled = saveReadingsButton->isEnabled();
    saveReadingsButton->setEnabled(false);
    // Checks the rotator program again now, not relying on an earlier check.
    skyExplorerWindow->onPstRotatorCheckClicked();
    if (skyExplorerWindow->PstRotatorActive != 1) {
        mapButton->setEnabled(false);
        mappingDisabledLabel->setVisible(true);
        mappingEnabledLabel->setVisible(false);
        return;
    }
    // The step of the checked button; refused before anything moves when it
    // does not divide both ranges.
    for (size_t i = 0; i < 6; ++i)
        if (steps_[i]->isChecked()) mainWindow->HorizonStep = StepValues[i];
    horizon::HorizonSettings s;
    s.azimuthMinDeg = mainWindow->HorizonAzMin;
    s.azimuthMaxDeg = mainWindow->HorizonAzMax;
    s.elevationMinDeg = mainWindow->HorizonElMin;
    s.elevationMaxDeg = mainWindow->HorizonElMax;
    s.stepDeg = mainWindow->HorizonStep;
    s.onTheFly = OnTheFlyMode == 1;
    s.accuracyDeg = mainWindow->HorizonAccuracy;
    s.dampingMs = mainWindow->HorizonDampingMs;
    // The plan holds either a map or a refusal text. A refusal returns before any thread, flag or
    // display is touched.
    auto plan = horizon::HorizonMap::plan(s);
    if (auto* refusal = std::get_if<QString>(&plan)) {
        saveReadingsButton->setEnabled(true);
        platform::dialogs().message(*refusal);
        return;
    }

    // The last run's threads end first, and no measurement may hold the
    // receiver while the map's capture runs: a read that still hangs keeps
    // it, and the map does not start.
    raiseStops();
    const platform::Deadline deadline(station::ReceiverFreeWaitMs);
    endRunThreads(deadline);
    // When the receiver is not freed, MAP and the settings stay as they were; only the stop flags
    // have been raised.
    if (!mainWindow->FreeReceiver(deadline.leftMs())) {
        saveReadingsButton->setEnabled(saveWasEnabled);
        platform::dialogs().message(QString::fromStdString(
            station::receiverBusyMessage(station::ReceiverLastRunText, "The map was not started.")));
        return;
    }

    mapButton->setEnabled(false);
    enableSettings(false);
    // The map is measured and named with the receiver's settings of now.
    holdReceiver(true);
    // Kept for onSaveReadingsClicked, so the saved file names the receiver settings the map was
    // measured with.
    LastReceiver = mainWindow->measurementSettings();
    for (platform::TEdit* e : {currentSampleEdit, scanStartTimeEdit, scanEndTimeEdit, elapsedTimeEdit, sampleCheckResultEdit}) e->clear();
    noiseLevelProgress->setValue(0);
    for (QListWidget* l : {azimuthPositionsList, elevationRow1List, elevationRow2List, elevationRow3List}) l->clear();
    Rotator->Stop();
    platform::BusyDelay(200);
    // Map is replaced only after every refusal has passed. Until here the former run's readings
    // stay available for saving.
    Map = std::move(std::get<horizon::HorizonMap>(plan));
    ReadingsTaken = 0;
    onInitializeScalesClicked();
    countSamples();
    // Lists the truncated azimuths and the elevations of the new map.
    for (int c = 0; c < Map.azimuthCount(); ++c) azimuthPositionsList->addItem(general(std::trunc(Map.azimuthAt(c))));
    for (int r = 0; r < Map.elevationCount(); ++r) elevationRow2List->addItem(general(Map.elevationAt(r)));
    platform::BusyDelay(500);
    HorizonStartTime = platform::localNow();
    scanStartTimeEdit->setText(dateTimeText(HorizonStartTime));
    HorizonStartStamp = platform::noiseMapStamp(HorizonStartTime);

    // Cleared just before the worker starts. stopPressed_ false lets the worker's phases reach
    // phaseEdit again.
    mainWindow->HorizonMapping = 0;
    mainWindow->StopHorizon = 0;
    stopPressed_ = false;
    // The worker shares the rotator link, ReadBacks, the main window and ReadingsTaken with this
    // window; the destructor waits for or parks it before these go.
    horizon::HorizonInputs in{*Rotator, ReadBacks, *mainWindow, ReadingsTaken};
    in.timeScale = WorkerTimeScale;
    worker_ = std::make_unique<horizon::HorizonRotate>(Map, in, view(), platform::guardedPost(RotatorMailbox));
    worker_->Start();
    Rotator->Stop();
    platform::BusyDelay(200);
    // Asks for both axes, so answers reach ReadBacks for the worker's read-backs.
    Rotator->AskAzimuth();
    platform::BusyDelay(100);
    Rotator->AskElevation();
    platform::BusyDelay(100);
    if (OnTheFlyMode == 1) {
        // Lowered only here. endRunThreads has detached any late reader first, so lowering the
        // flag cannot revive it.
        mainWindow->StopFlashRead = 0;
        startReader();
    }
    // A stop from anywhere before (the horizon window's own, or one raised
    // while it was closed) no longer holds the capture back.
    mainWindow->StopRequest = 0;
    mainWindow->lowerCaptureStop();
    // The capture starts last, after its stops were lowered.
    startCapture();
}

void NoiseHorizonWindow::onStopClicked() {
    // Set first, so a phase the worker sends late cannot cover "Ready" and a report without
    // samples does not stop again.
    stopPressed_ = true;
    holdReceiver(false);
    if (skyExplorerWindow->PstRotatorActive == 1) mapButton->setEnabled(true);
    Rotator->Stop();
    Rotator->Stop();
    // The threads are not waited for here. They end on their own, and the next MAP's endRunThreads
    // waits for them.
    raiseStops();
    saveReadingsButton->setEnabled(true);
    if (skyExplorerWindow->PstRotatorActive == 1) mapButton->setEnabled(true);
    enableSettings(true);
    for (platform::TEdit* e : {currentSampleEdit, scanStartTimeEdit, scanEndTimeEdit, elapsedTimeEdit, sampleCheckResultEdit}) e->clear();
    runChecks();
    // Taken now and taken again when the readings are saved.
    HorizonEndStamp = platform::noiseMapStamp(platform::localNow());
    phaseEdit->setText(QStringLiteral("Ready"));
    // The clicker window may not exist; it is polled only when it does.
    if (goClickerWindow) goClickerWindow->HaltPolling();
}

void NoiseHorizonWindow::onSaveReadingsClicked() {
    mainWindow->RefreshFileLists();
    // The label is stored in the local 8-bit encoding.
    HorizonFileLabel = mapLabelEdit->text().toLocal8Bit().toStdString();
    // The end stamp is that of the save, replacing the one set at stop or at the map's end.
    HorizonEndStamp = platform::noiseMapStamp(platform::localNow());
    const station::MeasurementSettings& m = LastReceiver;
    horizon::HorizonFileInputs in;
    in.label = HorizonFileLabel;
    in.startStamp = HorizonStartStamp;
    in.endStamp = HorizonEndStamp;
    in.loText = m.loText;
    in.centerFrequencyHz = m.centerFrequencyHz;
    in.gainSliderPosition = m.gainPosition;
    in.sampleRateHz = m.sampleRate;
    try {
        // A failed save shows the error's text and leaves HorizonFileName as it was. MAP is
        // enabled in either case.
        HorizonFileName =
            horizon::saveHorizonFile(mainWindow->folderList->Directory().toStdString(), Map, in);
        mainWindow->RefreshFileLists();
    } catch (const platform::Exception& e) {
        platform::dialogs().message(QString::fromStdString(e.what()));
    }
    mapButton->setEnabled(true);
}

void NoiseHorizonWindow::onCloseClicked() {
    Rotator->Stop();
    Rotator->Stop();
    // The rotator link is switched off before the stops are raised and onStopClicked resets the
    // window for its next showing.
    Rotator->Switch(false);
    raiseStops();
    platform::BusyDelay(500);
    mainWindow->HorizonWindowClosed();
    mapButton->setEnabled(true);
    onStopClicked();
    mappingLoggerWindow->hide();
    showLoggerButton->setText(QStringLiteral("Show full logger"));
    Close();
}

void NoiseHorizonWindow::FormShow() {
    onAskAzimuthClicked();
    onAskElevationClicked();
    skyExplorerWindow->onPstRotatorCheckClicked();
    if (skyExplorerWindow->PstRotatorActive != 1) {
        mapButton->setEnabled(false);
        mappingDisabledLabel->setVisible(true);
        mappingEnabledLabel->setVisible(false);
    }
    // The clicker button shows only for one location name, compared after trimming.
    activateClickerButton->setVisible(QString::fromStdString(mainWindow->LocationName).trimmed() == QStringLiteral("Quendal"));
    // Gives the clicker window a way to read this window's azimuth read-back text.
    if (goClickerWindow) goClickerWindow->HorizonAzimuthText = [this] { return azimuthReadBackEdit->text(); };
}

void NoiseHorizonWindow::FormClose() {
    holdReceiver(false);
    // Marks the window closed on the main window. Unlike onCloseClicked, this path does not call
    // onStopClicked.
    mainWindow->HorizonWindowOpen = 0;
    Rotator->Switch(false);
    Rotator->Stop();
    Rotator->Stop();
    raiseStops();
    platform::BusyDelay(500);
    mainWindow->HorizonWindowClosed();
    mapButton->setEnabled(true);
}
