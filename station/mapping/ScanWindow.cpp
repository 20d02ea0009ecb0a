/*
 * Runs a 3D noise scan: the rotator steps the antenna through 25 points around where it stands,
 * and a 5 by 5 map shows the noise reading at each point. GO first asks for a free receiver, then
 * lets both axes settle through read-backs and starts the noise measurement if needed. It then
 * builds ScanSettings from the read-backs and the choices kept on mainWindow and hands them to a
 * TRotorRotate worker. The worker reports back through the ScanView callbacks built in view(),
 * ending in showResults. ReadBacks is written by the listener thread in onAnswer and read by
 * settle and GO, and mainWindow->AbortScan is shared with the worker. Stop, abort, a missing
 * rotator and close each end the scan on their own path.
 */
#include "ScanWindow.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/Errors.h"
#include "platform/core/NoiseMapFile.h"
#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/Guard.h"
#include "platform/gui/OnOffBut.h"
#include "station/core/MainWindow.h"
#include "station/mapping/PstRotatorHelpWindow.h"
#include "station/mapping/ScanFile.h"
#include "station/measurement/CaptureThread.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/measurement/PlotThread.h"
#include "station/measurement/PlotWindow.h"
#include "station/sky/RotatorProtocol.h"
#include "station/sky/SkyExplorerWindow.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

// Set by the constructor; the destructor clears it only while it still points at that window.
ScanWindow* scanWindow = nullptr;

namespace scan = station::scan;

namespace {

// Formats a number after a picture, such as "0.00" for map cells and "###.0" for the next-target
// edits.
QString fmt(const char* picture, double value) {
    return QString::fromStdString(platform::FormatFloat(picture, value));
}

// The plain number text, used for the start coordinates, the uncorrected axis labels and the
// return-to-start commands.
QString general(double value) { return QString::fromStdString(platform::FloatToStr(value)); }

// A read-back text as GO converts it: its first 10 characters with "." as the
// decimal mark; a text that is no number raises the conversion error.
double readBackNumber(const QString& text) {
    QString t = text.left(10);
    // A read-back of "181,50" thus reads as 181.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::StrToFloat(t.toStdString());
}

// How many polls GO gives an axis to come to rest before it gives up.
constexpr int MaxSettleTries = 20;
// The azimuth header's place; 40 px to the left while the correction is on.
constexpr int AzimuthHeaderLeft = 541;

} // namespace

ScanWindow::ScanWindow(QWidget* owner)
    : platform::TForm(QStringLiteral("ScanWindow"), owner), answers_(platform::guardedPost(RotatorMailbox)) {
    scanWindow = this;
    setCaption(QStringLiteral("3D Scan"));
    setDesignClientSize(905, 403);

    // The link's answers reach onAnswer on the listener thread; answers_ carries their edits over
    // to the UI thread.
    Rotator = std::make_unique<station::RotatorLink>(platform::guardedPost(RotatorMailbox), QStringLiteral("3D scan window"));
    Rotator->OnAnswerNow = [this](const station::rotator::Answer& a) { onAnswer(a); };

    buildControls();
    connectHandlers();

    // The lists as the settings left them, without their handlers.
    azimuthMinCombo->setItemIndex(mainWindow->ScanAzMinIndex);
    azimuthMaxCombo->setItemIndex(mainWindow->ScanAzMaxIndex);
    elevationMinCombo->setItemIndex(mainWindow->ScanElMinIndex);
    elevationMaxCombo->setItemIndex(mainWindow->ScanElMaxIndex);
    accuracyCombo->setItemIndex(mainWindow->ScanAccuracyIndex);
    // Setting an index here fires no handler, so each field that mirrors a list is set by hand to
    // match. "NO" goes with AzimuthCorrectionOn 0, and end-action index 2 goes with ScanEndAction
    // 2.
    pauseAtCellsCombo->setItemIndex(0);
    AzimuthCorrectionOn = 0;
    dampingCombo->setItemIndex(mainWindow->ScanDampingIndex);
    endActionCombo->setItemIndex(2);
    ScanEndAction = 2;
    stepCombo->setItemIndex(mainWindow->ScanStepIndex);

    statusLabel->setText(QStringLiteral("Idle"));
    setTop(mainWindow->ScanWindowTopPx);
    setLeft(mainWindow->ScanWindowLeftPx);
    goButton->setEnabled(true);
    updateRotorPositionButton->setEnabled(true);
    // A stored size step outside 0 to 4 is brought into that range before it is applied.
    applySizeLevel(std::clamp(mainWindow->ScanWindowSizeSteps, 0, 4));
}

ScanWindow::~ScanWindow() {
    // Order matters. The link goes off, queued edits are cancelled so none runs on a destroyed
    // window, the worker is detached and released, and workers parked by endPreviousWorker get up
    // to 10 s to end.
    Rotator->Switch(false);
    answers_.Cancel();
    if (worker_) worker_->Detach();
    worker_.reset();
    park_.WaitFor(10000);
    if (scanWindow == this) scanWindow = nullptr;
}

