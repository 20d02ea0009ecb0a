/*
 * Builds the receive-chain calculator: eleven input edits on the left and nine read-only result
 * edits on the right. Some rows carry an "i" button that opens a formula picture window. Calculate
 * reads the inputs, runs station::computeRxChain, stores inputs and results on mainWindow, where
 * the noise prediction window later reads them, and shows the results. Editing any input clears
 * the results and disables the noise prediction button until Calculate runs again.
 */
#include "ReceiveChainWindow.h"

#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/PictureForm.h"
#include "station/core/MainWindow.h"
#include "station/sky/BeamWidthPictureWindow.h"
#include "station/sky/DishGainPictureWindow.h"
#include "station/sky/EffectiveAperturePictureWindow.h"
#include "station/sky/GOverTPictureWindow.h"
#include "station/sky/NoiseFloorPictureWindow.h"
#include "station/sky/NoisePredictionWindow.h"
#include "station/sky/RxChain.h"
#include "station/sky/SkyNoisePictureWindow.h"
#include "station/sky/SpilloverPictureWindow.h"
#include "station/sky/SystemNoiseFigurePictureWindow.h"
#include "station/sky/SystemNoiseTemperaturePictureWindow.h"

#include <QPushButton>

// Set by the constructor and cleared by the destructor only while it still points at this window.
ReceiveChainWindow* receiveChainWindow = nullptr;

