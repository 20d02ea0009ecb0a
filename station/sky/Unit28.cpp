/*
 * Lays out the receive-chain calculator with eleven input fields, nine read-only result fields and
 * "i" buttons that open formula picture windows. Editing any input clears every result and
 * disables the noise-prediction button. The calculate button reads the inputs, passes them to
 * computeRxChain, copies inputs and results into the main window's settings, and shows the
 * results. Only then can the noise-prediction button come back on, and only when the main window
 * allows it; pressing it opens the prediction in Form30 if that window exists.
 */
#include "Unit28.h"

#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/PictureForm.h"
#include "station/core/Unit1.h"
#include "station/sky/RxChain.h"
#include "station/sky/Unit30.h"
#include "station/sky/Unit31.h"
#include "station/sky/Unit32.h"
#include "station/sky/Unit33.h"
#include "station/sky/Unit34.h"
#include "station/sky/Unit35.h"
#include "station/sky/Unit36.h"
#include "station/sky/Unit37.h"
#include "station/sky/Unit38.h"
#include "station/sky/Unit39.h"

#include <QPushButton>

TForm28* Form28 = nullptr;

namespace {
// Every input field goes through the platform number parser, so the values handed to the
// calculator follow its parsing rules.
double readNumber(const platform::TEdit* edit) { return platform::StrToFloat(edit->text().toStdString()); }

QString formatted(const char* picture, double value) {
    return QString::fromStdString(platform::FormatFloat(picture, value));
}

// Used for the two section titles only.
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

TForm28::TForm28(QWidget* owner) : platform::TForm(QStringLiteral("TForm28"), owner) {
    Form28 = this;
    setCaption(QStringLiteral("RX Chain calculations"));
    setDesignClientSize(545, 394);

    Button2 = button(QStringLiteral("Calculate RX Chain performancies"), 8, 8, 221, 37);
    Button3 = button(QStringLiteral("Calculate expected  noise  from main cosmic radio sources"), 235, 8, 302, 37);
    bevel(8, 45, 529, 340);

    // Each row drives one caption, one edit, one unit label and an optional "i" button. The loops
    // below place rows 26 pixels apart starting at y = 74.
    struct Row {
        platform::TEdit** edit;
        const char* caption;
        const char* unit;
        // The default nullptr lets rows without a picture leave the button out.
        QPushButton** info = nullptr; // the "i" beside it
    };
    // This table fixes the on-screen order, which is not the order readInputs reads in. Here the
    // eleventh row (bandwidth) lands at y = 74 + 10 * 26 = 334.
    const Row inputs[] = {{&Edit1, "Dish diameter", "m"},        {&Edit2, "Dish efficiency", "%"},
                          {&Edit3, "Frequency", "Mhz"},           {&Edit4, "Line loss before LNA", "dB"},
                          {&Edit5, "LNA Noise figure", "dB"},     {&Edit6, "LNA gain", "dB"},
                          {&Edit7, "Line loss after LNA", "dB"},  {&Edit8, "Receiver noise figure", "dB"},
                          {&Edit9, "T sky", "K", &Button12},      {&Edit10, "T spillover", "K", &Button4},
                          {&Edit11, "                   Bandwidth", " Hz"}};
    styleHeading(label(QStringLiteral("RX chain main parameters"), 16, 52));
    int y = 74;
    for (const Row& r : inputs) {
        // The 3-pixel drop lines the caption up with the 21-pixel-high edit beside it.
        label(QString::fromLatin1(r.caption), 16, y + 3);
        *r.edit = edit(QString(), 160, y, 70, 21);
        label(QString::fromLatin1(r.unit), 236, y + 3);
        // Among the inputs, only T sky and T spillover get an "i" button. The member is written
        // through the address held in the row.
        if (r.info) *r.info = button(QStringLiteral("i"), 252, y, 21, 21);
        (*r.edit)->OnChange = [this] { Edit1Change(); };
        y += 26;
    }
    // The ninth output row lands at 74 + 8 * 26 = 282, which leaves room for the Close button at y
    // = 330.
    const Row outputs[] = {{&Edit12, "Wave length", "m"},
                           {&Edit13, "Effective ant. aperture", "m^2", &Button5},
                           {&Edit14, "Dish area", "m^2"},
                           {&Edit16, "Antenna gain", "dBi", &Button6},
                           {&Edit17, "HPBW", "deg", &Button13},
                           {&Edit18, "System noise temp.", "K", &Button11},
                           {&Edit19, "System noise figure", "dB", &Button10},
                           {&Edit20, "G/T ratio", "dB/K", &Button9},
                           {&Edit21, "Noise floor", "dBm", &Button8}};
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
    Button1 = button(QStringLiteral("Close"), 279, 330, 246, 49);

    platform::onClick(Button2, [this] { Button2Click(); });
    platform::onClick(Button3, [this] { Button3Click(); });
    platform::onClick(Button1, [this] { Button1Click(); });
    // Each lambda reads the global picture-window pointer at press time. A window created after
    // this constructor therefore still opens.
    platform::onClick(Button12, [] { showPicture(Form31); });
    platform::onClick(Button4, [] { showPicture(Form32); });
    platform::onClick(Button5, [] { showPicture(Form33); });
    platform::onClick(Button6, [] { showPicture(Form34); });
    platform::onClick(Button13, [] { showPicture(Form35); });
    platform::onClick(Button11, [] { showPicture(Form36); });
    platform::onClick(Button10, [] { showPicture(Form37); });
    platform::onClick(Button9, [] { showPicture(Form38); });
    platform::onClick(Button8, [] { showPicture(Form39); });

    // The saved position comes from the main window, so Form1 must exist before this window is
    // built.
    setTop(Form1->Form28Top);
    setLeft(Form1->Form28Left);
}

TForm28::~TForm28() {
    if (Form28 == this) Form28 = nullptr;
}

// These are the same nine fields as in the outputs table. Edit1Change clears them all through this
// list.
std::array<platform::TEdit*, 9> TForm28::results() const {
    return {Edit12, Edit13, Edit14, Edit16, Edit17, Edit18, Edit19, Edit20, Edit21};
}

void TForm28::Edit1Change() {
    for (platform::TEdit* e : results()) e->clear();
    // The prediction stays unavailable until a new calculation succeeds.
    Button3->setEnabled(false);
}

station::RxChainInputs TForm28::readInputs() const {
    station::RxChainInputs in;
    // The reading order is frequency first and dish efficiency last. For example, Edit3 is read
    // before Edit1, even though Edit1 is the top row on screen.
    in.frequencyMhz = readNumber(Edit3);
    in.lnaNoiseFigureDb = readNumber(Edit5);
    in.lnaGainDb = readNumber(Edit6);
    in.lossBeforeLnaDb = readNumber(Edit4);
    in.lossAfterLnaDb = readNumber(Edit7);
    in.receiverNoiseFigureDb = readNumber(Edit8);
    in.tSkyK = readNumber(Edit9);
    in.tSpilloverK = readNumber(Edit10);
    in.dishDiameterM = readNumber(Edit1);
    in.dishEfficiencyPercent = readNumber(Edit2);
    in.bandwidthHz = readNumber(Edit11);
    return in;
}

void TForm28::Button2Click() {
    const station::RxChainInputs in = readInputs();
    const station::RxChainResult r = station::computeRxChain(in);

    // The inputs are kept for "Save settings", efficiency and bandwidth too.
    TForm1& s = *Form1;
    s.LnaNoiseFigure = in.lnaNoiseFigureDb;
    s.LnaGain = in.lnaGainDb;
    s.LossBeforeLna = in.lossBeforeLnaDb;
    s.LossAfterLna = in.lossAfterLnaDb;
    s.ReceiverNoiseFigure = in.receiverNoiseFigureDb;
    s.TSky = in.tSkyK;
    s.TSpillover = in.tSpilloverK;
    s.RxFrequency = in.frequencyMhz;
    s.DishDiameter = in.dishDiameterM;
    s.DishEfficiency = in.dishEfficiencyPercent;
    s.Bandwidth = in.bandwidthHz;

    // Intermediate values such as the noise and gain factors and the dish radius are stored too,
    // even though this window does not display them.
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

    Edit12->setText(formatted("#0.00", r.waveLengthM));
    Edit14->setText(formatted("#0.00", r.dishAreaM2));
    Edit16->setText(formatted("00.00", r.antennaGainDbi));
    // The effective aperture is shown with one decimal, while the other results use two.
    Edit13->setText(formatted("#0.0", r.effectiveApertureM2));
    Edit17->setText(formatted("#0.00", r.hpbwDeg));
    Edit18->setText(formatted("00.00", r.systemNoiseTempK));
    Edit19->setText(formatted("##0.00", r.systemNoiseFigureDb));
    Edit20->setText(formatted("##0.00", r.gOverTDbPerK));
    Edit21->setText(formatted("##0.00", r.noiseFloorDbm));

    // The prediction is enabled only when the flag equals exactly 1; any other value keeps it
    // disabled.
    Button3->setEnabled(s.NoisePredictionEnabled == 1);
}

void TForm28::Button3Click() {
    // If the prediction window has not been created yet, the press does nothing.
    if (Form30) Form30->OpenPrediction();
}

void TForm28::Button1Click() { Close(); }