void ScanWindow::buildControls() {
    // Settings
    panel(8, 8, 395, 386);
    label(QStringLiteral("Enter object name"), 16, 14);
    targetNameEdit = edit(QStringLiteral("Sun"), 200, 10, 130, 21);
    label(QStringLiteral("Azimuth limits ( Min, Max in deg. )"), 16, 44);
    azimuthMinCombo = combo(192, 40, 68, 21);
    azimuthMaxCombo = combo(264, 40, 68, 21);
    label(QStringLiteral("Elevation  limits ( Min, Max in deg. )"), 16, 74);
    elevationMinCombo = combo(192, 70, 68, 21);
    elevationMaxCombo = combo(264, 70, 68, 21);
    label(QStringLiteral("Antenna oscillation damping  time (msec.)"), 16, 104);
    dampingCombo = combo(230, 100, 100, 21);
    dampingCombo->setToolTip(QStringLiteral("Wait time after antenna movements to minimize oscillations"));
    label(QStringLiteral("Azimuth / elevation steps (deg.)"), 16, 134);
    stepCombo = combo(230, 130, 100, 21);
    stepCombo->setToolTip(QStringLiteral("Scanning step "));
    label(QStringLiteral("System pointing accuracy (deg.)"), 16, 164);
    accuracyCombo = combo(230, 160, 100, 21);
    accuracyCombo->setToolTip(QStringLiteral("Total system pointing accuracy"));
    label(QStringLiteral("Azimuth correction for non zero elevation"), 16, 194);
    pauseAtCellsCombo = combo(260, 190, 70, 21);
    pauseAtCellsCombo->setToolTip(QStringLiteral(
        "This function allows to correct azimuth steps in order to explore the same spherical arc length "
        "indipendently from elevation. This is important at high elevtions"));
    endActionCombo = combo(16, 220, 381, 21);

    platform::fillCombo(dampingCombo, scan::dampingChoices());
    platform::fillCombo(stepCombo, scan::stepChoices());
    platform::fillCombo(accuracyCombo, scan::accuracyChoices());
    platform::fillCombo(endActionCombo, scan::endActionChoices());
    // Index 1 ("YES") turns on the azimuth correction in onPauseAtCellsChanged.
    for (const char* t : {"NO", "YES"}) pauseAtCellsCombo->addItem(QString::fromLatin1(t));
    // 37 azimuth entries from 0 to 360 and 10 elevation entries from 0 to 90. GO turns an index
    // into degrees as index * 10, so index 27 is 270.
    for (int i = 0; i <= 36; ++i) {
        azimuthMinCombo->addItem(QString::number(i * 10));
        azimuthMaxCombo->addItem(QString::number(i * 10));
    }
    for (int i = 0; i <= 9; ++i) {
        elevationMinCombo->addItem(QString::number(i * 10));
        elevationMaxCombo->addItem(QString::number(i * 10));
    }

    // Buttons
    goButton = button(QStringLiteral("GO"), 16, 250, 70, 30);
    saveReadingsButton = button(QStringLiteral("Save readings"), 92, 250, 100, 30);
    viewerButton = button(QStringLiteral("3D Plot"), 198, 250, 70, 30);
    abortButton = button(QString(), 274, 250, 56, 30);
    abortButton->setToolTip(QStringLiteral("Abort"));
    abortButton->setStyleSheet(QStringLiteral("background-color: rgb(200, 0, 0);"));
    closeButton = button(QStringLiteral("Close"), 16, 286, 70, 26);
    enlargeButton = button(QStringLiteral("+"), 92, 286, 30, 26);
    shrinkButton = button(QStringLiteral("-"), 128, 286, 30, 26);
    pstRotatorSettingsButton = button(QStringLiteral("PstRotator Settings"), 164, 286, 166, 26);

    // Results
    label(QStringLiteral("Scan start time"), 16, 322);
    scanStartTimeEdit = edit(QString(), 120, 318, 210, 21);
    label(QStringLiteral("Scan end time"), 16, 346);
    scanEndTimeEdit = edit(QString(), 120, 342, 210, 21);
    label(QStringLiteral("Elapsed time"), 16, 370);
    elapsedTimeEdit = edit(QString(), 120, 366, 80, 21);

    panel(411, 8, 486, 110);
    label(QStringLiteral("Azimuth"), 585, 12);
    label(QStringLiteral("Elevation"), 665, 12);
    label(QStringLiteral("Starting coordinates"), 419, 32);
    startAzimuthDegEdit = edit(QString(), 585, 28, 70, 21);
    startElevationDegEdit = edit(QString(), 665, 28, 70, 21);
    label(QStringLiteral("Max noise coordinates"), 419, 58);
    maxNoiseAzimuthDegEdit = edit(QString(), 585, 54, 70, 21);
    maxNoiseElevationDegEdit = edit(QString(), 665, 54, 70, 21);
    label(QStringLiteral("Deltas"), 419, 84);
    centreAzimuthDegEdit = edit(QString(), 585, 80, 70, 21);
    centreElevationDegEdit = edit(QString(), 665, 80, 70, 21);
    for (platform::TEdit* e : {scanStartTimeEdit, scanEndTimeEdit, elapsedTimeEdit, startAzimuthDegEdit, startElevationDegEdit, maxNoiseAzimuthDegEdit, maxNoiseElevationDegEdit, centreAzimuthDegEdit, centreElevationDegEdit})
        e->setReadOnly(true);

    // Noise map
    panel(411, 124, 300, 270);
    label(QStringLiteral("NOISE MAP (dB)"), 505, 128);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) {
            // Cells is laid out row by row: index row * 5 + col, so Cells[12] is the centre, row 2
            // and column 2.
            platform::TEdit* cell = edit(QString(), 465 + col * 46, 150 + row * 34, 44, 24);
            cell->setReadOnly(true);
            Cells[static_cast<size_t>(row * 5 + col)] = cell;
        }
    platform::setTextColour(Cells[12], platform::ReadoutRed); // the centre
    for (int i = 0; i < 5; ++i) {
        // AzimuthLabels run under the five columns; ElevationLabels run down the five rows, the
        // top row first.
        AzimuthLabels[static_cast<size_t>(i)] = label(QString(), 465 + i * 46, 322, 44, 16);
        ElevationLabels[static_cast<size_t>(i)] = label(QString(), 417, 154 + i * 34, 44, 16);
    }
    azimuthHeaderLabel = label(QStringLiteral("Azimuth"), AzimuthHeaderLeft, 342);
    label(QStringLiteral("Elevation"), 417, 132);

    // Rotator
    panel(717, 124, 180, 270);
    label(QStringLiteral("ROTATORS POSITION"), 725, 128);
    label(QStringLiteral("Current"), 775, 146);
    label(QStringLiteral("Next"), 835, 146);
    label(QStringLiteral("Azimuth"), 725, 168);
    label(QStringLiteral("Elevation"), 725, 196);
    currentAzimuthEdit = edit(QString(), 775, 164, 56, 21);
    currentElevationEdit = edit(QString(), 775, 192, 56, 21);
    nextAzimuthEdit = edit(QString(), 835, 164, 56, 21);
    nextElevationEdit = edit(QString(), 835, 192, 56, 21);
    for (platform::TEdit* e : {currentAzimuthEdit, currentElevationEdit, nextAzimuthEdit, nextElevationEdit}) e->setReadOnly(true);
    azimuthMovingLamp = new platform::TOnOffBut(this);
    azimuthMovingLamp->setGeometry(871, 230, 17, 17);
    elevationMovingLamp = new platform::TOnOffBut(this);
    elevationMovingLamp->setGeometry(871, 254, 17, 17);
    label(QStringLiteral("Azimuth"), 805, 230);
    label(QStringLiteral("Elevation"), 805, 254);
    cellProgress = progressBar(725, 280, 164, 16, 20);
    label(QStringLiteral("Position :"), 725, 306);
    positionLabel = label(QStringLiteral("1"), 795, 306);
    label(QStringLiteral("Status    :"), 725, 330);
    statusLabel = label(QStringLiteral("Idle"), 795, 330);
    statusLabel->setAutoFillBackground(true);
    statusLabel->setStyleSheet(QStringLiteral("background-color: black; color: lime;"));

    // Reached by code only.
    noiseDumpOption = radioButton(QStringLiteral(" Execute routine noise dump"), 8, 420, 220, 20);
    noNoiseDumpOption = radioButton(QStringLiteral(" DO NOT execute routine noise dump"), 8, 444, 220, 20);
    manualButton = button(QStringLiteral("Manual"), 240, 420, 80, 25);
    trackButton = button(QStringLiteral("Track"), 326, 420, 80, 25);
    askAzimuthButton = button(QStringLiteral("Azimuth ?"), 412, 420, 80, 25);
    askElevationButton = button(QStringLiteral("Elavation ?"), 498, 420, 80, 25);
    initializeButton = button(QStringLiteral("Initialize"), 584, 420, 80, 25);
    stopButton = button(QStringLiteral("STOP"), 670, 420, 80, 25);
    updateRotorPositionButton = button(QStringLiteral("Update rotors  position"), 240, 450, 140, 25);
    idleLamp = new platform::TOnOffBut(this);
    idleLamp->setGeometry(400, 450, 17, 17);
    pollCountEdit = edit(QString(), 430, 450, 50, 21);
}