namespace {
// Each input is parsed from its edit's text with platform::StrToFloat at the moment Calculate is
// pressed.
double readNumber(const platform::TEdit* edit) { return platform::StrToFloat(edit->text().toStdString()); }

QString formatted(const char* picture, double value) {
    return QString::fromStdString(platform::FormatFloat(picture, value));
}

// Column headings are shown in red bold italic.
void styleHeading(platform::TLabel* label) {
    QFont f = label->font();
    f.setBold(true);
    f.setItalic(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: red;"));
}

// The picture windows are made at start-up; a press before then does nothing.
void showPicture(platform::TPictureForm* form) {
    if (form) form->ShowPicture();
}
} // namespace

ReceiveChainWindow::ReceiveChainWindow(QWidget* owner) : platform::TForm(QStringLiteral("ReceiveChainWindow"), owner) {
    receiveChainWindow = this;
    setCaption(QStringLiteral("RX Chain calculations"));
    setDesignClientSize(545, 394);

    calculateButton = button(QStringLiteral("Calculate RX Chain performancies"), 8, 8, 221, 37);
    noisePredictionButton = button(QStringLiteral("Calculate expected  noise  from main cosmic radio sources"), 235, 8, 302, 37);
    bevel(8, 45, 529, 340);

    // One form row: the member to fill with the new edit, its caption and unit, and an optional
    // member for the row's "i" button.
    struct Row {
        platform::TEdit** edit;
        const char* caption;
        const char* unit;
        QPushButton** info = nullptr; // the "i" beside it
    };
    // Among the inputs, only T sky and T spillover carry an "i" button.
    const Row inputs[] = {{&dishDiameterEdit, "Dish diameter", "m"},        {&dishEfficiencyEdit, "Dish efficiency", "%"},
                          {&frequencyEdit, "Frequency", "Mhz"},           {&lineLossBeforeLnaEdit, "Line loss before LNA", "dB"},
                          {&lnaNoiseFigureEdit, "LNA Noise figure", "dB"},     {&lnaGainEdit, "LNA gain", "dB"},
                          {&lineLossAfterLnaEdit, "Line loss after LNA", "dB"},  {&receiverNoiseFigureEdit, "Receiver noise figure", "dB"},
                          {&skyTemperatureKEdit, "T sky", "K", &skyNoisePictureButton},      {&spilloverTemperatureKEdit, "T spillover", "K", &spilloverPictureButton},
                          {&bandwidthEdit, "                   Bandwidth", " Hz"}};
    styleHeading(label(QStringLiteral("RX chain main parameters"), 16, 52));
    // Rows sit 26 pixels apart from y = 74, so the eleventh input lands at y = 334. Captions and
    // units sit 3 pixels lower to line up with the edit text.
    int y = 74;
    for (const Row& r : inputs) {
        label(QString::fromLatin1(r.caption), 16, y + 3);
        *r.edit = edit(QString(), 160, y, 70, 21);
        label(QString::fromLatin1(r.unit), 236, y + 3);
        if (r.info) *r.info = button(QStringLiteral("i"), 252, y, 21, 21);
        (*r.edit)->OnChange = [this] { onDishDiameterChanged(); };
        y += 26;
    }
    // The wave length and dish area rows are the only outputs without an "i" button.
    const Row outputs[] = {{&waveLengthEdit, "Wave length", "m"},
                           {&effectiveApertureEdit, "Effective ant. aperture", "m^2", &effectiveAperturePictureButton},
                           {&dishAreaEdit, "Dish area", "m^2"},
                           {&antennaGainEdit, "Antenna gain", "dBi", &dishGainPictureButton},
                           {&beamWidthEdit, "HPBW", "deg", &beamWidthPictureButton},
                           {&systemNoiseTemperatureEdit, "System noise temp.", "K", &systemNoiseTemperaturePictureButton},
                           {&systemNoiseFigureEdit, "System noise figure", "dB", &systemNoiseFigurePictureButton},
                           {&gOverTEdit, "G/T ratio", "dB/K", &gOverTPictureButton},
                           {&noiseFloorEdit, "Noise floor", "dBm", &noiseFloorPictureButton}};
    styleHeading(label(QStringLiteral("Calculated RX chain performancies"), 279, 52));
    y = 74;
    for (const Row& r : outputs) {
        label(QString::fromLatin1(r.caption), 279, y + 3);
        *r.edit = edit(QString(), 400, y, 70, 21);
        (*r.edit)->setReadOnly(true);
        (*r.edit)->setEnabled(false);
        label(QString::fromLatin1(r.unit), 476, y + 3);
        if (r.info) *r.info = button(QStringLiteral("i"), 510, y, 21, 21);
        y += 26;
    }
    // Sits below the ninth output row, which starts at y = 282.
    closeButton = button(QStringLiteral("Close"), 279, 330, 246, 49);

    platform::onClick(calculateButton, [this] { onCalculateClicked(); });
    platform::onClick(noisePredictionButton, [this] { onNoisePredictionClicked(); });
    platform::onClick(closeButton, [this] { onCloseClicked(); });
    // Each lambda reads the global pointer when the button is pressed, so picture windows made
    // after this one are still found.
    platform::onClick(skyNoisePictureButton, [] { showPicture(skyNoisePictureWindow); });
    platform::onClick(spilloverPictureButton, [] { showPicture(spilloverPictureWindow); });
    platform::onClick(effectiveAperturePictureButton, [] { showPicture(effectiveAperturePictureWindow); });
    platform::onClick(dishGainPictureButton, [] { showPicture(dishGainPictureWindow); });
    platform::onClick(beamWidthPictureButton, [] { showPicture(beamWidthPictureWindow); });
    platform::onClick(systemNoiseTemperaturePictureButton, [] { showPicture(systemNoiseTemperaturePictureWindow); });
    platform::onClick(systemNoiseFigurePictureButton, [] { showPicture(systemNoiseFigurePictureWindow); });
    platform::onClick(gOverTPictureButton, [] { showPicture(gOverTPictureWindow); });
    platform::onClick(noiseFloorPictureButton, [] { showPicture(noiseFloorPictureWindow); });

    // Only the position is restored; this window has no size levels.
    setTop(mainWindow->ReceiveChainWindowTopPx);
    setLeft(mainWindow->ReceiveChainWindowLeftPx);
}

ReceiveChainWindow::~ReceiveChainWindow() {
    if (receiveChainWindow == this) receiveChainWindow = nullptr;
}

// Returns the nine result edits in a fixed order; the array size must match the output rows.
std::array<platform::TEdit*, 9> ReceiveChainWindow::results() const {
    return {waveLengthEdit, effectiveApertureEdit, dishAreaEdit, antennaGainEdit, beamWidthEdit, systemNoiseTemperatureEdit, systemNoiseFigureEdit, gOverTEdit, noiseFloorEdit};
}

void ReceiveChainWindow::onDishDiameterChanged() {
    // Stale results are cleared as soon as any input changes, so no shown result ever disagrees
    // with the inputs.
    for (platform::TEdit* e : results()) e->clear();
    noisePredictionButton->setEnabled(false);
}

station::RxChainInputs ReceiveChainWindow::readInputs() const {
    station::RxChainInputs in;
    in.frequencyMhz = readNumber(frequencyEdit);
    in.lnaNoiseFigureDb = readNumber(lnaNoiseFigureEdit);
    in.lnaGainDb = readNumber(lnaGainEdit);
    in.lossBeforeLnaDb = readNumber(lineLossBeforeLnaEdit);
    in.lossAfterLnaDb = readNumber(lineLossAfterLnaEdit);
    in.receiverNoiseFigureDb = readNumber(receiverNoiseFigureEdit);
    in.tSkyK = readNumber(skyTemperatureKEdit);
    in.tSpilloverK = readNumber(spilloverTemperatureKEdit);
    in.dishDiameterM = readNumber(dishDiameterEdit);
    in.dishEfficiencyPercent = readNumber(dishEfficiencyEdit);
    in.bandwidthHz = readNumber(bandwidthEdit);
    return in;
}

void ReceiveChainWindow::onCalculateClicked() {
    const station::RxChainInputs in = readInputs();
    // The whole chain is computed from the inputs before anything is stored on mainWindow.
    const station::RxChainResult r = station::computeRxChain(in);

    // The inputs are kept for "Save settings", all but the efficiency and the
    // bandwidth: those are used here only and stay as the settings file gave
    // them, so the next opening shows the loaded values again.
    MainWindow& s = *mainWindow;
    s.LnaNoiseFigure = in.lnaNoiseFigureDb;
    s.LnaGain = in.lnaGainDb;
    s.LossBeforeLna = in.lossBeforeLnaDb;
    s.LossAfterLna = in.lossAfterLnaDb;
    s.ReceiverNoiseFigure = in.receiverNoiseFigureDb;
    s.TSky = in.tSkyK;
    s.TSpillover = in.tSpilloverK;
    s.RxFrequency = in.frequencyMhz;
    s.DishDiameter = in.dishDiameterM;

    // The noise prediction window reads these results from mainWindow, in particular the
    // wavelength, effective aperture and system noise temperature.
    s.WaveLength = r.waveLengthM;
    s.DishRadius = r.dishRadiusM;
    s.DishArea = r.dishAreaM2;
    s.AntennaGain = r.antennaGainDbi;
    s.EffectiveAperture = r.effectiveApertureM2;
    s.Hpbw = r.hpbwDeg;
    s.LnaNoiseFactor = r.lnaNoiseFactor;
    s.LnaGainFactor = r.lnaGainFactor;
    s.LossBeforeFactor = r.lossBeforeFactor;
    s.LossBeforeGain = r.lossBeforeGain;
    s.LossAfterFactor = r.lossAfterFactor;
    s.LossAfterGain = r.lossAfterGain;
    s.ReceiverNoiseFactor = r.receiverNoiseFactor;
    s.SystemNoiseFactor = r.systemNoiseFactor;
    s.SystemNoiseTemp = r.systemNoiseTempK;
    s.SystemNoiseFigure = r.systemNoiseFigureDb;
    s.GOverT = r.gOverTDbPerK;
    s.NoiseFloor = r.noiseFloorDbm;

    // Each result has its own format picture.
    waveLengthEdit->setText(formatted("#0.00", r.waveLengthM));
    dishAreaEdit->setText(formatted("#0.00", r.dishAreaM2));
    antennaGainEdit->setText(formatted("00.00", r.antennaGainDbi));
    effectiveApertureEdit->setText(formatted("#0.0", r.effectiveApertureM2));
    beamWidthEdit->setText(formatted("#0.00", r.hpbwDeg));
    systemNoiseTemperatureEdit->setText(formatted("00.00", r.systemNoiseTempK));
    systemNoiseFigureEdit->setText(formatted("##0.00", r.systemNoiseFigureDb));
    gOverTEdit->setText(formatted("##0.00", r.gOverTDbPerK));
    noiseFloorEdit->setText(formatted("##0.00", r.noiseFloorDbm));

    // Enabled only when mainWindow's NoisePredictionEnabled flag equals 1.
    noisePredictionButton->setEnabled(s.NoisePredictionEnabled == 1);
}

void ReceiveChainWindow::onNoisePredictionClicked() {
    // Does nothing if the prediction window has not been made.
    if (noisePredictionWindow) noisePredictionWindow->OpenPrediction();
}

void ReceiveChainWindow::onCloseClicked() { Close(); }