void ScanWindow::connectHandlers() {
    using platform::onClick;
    // Every button goes to its click handler. The lists go through OnChange, which the
    // constructor's setItemIndex calls do not fire.
    onClick(manualButton, [this] { onManualClicked(); });
    onClick(trackButton, [this] { onTrackClicked(); });
    onClick(askAzimuthButton, [this] { onAskAzimuthClicked(); });
    onClick(askElevationButton, [this] { onAskElevationClicked(); });
    onClick(saveReadingsButton, [this] { onSaveReadingsClicked(); });
    onClick(viewerButton, [this] { onViewerClicked(); });
    onClick(closeButton, [this] { onCloseClicked(); });
    onClick(initializeButton, [this] { onInitializeClicked(); });
    onClick(goButton, [this] { onGoClicked(); });
    onClick(stopButton, [this] { onStopClicked(); });
    onClick(updateRotorPositionButton, [this] { onUpdateRotorPositionClicked(); });
    onClick(pstRotatorSettingsButton, [this] { onPstRotatorSettingsClicked(); });
    onClick(enlargeButton, [this] { onEnlargeClicked(); });
    onClick(shrinkButton, [this] { onShrinkClicked(); });
    onClick(abortButton, [this] { onAbortClicked(); });
    onClick(noiseDumpOption, [this] { onNoiseDumpClicked(); });
    onClick(noNoiseDumpOption, [this] { onNoNoiseDumpClicked(); });
    dampingCombo->OnChange = [this] { onDampingChanged(); };
    stepCombo->OnChange = [this] { onStepChanged(); };
    endActionCombo->OnChange = [this] { onEndActionChanged(); };
    pauseAtCellsCombo->OnChange = [this] { onPauseAtCellsChanged(); };
    accuracyCombo->OnChange = [this] { onAccuracyChanged(); };
    azimuthMinCombo->OnChange = [this] { onAzimuthMinChanged(); };
    azimuthMaxCombo->OnChange = [this] { onAzimuthMaxChanged(); };
    elevationMinCombo->OnChange = [this] { onElevationMinChanged(); };
    elevationMaxCombo->OnChange = [this] { onElevationMaxChanged(); };
}

// Listener thread: the read-back is stored here and now; its edit follows on
// the UI thread without the listener waiting for it.
void ScanWindow::onAnswer(const station::rotator::Answer& a) {
    // Any answer that is not an elevation answer counts as azimuth.
    const bool elevation = a.kind == station::rotator::Answer::Kind::Elevation;
    ReadBacks.set(elevation, a.value);
    // The text is captured by value, so the queued edit shows this answer even if a newer one has
    // replaced it in ReadBacks.
    answers_.Queue([this, elevation, text = a.value] { (elevation ? currentElevationEdit : currentAzimuthEdit)->setText(text); });
}

// False both when no worker exists and when the worker has finished, so a finished but unreleased
// worker does not count as scanning.
bool ScanWindow::Scanning() const { return worker_ && !worker_->Finished(); }

void ScanWindow::OpenIdle() {
    // Seeds both read-backs with 180 and 45 so settle and GO have numbers to read before any
    // answer. The asks below overwrite them once the rotator answers.
    ReadBacks.set(false, QStringLiteral("180"));
    ReadBacks.set(true, QStringLiteral("45"));
    currentAzimuthEdit->setText(QStringLiteral("180"));
    currentElevationEdit->setText(QStringLiteral("45"));
    onAskAzimuthClicked();
    onAskElevationClicked();
    statusLabel->setText(QStringLiteral("Idle"));
    statusLabel->repaint();
    onInitializeClicked();
    show();
    onNoiseDumpClicked();
}

void ScanWindow::onManualClicked() { Rotator->Stop(); }
void ScanWindow::onTrackClicked() { Rotator->Send(station::rotator::TrackCommand(true)); }

void ScanWindow::onAskAzimuthClicked() {
    // settle reads ReadBacks soon after this returns; the 200 ms wait is the time the answer has
    // to land there.
    Rotator->AskAzimuth();
    platform::BusyDelay(200);
}

void ScanWindow::onAskElevationClicked() {
    Rotator->AskElevation();
    platform::BusyDelay(200);
}

void ScanWindow::onUpdateRotorPositionClicked() {
    // Re-reads both axes and re-enables GO. It disables itself until a stop, abort, missing
    // rotator or close enables it again.
    onAskAzimuthClicked();
    onAskElevationClicked();
    goButton->setEnabled(true);
    updateRotorPositionButton->setEnabled(false);
}

void ScanWindow::onPstRotatorSettingsClicked() { pstRotatorHelpWindow->ShowPicture(); }

void ScanWindow::onEnlargeClicked() {
    // A lower level is a larger window, so this lowers the level down to 0. Shrink below raises it
    // only from 0 or 1, so from here the level goes no higher than 2.
    if (mainWindow->ScanWindowSizeSteps > 0) applySizeLevel(--mainWindow->ScanWindowSizeSteps);
}

void ScanWindow::onShrinkClicked() {
    if (mainWindow->ScanWindowSizeSteps <= 1) applySizeLevel(++mainWindow->ScanWindowSizeSteps);
}

void ScanWindow::onNoiseDumpClicked() {
    // The pair is kept exclusive by hand. GO reads only noiseDumpOption.
    noiseDumpOption->setChecked(true);
    noNoiseDumpOption->setChecked(false);
}

void ScanWindow::onNoNoiseDumpClicked() {
    noNoiseDumpOption->setChecked(true);
    noiseDumpOption->setChecked(false);
}

void ScanWindow::onDampingChanged() {
    // choiceValue gives nothing for an index that has no value, and then neither value nor index
    // changes. Otherwise both are stored on mainWindow, where GO loads the value.
    if (auto v = platform::choiceValue(scan::dampingChoices(), dampingCombo->ItemIndex())) {
        mainWindow->ScanDampingMs = *v;
        mainWindow->ScanDampingIndex = dampingCombo->ItemIndex();
    }
}

void ScanWindow::onStepChanged() {
    if (auto v = platform::choiceValue(scan::stepChoices(), stepCombo->ItemIndex())) {
        mainWindow->ScanStep = *v;
        mainWindow->ScanStepIndex = stepCombo->ItemIndex();
    }
}

void ScanWindow::onAccuracyChanged() {
    if (auto v = platform::choiceValue(scan::accuracyChoices(), accuracyCombo->ItemIndex())) {
        mainWindow->ScanAccuracy = *v;
        mainWindow->ScanAccuracyIndex = accuracyCombo->ItemIndex();
    }
}

void ScanWindow::onEndActionChanged() {
    // Kept on the window, not mainWindow. GO and stopOrAbort cast it to scan::EndAction.
    if (auto v = platform::choiceValue(scan::endActionChoices(), endActionCombo->ItemIndex())) ScanEndAction = *v;
}

// Placed, not shifted: "YES" chosen twice leaves the header where it is.
void ScanWindow::placeAzimuthHeader(int left) {
    QRect g = designGeometry(azimuthHeaderLabel);
    g.moveLeft(left);
    setDesignGeometry(azimuthHeaderLabel, g);
}

void ScanWindow::showAzimuthHeader(bool corrected) {
    // With the correction on, the header sits at 541 - 40 = 501.
    placeAzimuthHeader(corrected ? AzimuthHeaderLeft - 40 : AzimuthHeaderLeft);
    azimuthHeaderLabel->setText(corrected ? QStringLiteral("Azimuth ( corrected )") : QStringLiteral("Azimuth"));
}

// The choice applies to the next GO; a map on show keeps the header of the
// scan it shows.
void ScanWindow::onPauseAtCellsChanged() {
    AzimuthCorrectionOn = pauseAtCellsCombo->ItemIndex() == 1 ? 1 : 0;
    // mapShowsScan_ holds from GO until Initialize or a stop.
    if (!mapShowsScan_) showAzimuthHeader(AzimuthCorrectionOn == 1);
    if (AzimuthCorrectionOn == 1)
        platform::dialogs().message(QStringLiteral("WARNING : watch carefully the total azimuth span as at \n"
                                                   "                      high elevations the rotation may become "
                                                   "too big"));
}

void ScanWindow::onAzimuthMinChanged() { mainWindow->ScanAzMinIndex = azimuthMinCombo->ItemIndex(); }

void ScanWindow::onAzimuthMaxChanged() {
    const int index = azimuthMaxCombo->ItemIndex();
    // Max must lie above min. For example, min 9 (90 degrees) with max 9 gives the "equal"
    // message, and the list goes back to the stored max index, which stays unchanged.
    if (index < azimuthMinCombo->ItemIndex() || index == azimuthMinCombo->ItemIndex()) {
        platform::dialogs().message(index < azimuthMinCombo->ItemIndex()
                                        ? QStringLiteral("Error : Max  azimuth cannot be higher than Min Azimuth")
                                        : QStringLiteral("Error : Max  azimuth cannot equal to Min Azimuth"));
        azimuthMaxCombo->setItemIndex(mainWindow->ScanAzMaxIndex);
        return;
    }
    mainWindow->ScanAzMaxIndex = index;
}

void ScanWindow::onElevationMinChanged() { mainWindow->ScanElMinIndex = elevationMinCombo->ItemIndex(); }

void ScanWindow::onElevationMaxChanged() {
    const int index = elevationMaxCombo->ItemIndex();
    // Same rule as azimuth: a refused max goes back to ScanElMaxIndex.
    if (index < elevationMinCombo->ItemIndex() || index == elevationMinCombo->ItemIndex()) {
        platform::dialogs().message(index < elevationMinCombo->ItemIndex()
                                        ? QStringLiteral("ERROR : Max  elevation must be greater than min elevation")
                                        : QStringLiteral("ERROR : Max  elevation cannot be equal to min elevation"));
        elevationMaxCombo->setItemIndex(mainWindow->ScanElMaxIndex);
        return;
    }
    mainWindow->ScanElMaxIndex = index;
}

platform::TEdit* ScanWindow::cellOf(int spiralIndex) const {
    // A spiral point's offsets from -2 to 2 map to the grid: row = 2 - elevation, so higher
    // elevations are upper rows, and column = azimuth + 2. For example, offsets (0, 0) give cell
    // 12, and azimuth 1 with elevation 1 gives row 1, column 3, cell 8.
    const scan::SpiralPoint p = scan::Spiral[static_cast<size_t>(spiralIndex)];
    return Cells[static_cast<size_t>((2 - p.elevation) * 5 + (p.azimuth + 2))];
}

void ScanWindow::showPointNumbers() {
    // Numbers the cells 1 to PointCount in spiral order, showing where each point will be
    // measured.
    for (int i = 0; i < scan::PointCount; ++i) cellOf(i)->setText(QString::number(i + 1));
}

void ScanWindow::clearCells() {
    for (platform::TEdit* cell : Cells) cell->clear();
}

void ScanWindow::enableLists(bool all, bool on) {
    // With all false only damping, step and end action change. A stop re-enables just these three,
    // and the range, accuracy and correction lists stay off until showResults or a close.
    for (platform::TComboBox* c : {dampingCombo, stepCombo, endActionCombo}) c->setEnabled(on);
    if (all)
        for (platform::TComboBox* c : {pauseAtCellsCombo, accuracyCombo, azimuthMinCombo, azimuthMaxCombo, elevationMinCombo, elevationMaxCombo})
            c->setEnabled(on);
}

void ScanWindow::onInitializeClicked() {
    // Puts the map back to point numbers and marks it as no longer showing a scan or holding a
    // saveable result. The header follows the current correction choice, and the result edits and
    // the Manual, STOP and Save buttons are cleared or disabled.
    showPointNumbers();
    mapShowsScan_ = false;
    ResultSaveable = false;
    showAzimuthHeader(AzimuthCorrectionOn == 1);
    for (platform::TEdit* e : {startAzimuthDegEdit, startElevationDegEdit, maxNoiseAzimuthDegEdit, maxNoiseElevationDegEdit, centreAzimuthDegEdit, centreElevationDegEdit}) e->clear();
    manualButton->setEnabled(false);
    stopButton->setEnabled(false);
    saveReadingsButton->setEnabled(false);
}

// Two read-backs of one axis, a quarter second apart, until they agree: the
// rotator is at rest. A rotator that never comes to rest ends GO.
void ScanWindow::settle(bool elevation) {
    // One try takes about 700 ms: two asks of 200 ms each plus 50 + 200 + 50 ms of waits. 20 tries
    // give an axis about 14 s before the exception below.
    for (int tries = 0; tries < MaxSettleTries; ++tries) {
        elevation ? onAskElevationClicked() : onAskAzimuthClicked();
        platform::BusyDelay(50);
        // A read-back that is no number raises the conversion error out of settle; GO does not
        // catch it.
        const float a = static_cast<float>(readBackNumber(ReadBacks.text(elevation)));
        platform::BusyDelay(200);
        elevation ? onAskElevationClicked() : onAskAzimuthClicked();
        platform::BusyDelay(50);
        const float b = static_cast<float>(readBackNumber(ReadBacks.text(elevation)));
        if (a == b) return;
    }
    // GO catches this and shows the text as a message, without starting the scan.
    throw platform::Exception("Sarvenholt Error:\nThe rotator does not come to rest; the scan was not started.");
}

void ScanWindow::PublishNoiseReading(float db, int64_t samplesFromUs) {
    // The reading first: a worker that sees the new time takes it, or a newer one.
    CurrentNoiseReading = db;
    CurrentNoiseReadingFromUs = samplesFromUs;
}

// Raised by GO for the scan's whole run; lowered by showResults, stopOrAbort and returnToIdle.
void ScanWindow::holdReceiver(bool on) { mainWindow->HoldReceiverSettings(MainWindow::ScanHoldsReceiver, on); }

void ScanWindow::endPreviousWorker() {
    // A finished worker is simply released. A running one is detached and given 5 s. If it is
    // still running after that, it moves to park_, which the destructor waits on, so a running
    // worker is never destroyed here.
    if (!worker_) return;
    if (!worker_->Finished()) {
        worker_->Detach();
        if (!worker_->WaitFor(5000)) {
            park_.Keep(std::move(worker_));
            return;
        }
    }
    worker_.reset();
}

void ScanWindow::onGoClicked() {
    // GO starts a measurement when none runs: a stopped run's read that
    // still hangs keeps the receiver. Asked first, so a refusal comes as
    // soon as any other start's, before the rotator is asked anything.
    if (mainWindow->NoisePlotRunning != 1 && !mainWindow->FreeReceiver(station::ReceiverFreeWaitMs)) {
        platform::dialogs().message(ReceiverBusyText());
        return;
    }
    try {
        settle(false);
        settle(true);
    } catch (const platform::EConvertError&) {
        throw;
    } catch (const platform::Exception& e) {
        platform::dialogs().message(QString::fromStdString(e.what()));
        return;
    }
    // The map and result edits are reset only once both axes are at rest.
    onInitializeClicked();
    // A measurement that is not running is started too, so no scan takes one
    // stale reading 25 times.
    if (plotWindow->PlotFreshForScan == 0 || mainWindow->NoisePlotRunning != 1) {
        mainWindow->onStopNoisePlotClicked();
        mainWindow->onNoisePlotClicked();
        // Refused, with its message: a stopped run's read still hangs.
        if (mainWindow->NoisePlotRunning != 1) return;
    }
    // A previous worker still ending is retired while the abort it was
    // given still stands; only then is the flag cleared for the new scan.
    endPreviousWorker();
    mainWindow->AbortScan = 0;
    ScanStartStamp = platform::noiseMapStamp(platform::localNow());
    for (platform::TEdit* e : {scanStartTimeEdit, scanEndTimeEdit, elapsedTimeEdit}) e->clear();
    enableLists(true, false);
    onManualClicked();
    onManualClicked();

    scan::ScanSettings s;
    // The start is where the settled read-backs say the antenna now points.
    s.startAzimuthDeg = readBackNumber(ReadBacks.text(false));
    s.startElevationDeg = readBackNumber(ReadBacks.text(true));
    s.stepDeg = mainWindow->ScanStep.load();
    s.accuracyDeg = mainWindow->ScanAccuracy.load();
    s.dampingMs = mainWindow->ScanDampingMs.load();
    s.azimuthCorrection = AzimuthCorrectionOn == 1;
    s.endAction = static_cast<scan::EndAction>(ScanEndAction);
    s.noiseDump = noiseDumpOption->isChecked();
    // List indices to degrees: index 18 gives 180.
    s.azimuthMinDeg = mainWindow->ScanAzMinIndex * 10;
    s.azimuthMaxDeg = mainWindow->ScanAzMaxIndex * 10;
    // A refused start shows its text and returns before the map, the flags or the worker change.
    if (auto refusal = scan::checkScanStart(s)) {
        platform::dialogs().message(*refusal);
        return;
    }

    idleLamp->setOn(false);
    clearCells();
    mapShowsScan_ = true;
    scanAborted_ = false;
    showAzimuthHeader(s.azimuthCorrection);
    for (platform::TEdit* e : {startAzimuthDegEdit, startElevationDegEdit, maxNoiseAzimuthDegEdit, maxNoiseElevationDegEdit, centreAzimuthDegEdit, centreElevationDegEdit}) e->clear();
    saveReadingsButton->setEnabled(false);

    // Axis labels: the grid's azimuths (corrected at the start elevation) and elevations.
    const double azStep =
        s.azimuthCorrection ? scan::correctedAzimuthStepDeg(s.stepDeg, s.startElevationDeg).value_or(0) : s.stepDeg;
    for (int m = -2; m <= 2; ++m) {
        const double az = s.startAzimuthDeg + m * azStep;
        // Elevations fall as m rises, so the top label is the highest. For example, start 45 with
        // step 2 labels rows 49, 47, 45, 43, 41, matching cellOf's upper rows for higher
        // elevations.
        const double el = s.startElevationDeg - m * s.stepDeg;
        AzimuthLabels[static_cast<size_t>(m + 2)]->setText(s.azimuthCorrection ? fmt("000.0", az) : general(az));
        ElevationLabels[static_cast<size_t>(m + 2)]->setText(s.azimuthCorrection ? fmt("00.0", el) : general(el));
    }
    stopButton->setEnabled(true);
    goButton->setEnabled(false);
    // showResults measures the elapsed time from here.
    ScanStartTime = platform::localNow();
    scanStartTimeEdit->setText(ScanStartTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));

    // The scan is measured and named with the receiver's settings of now.
    holdReceiver(true);
    // Kept so saving and the end action use this scan's settings and receiver, whatever is chosen
    // later.
    LastSettings = s;
    LastReceiver = mainWindow->measurementSettings();
    // point() sets this to index + 2, so after the last point it is PointCount + 1. stopOrAbort
    // tests for that before it runs the end action.
    ScanPointsDone = 1;
    startAzimuthDegEdit->setText(general(s.startAzimuthDeg));
    startElevationDegEdit->setText(general(s.startElevationDeg));
    // The worker shares these with the window: the link, the read-backs, the latest noise reading
    // and its time, the abort flag and the wait.
    scan::ScanInputs inputs{*Rotator, ReadBacks, CurrentNoiseReading, mainWindow->AbortScan, WorkerWait, &CurrentNoiseReadingFromUs};
    inputs.holdBacks = &mainWindow->HoldBacks;
    // The worker takes the view's callbacks and a guarded post of RotatorMailbox, as the link and
    // answers_ do.
    worker_ = std::make_unique<scan::TRotorRotate>(s, inputs, view(), platform::guardedPost(RotatorMailbox));
    worker_->Start();
}

scan::ScanView ScanWindow::view() {
    scan::ScanView v;
    v.status = [this](const QString& text) {
        // A phase sent before the worker saw the stop or abort does not
        // cover the handler's "Idle".
        if (mainWindow->AbortScan == 1) return;
        // Trace for one point: "Moving Elevation" turns the idle and elevation lamps off. The
        // first "Damping" finds elevation off and turns it on. "Moving Azimuth" turns azimuth off,
        // and the next "Damping" finds elevation on and azimuth off, so it turns azimuth on.
        if (text == QStringLiteral("Moving Elevation")) {
            idleLamp->setOn(false);
            elevationMovingLamp->setOn(false);
        }
        if (text == QStringLiteral("Moving Azimuth")) azimuthMovingLamp->setOn(false);
        if (text == QStringLiteral("Damping")) {
            // The second damping of a point follows the azimuth move.
            if (!elevationMovingLamp->On()) elevationMovingLamp->setOn(true);
            else if (!azimuthMovingLamp->On()) azimuthMovingLamp->setOn(true);
        }
        statusLabel->setText(text);
        statusLabel->repaint();
    };
    v.target = [this](std::optional<double> az, std::optional<double> el) {
        if (az) nextAzimuthEdit->setText(fmt("###.0", *az));
        if (el) nextElevationEdit->setText(fmt("###.0", *el));
    };
    v.pollCount = [this](int count) {
        pollCountEdit->setText(QString::number(count));
        // The bar stops at 20 while the edit goes on counting; for example, 25 polls show "25" and
        // a full bar.
        cellProgress->setValue(std::min(count, 20));
    };
    v.pointNumber = [this](int n) { positionLabel->setText(QString::number(n)); };
    v.point = [this](int index, double db) {
        // A point finished after a stop or abort is no result.
        if (scanAborted_) return;
        // The idle lamp comes on with each finished point and goes off at the next elevation move.
        idleLamp->setOn(true);
        cellOf(index)->setText(fmt("0.00", db));
        ScanPointsDone = index + 2;
    };
    // Only a scan the window itself stopped or aborted gives up its map; one
    // ended by the measurement's stop keeps the readings its results hold.
    v.clearPoints = [this] {
        if (scanAborted_) showPointNumbers();
    };
    v.rotatorMissing = [this] {
        // The worker is closed first, then both abort marks are raised, the measurement stops and
        // the rotator is stopped. GO stays off until Update rotors position enables it after fresh
        // read-backs.
        if (worker_) worker_->Close();
        scanAborted_ = true;
        mainWindow->AbortScan = 1;
        onManualClicked();
        mainWindow->onStopNoisePlotClicked();
        nextAzimuthEdit->clear();
        nextElevationEdit->clear();
        Rotator->Stop();
        goButton->setEnabled(false);
        updateRotorPositionButton->setEnabled(true);
        enableLists(false, true);
        statusLabel->setText(QStringLiteral("Idle"));
        statusLabel->repaint();
        Close();
    };
    v.finished = [this](const scan::ScanResult& r) {
        // Whatever phase the worker last showed, it has ended.
        statusLabel->setText(QStringLiteral("Idle"));
        // Runs whether the scan ended, failed or was stopped; showResults decides by scanAborted_
        // what it keeps.
        showResults(r);
    };
    return v;
}

void ScanWindow::showResults(const scan::ScanResult& r) {
    holdReceiver(false);
    // Taken from the result, so a late finish also sets the count that stopOrAbort tests.
    ScanPointsDone = r.pointsDone;
    // A stopped or aborted scan leaves its map, maximum and deltas empty and
    // cannot be saved, however late its worker ends.
    if (!scanAborted_) {
        LastResult = r;
        ResultSaveable = true;
        // The start edits now show the result's centre.
        startAzimuthDegEdit->setText(fmt("###.#", r.centreAzimuthDeg));
        startElevationDegEdit->setText(fmt("###.#", r.centreElevationDeg));
        maxNoiseAzimuthDegEdit->setText(fmt("###.#", r.maxNoiseAzimuthDeg));
        maxNoiseElevationDegEdit->setText(fmt("###.#", r.maxNoiseElevationDeg));
        // Deltas are maximum minus centre: a maximum at 182.5 against a centre of 180 gives "2.5".
        centreAzimuthDegEdit->setText(fmt("0.0", r.maxNoiseAzimuthDeg - r.centreAzimuthDeg));
        centreElevationDegEdit->setText(fmt("0.0", r.maxNoiseElevationDeg - r.centreElevationDeg));
    }
    ScanEndTime = platform::localNow();
    const qint64 seconds = ScanStartTime.secsTo(ScanEndTime);
    // Minutes and seconds only: 3725 s is 62 min 5 s and shows as "02:05".
    elapsedTimeEdit->setText(QStringLiteral("%1:%2")
                        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                        .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    scanStartTimeEdit->setText(ScanStartTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    scanEndTimeEdit->setText(ScanEndTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    positionLabel->clear();
    nextAzimuthEdit->clear();
    nextElevationEdit->clear();
    goButton->setEnabled(true);
    updateRotorPositionButton->setEnabled(false);
    saveReadingsButton->setEnabled(ResultSaveable);
    // onSaveReadingsClicked writes this with ScanStartStamp.
    ScanEndStamp = platform::noiseMapStamp(ScanEndTime);
    enableLists(true, true);
    cellProgress->setValue(0);
    // The measurement's stops come down only for threads that have ended: a
    // stopped run whose read still hangs must find them raised when the read
    // returns, or it reads and plots on.
    mainWindow->lowerCaptureStop();
    // The stop flags come down only when the plot thread is not running.
    if (station::MyPlotThread::Running() == 0)
        for (station::Flag* f : {&mainWindow->StopRequest, &mainWindow->StopPlot, &mainWindow->StopTimeMarker}) *f = 0;
    // A failure text from the worker is shown after the window is back to idle.
    if (!r.failure.isEmpty()) platform::dialogs().message(r.failure);
}

void ScanWindow::stopOrAbort(bool abort) {
    // No move of the scan follows the stop sent below.
    if (worker_) worker_->Halt();
    // Only a worker still running marks the scan aborted, so its late point and finished callbacks
    // change nothing.
    if (Scanning()) scanAborted_ = true;
    holdReceiver(false);
    mainWindow->AbortScan = 1;
    // An abort waits 200 ms before the rotator stop; a plain stop does not.
    if (abort) platform::BusyDelay(200);
    onManualClicked();
    mainWindow->onStopNoisePlotClicked();
    positionLabel->clear();
    for (platform::TOnOffBut* led : {azimuthMovingLamp, elevationMovingLamp, idleLamp}) led->setOn(true);
    enableLists(abort, true);
    statusLabel->setText(QStringLiteral("Idle"));
    statusLabel->repaint();
    // The end action runs only after every point is done. For example, with ScanPointsDone at
    // PointCount + 1 and "return to start", the rotator is sent back to LastSettings' start
    // azimuth and elevation. A scan cut short only stops the rotator.
    if (ScanPointsDone > scan::PointCount) {
        switch (static_cast<scan::EndAction>(ScanEndAction)) {
        case scan::EndAction::Track: onTrackClicked(); break;
        case scan::EndAction::ReturnToStart:
            Rotator->Send(station::rotator::AzimuthCommand(general(LastSettings.startAzimuthDeg)));
            Rotator->Send(station::rotator::ElevationCommand(general(LastSettings.startElevationDeg)));
            break;
        case scan::EndAction::Stop: Rotator->Stop(); break;
        }
    } else {
        Rotator->Stop();
        platform::BusyDelay(200);
    }
    goButton->setEnabled(true);
    updateRotorPositionButton->setEnabled(true);
    // Whether finished or cut short, the map is cleared and the result can no longer be saved.
    clearCells();
    mapShowsScan_ = false;
    ResultSaveable = false;
    showAzimuthHeader(AzimuthCorrectionOn == 1);
    saveReadingsButton->setEnabled(false);
    nextAzimuthEdit->clear();
    nextElevationEdit->clear();
    // Makes the next GO restart the measurement.
    plotWindow->PlotFreshForScan = 0;
}

QString ScanWindow::ReceiverBusyText() {
    return QString::fromStdString(
        station::receiverBusyMessage(station::ReceiverLastRunText, "The scan was not started."));
}

void ScanWindow::onStopClicked() { stopOrAbort(false); }
void ScanWindow::onAbortClicked() { stopOrAbort(true); }

void ScanWindow::onSaveReadingsClicked() {
    // Only a scan that ran to its end, or was ended by its window's close or
    // the measurement's stop, has readings to save.
    if (!ResultSaveable) return;
    // The main settings are saved before the scan file is written.
    mainWindow->onSaveSettingsClicked();
    // The file describes the scan as it was taken, whatever was chosen since.
    const station::MeasurementSettings& m = LastReceiver;
    scan::ScanFileInputs in;
    // The target name is written in the local 8-bit encoding.
    in.label = targetNameEdit->text().toLocal8Bit().toStdString();
    in.startStamp = ScanStartStamp;
    in.endStamp = ScanEndStamp;
    in.loText = m.loText;
    in.azimuthCorrection = LastSettings.azimuthCorrection;
    in.stepDeg = LastSettings.stepDeg;
    in.centerFrequencyHz = m.centerFrequencyHz;
    in.gainSliderPosition = m.gainPosition;
    in.sampleRateHz = m.sampleRate;
    ScanFileLabel = in.label;
    try {
        // Written into the folder list's directory. A failure is shown, and the file lists are not
        // refreshed.
        ScanFileName = scan::saveScanFile(mainWindow->folderList->Directory().toStdString(), LastResult, in);
    } catch (const platform::Exception& e) {
        platform::dialogs().message(QString::fromStdString(e.what()));
        return;
    }
    mainWindow->RefreshFileLists();
    goButton->setEnabled(true);
}

void ScanWindow::onViewerClicked() {
    // Starts the outside viewer through mainWindow; the second text names it.
    mainWindow->StartOutsideProgram(QStringLiteral("gridvane.exe"),
                               QStringLiteral("The outside 3D viewer gridvane.exe (a Windows program, not part of "
                                              "this station)"));
}

// The steps shared by "Close" and the close handler: the rotator stops, a
// running scan moves it no more, the window and the main window go back to
// idle, the link goes off.
void ScanWindow::returnToIdle() {
    // First: no move of the scan follows the stop sent below.
    if (worker_) worker_->Close();
    // The receiver is released and the rotator stopped before the buttons and lists return to
    // idle.
    holdReceiver(false);
    onManualClicked();
    nextAzimuthEdit->clear();
    nextElevationEdit->clear();
    Rotator->Stop();
    goButton->setEnabled(true);
    updateRotorPositionButton->setEnabled(true);
    enableLists(true, true);
    statusLabel->setText(QStringLiteral("Idle"));
    statusLabel->repaint();
    // The 3D plot stays enabled only when the sky explorer is closed and its rotator flag is 1.
    plotWindow->Enable3DPlot(mainWindow->SkyExplorerOpen != 1 && skyExplorerWindow->PstRotatorActive == 1);
    // The link goes off only after the last stop has been sent.
    Rotator->Switch(false);
    mainWindow->ScanWindowClosed();
}

void ScanWindow::onCloseClicked() {
    // The same steps as a close, then the window closes.
    returnToIdle();
    Close();
}

// Only the shared steps run here.
void ScanWindow::FormClose() { returnToIdle(); }
