// The settings file: reading at start-up, "Save settings", "Reset to default".
#include "Unit1.h"

#include "platform/core/ExitRequest.h"
#include "platform/core/FileIO.h"
#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "station/core/SettingsFile.h"
#include "station/core/Unit13.h"
#include "station/mapping/Unit23.h"
#include "station/mapping/Unit9.h"
#include "station/measurement/Unit14.h"
#include "station/measurement/Unit2.h"
#include "station/measurement/Unit6.h"
#include "station/sky/Unit19.h"
#include "station/sky/Unit21.h"
#include "station/sky/Unit28.h"
#include "station/sky/Unit30.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString CorruptSettingsMessage = QStringLiteral(
    "Configuration file was found, but is either corrupted or obsolete.\n\n Please delete 'SarvenholtDB.txt' and "
    "restart the program \n");
const QString ConfirmCaption = QStringLiteral("Pls confirm");
const QString ConfirmDeleteText =
    QStringLiteral("Are you sure that you want to delete setting file and EXIT  ?\nPls confirm ");

// Top/Left of a window that exists, else the value saved for it.
template <typename Form>
void positionOf(const Form* form, int32_t savedTop, int32_t savedLeft, int32_t& top, int32_t& left) {
    top = form ? form->Top() : savedTop;
    left = form ? form->Left() : savedLeft;
}

} // namespace

std::string TForm1::settingsPath() const { return ProgramDir + "/" + station::SettingsFileName; }

void TForm1::LoadSettings() {
    // Header check: a file that is there but does not start with the header
    // never lets start-up go on.
    const std::optional<std::string> bytes = platform::readFileBytes(station::SettingsFileName);
    std::vector<std::string> lines;
    if (bytes) {
        lines = station::splitLines(*bytes);
        if (!station::hasValidHeader(lines)) {
            platform::dialogs().message(CorruptSettingsMessage);
            if (platform::dialogs().askYesNo(ConfirmCaption, ConfirmDeleteText, false))
                QFile::remove(QString::fromStdString(settingsPath()));
            platform::endProgram(0);
        }
    }
    Timer1->setInterval(0);
    Timer14->setInterval(0);
    enterSliderMode();

    if (!bytes) {
        // No file: the defaults, with the program folder as data folder.
        const station::StationSettings defaults;
        ScrollBar2->setPosition(defaults.GainPosition);
        ScrollBar1->setPosition(defaults.FrequencyPosition);
        SampleRate = defaults.SampleRate;
        CenterFrequency = defaults.CenterFrequency;
        MovingAverageLength = defaults.MovingAverageLength;
        ComboBox1->setItemIndex(defaults.SampleRateIndex);
        ComboBox3->setItemIndex(defaults.MovingAverageIndex);
        ComboBox4->setItemIndex(defaults.TimeStampIndex);
        applyScanAndChainSettings(defaults);
        bindDataFolder(ProgramDir);
        return;
    }

    station::StationSettings s = station::parseSettings(lines);
    station::normaliseSettings(s);
    applySettings(s);
}

void TForm1::applySettings(const station::StationSettings& s) {
    LocationName = s.LocationName;
    Label26->setText(QString::fromLatin1(s.LocationName));
    Latitude = s.Latitude;
    Label28->setText(QString::fromStdString(platform::FormatFloat("00.0000", s.Latitude)));
    Longitude = s.Longitude;
    Label30->setText(QString::fromStdString(platform::FormatFloat("00.0000", s.Longitude)));
    LatitudeDeg = s.LatitudeDeg;
    LatitudeMin = s.LatitudeMin;
    LatitudeSec = s.LatitudeSec;
    LatitudeHemisphere = s.LatitudeHemisphere;
    LongitudeDeg = s.LongitudeDeg;
    LongitudeMin = s.LongitudeMin;
    LongitudeSec = s.LongitudeSec;
    LongitudeHemisphere = s.LongitudeHemisphere;
    QraLocator = s.QraLocator;

    // The sliders' handlers fill the gain and frequency displays; they run
    // also when the saved position equals the designed one.
    moveSliderAndApply(ScrollBar2, s.GainPosition);
    SampleRate = s.SampleRate;
    CenterFrequency = s.CenterFrequency;
    moveSliderAndApply(ScrollBar1, s.FrequencyPosition);
    MovingAverageLength = s.MovingAverageLength;
    ComboBox1->setItemIndex(s.SampleRateIndex);
    ComboBox3->setItemIndex(s.MovingAverageIndex);
    ComboBox4->setItemIndex(s.TimeStampIndex);
    static constexpr int32_t stampMinutes[] = {0, 1, 2, 4, 10};
    PlotSpeedMax = ComboBox4->ItemIndex() == 0 ? 300 : 150;
    if (ComboBox4->ItemIndex() >= 1) TimeStampMinutes = stampMinutes[ComboBox4->ItemIndex()];

    move(s.MainLeft, s.MainTop);
    Form6Top = s.Form6Top;
    Form6Left = s.Form6Left;
    PlotSpeedPosition = s.PlotSpeedPosition;
    YMaxIndex = s.YMaxIndex;
    YMinIndex = s.YMinIndex;
    Form9Top = s.Form9Top;
    Form9Left = s.Form9Left;
    Form13Top = s.Form13Top;
    Form13Left = s.Form13Left;
    Form14Top = s.Form14Top;
    Form14Left = s.Form14Left;
    Form2Top = s.Form2Top;
    Form2Left = s.Form2Left;
    MeterScaleIndex = s.MeterScaleIndex;
    Form21Top = s.Form21Top;
    Form21Left = s.Form21Left;
    Form19Top = s.Form19Top;
    Form19Left = s.Form19Left;
    Form23Top = s.Form23Top;
    Form23Left = s.Form23Left;
    Form28Top = s.Form28Top;
    Form28Left = s.Form28Left;
    Form30Top = s.Form30Top;
    Form30Left = s.Form30Left;
    for (size_t i = 0; i < RotatorPresets.size(); ++i) {
        RotatorPresets[i].Name = s.Presets[i].Name;
        RotatorPresets[i].Enabled = s.Presets[i].Enabled;
        RotatorPresets[i].Azimuth = static_cast<float>(s.Presets[i].Azimuth);
        RotatorPresets[i].Elevation = static_cast<float>(s.Presets[i].Elevation);
    }
    applyScanAndChainSettings(s);
    LoFrequencyMhz = s.LoFrequencyMhz;
    Form1SizeSteps = s.Form1SizeSteps;
    Form2SizeSteps = s.Form2SizeSteps;
    Form6SizeSteps = s.Form6SizeSteps;
    Form9SizeSteps = s.Form9SizeSteps;
    Form14SizeSteps = s.Form14SizeSteps;
    Form21SizeSteps = s.Form21SizeSteps;
    Form19SizeSteps = s.Form19SizeSteps;
    Form23SizeSteps = s.Form23SizeSteps;
    SpareSizeSteps = s.SpareSizeSteps;
    Form30SizeSteps = s.Form30SizeSteps;

    // Values that need the whole pass.
    Edit20->setText(QString::number(LoFrequencyMhz));
    Edit20->repaint();
    showSystemFrequency(LoFrequencyMhz);
    bindDataFolder(s.DataDir);
}

void TForm1::applyScanAndChainSettings(const station::StationSettings& s) {
    ScanAzMinIndex = s.ScanAzMinIndex;
    ScanAzMaxIndex = s.ScanAzMaxIndex;
    ScanElMinIndex = s.ScanElMinIndex;
    ScanElMaxIndex = s.ScanElMaxIndex;
    HorizonAzMin = static_cast<float>(s.HorizonAzMin);
    HorizonAzMinIndex = s.HorizonAzMinIndex;
    HorizonAzMax = static_cast<float>(s.HorizonAzMax);
    HorizonAzMaxIndex = s.HorizonAzMaxIndex;
    HorizonElMin = static_cast<float>(s.HorizonElMin);
    HorizonElMinIndex = s.HorizonElMinIndex;
    HorizonElMax = static_cast<float>(s.HorizonElMax);
    HorizonElMaxIndex = s.HorizonElMaxIndex;
    HorizonDampingMs = s.HorizonDampingMs;
    HorizonDampingIndex = s.HorizonDampingIndex;
    HorizonStep = static_cast<float>(s.HorizonStep);
    HorizonAccuracyIndex = s.HorizonAccuracyIndex;
    HorizonAccuracy = static_cast<float>(s.HorizonAccuracy);
    ScanAccuracyIndex = s.ScanAccuracyIndex;
    ScanAccuracy = static_cast<float>(s.ScanAccuracy);
    ScanDampingIndex = s.ScanDampingIndex;
    ScanDampingMs = s.ScanDampingMs;
    ScanStepIndex = s.ScanStepIndex;
    ScanStep = static_cast<float>(s.ScanStep);
    DishDiameter = s.DishDiameter;
    DishEfficiency = s.DishEfficiency;
    RxFrequency = s.RxFrequency;
    LossBeforeLna = s.LossBeforeLna;
    LnaNoiseFigure = s.LnaNoiseFigure;
    LnaGain = s.LnaGain;
    LossAfterLna = s.LossAfterLna;
    ReceiverNoiseFigure = s.ReceiverNoiseFigure;
    TSky = s.TSky;
    TSpillover = s.TSpillover;
    Bandwidth = s.Bandwidth;
}

void TForm1::moveSliderAndApply(platform::TScrollBar* bar, int position) {
    const int before = bar->Position();
    bar->setPosition(position);
    if (bar->Position() == before && bar->OnChange) bar->OnChange();
}

// The data folder becomes the folder of the lists and the current folder. A
// saved folder that is gone is reported and the program folder used instead.
void TForm1::bindDataFolder(const std::string& folder) {
    QString dir = QString::fromStdString(folder);
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        platform::dialogs().message(QStringLiteral("ERROR : The data folder \"%1\" does not exist.\n"
                                                   "The program folder is used instead; choose a data folder and "
                                                   "press \"Save settings\" to keep it.")
                                        .arg(dir));
        dir = QString::fromStdString(ProgramDir);
    }
    dir = QDir(dir).absolutePath();
    DataDir = dir.toStdString();
    Edit12->setText(dir);
    DirectoryListBox1->setFileList(FileListBox1);
    FileListBox1->setDirectory(dir);
    FileListBox1->setFileEdit(Edit5);
    SelectedFileName = Edit5->text();
}

station::StationSettings TForm1::collectSettings(int32_t loFrequencyMhz) const {
    station::StationSettings s;
    s.LocationName = LocationName;
    s.Latitude = Latitude;
    s.Longitude = Longitude;
    s.LatitudeDeg = LatitudeDeg;
    s.LatitudeMin = LatitudeMin;
    s.LatitudeSec = LatitudeSec;
    s.LatitudeHemisphere = LatitudeHemisphere;
    s.LongitudeDeg = LongitudeDeg;
    s.LongitudeMin = LongitudeMin;
    s.LongitudeSec = LongitudeSec;
    s.LongitudeHemisphere = LongitudeHemisphere;
    s.QraLocator = QraLocator;
    s.GainPosition = ScrollBar2->Position();
    s.SampleRate = SampleRate;
    s.CenterFrequency = CenterFrequency;
    s.FrequencyPosition = ScrollBar1->Position();
    s.MovingAverageLength = MovingAverageLength;
    s.SampleRateIndex = ComboBox1->ItemIndex();
    s.MovingAverageIndex = ComboBox3->ItemIndex();
    s.TimeStampIndex = ComboBox4->ItemIndex();
    s.DataDir = DataDir;
    s.MainTop = Top();
    s.MainLeft = Left();
    positionOf(Form6, Form6Top, Form6Left, s.Form6Top, s.Form6Left);
    s.PlotSpeedPosition = PlotSpeedPosition;
    s.YMaxIndex = YMaxIndex;
    s.YMinIndex = YMinIndex;
    positionOf(Form9, Form9Top, Form9Left, s.Form9Top, s.Form9Left);
    positionOf(Form13, Form13Top, Form13Left, s.Form13Top, s.Form13Left);
    positionOf(Form14, Form14Top, Form14Left, s.Form14Top, s.Form14Left);
    positionOf(Form2, Form2Top, Form2Left, s.Form2Top, s.Form2Left);
    s.MeterScaleIndex = MeterScaleIndex;
    positionOf(Form21, Form21Top, Form21Left, s.Form21Top, s.Form21Left);
    positionOf(Form19, Form19Top, Form19Left, s.Form19Top, s.Form19Left);
    positionOf(Form23, Form23Top, Form23Left, s.Form23Top, s.Form23Left);
    positionOf(Form28, Form28Top, Form28Left, s.Form28Top, s.Form28Left);
    positionOf(Form30, Form30Top, Form30Left, s.Form30Top, s.Form30Left);
    for (size_t i = 0; i < RotatorPresets.size(); ++i) {
        s.Presets[i].Name = RotatorPresets[i].Name;
        s.Presets[i].Enabled = RotatorPresets[i].Enabled;
        s.Presets[i].Azimuth = RotatorPresets[i].Azimuth;
        s.Presets[i].Elevation = RotatorPresets[i].Elevation;
    }
    s.ScanAzMinIndex = ScanAzMinIndex;
    s.ScanAzMaxIndex = ScanAzMaxIndex;
    s.ScanElMinIndex = ScanElMinIndex;
    s.ScanElMaxIndex = ScanElMaxIndex;
    s.HorizonAzMin = HorizonAzMin;
    s.HorizonAzMinIndex = HorizonAzMinIndex;
    s.HorizonAzMax = HorizonAzMax;
    s.HorizonAzMaxIndex = HorizonAzMaxIndex;
    s.HorizonElMin = HorizonElMin;
    s.HorizonElMinIndex = HorizonElMinIndex;
    s.HorizonElMax = HorizonElMax;
    s.HorizonElMaxIndex = HorizonElMaxIndex;
    s.HorizonDampingMs = HorizonDampingMs;
    s.HorizonDampingIndex = HorizonDampingIndex;
    s.HorizonStep = HorizonStep;
    s.HorizonAccuracyIndex = HorizonAccuracyIndex;
    s.HorizonAccuracy = HorizonAccuracy;
    s.ScanAccuracyIndex = ScanAccuracyIndex;
    s.ScanAccuracy = ScanAccuracy;
    s.ScanDampingIndex = ScanDampingIndex;
    s.ScanDampingMs = ScanDampingMs;
    s.ScanStepIndex = ScanStepIndex;
    s.ScanStep = ScanStep;
    s.LoFrequencyMhz = loFrequencyMhz;
    s.Form1SizeSteps = Form1SizeSteps;
    s.Form2SizeSteps = Form2SizeSteps;
    s.Form6SizeSteps = Form6SizeSteps;
    s.Form9SizeSteps = Form9SizeSteps;
    s.Form14SizeSteps = Form14SizeSteps;
    s.Form21SizeSteps = Form21SizeSteps;
    s.Form19SizeSteps = Form19SizeSteps;
    s.Form23SizeSteps = Form23SizeSteps;
    s.SpareSizeSteps = SpareSizeSteps;
    s.Form30SizeSteps = Form30SizeSteps;
    s.DishDiameter = DishDiameter;
    s.DishEfficiency = DishEfficiency;
    s.RxFrequency = RxFrequency;
    s.LossBeforeLna = LossBeforeLna;
    s.LnaNoiseFigure = LnaNoiseFigure;
    s.LnaGain = LnaGain;
    s.LossAfterLna = LossAfterLna;
    s.ReceiverNoiseFigure = ReceiverNoiseFigure;
    s.TSky = TSky;
    s.TSpillover = TSpillover;
    s.Bandwidth = Bandwidth;
    return s;
}

// "Save settings": rewrites the whole file from the present state and keeps
// every location record the file holds.
void TForm1::Button9Click() {
    LocationTable.clear();
    if (auto bytes = platform::readFileBytes(settingsPath()))
        LocationTable = station::locationLinesOf(station::splitLines(*bytes));
    DataDir = Edit12->text().toStdString();
    int32_t lo = 0;
    FileListBox1->setDirectory(QString::fromStdString(ProgramDir));
    try {
        enterSliderMode();
        ScrollBar1->setPosition(platform::StrToInt(Edit16->text().toStdString()));
        lo = platform::StrToInt(Edit20->text().toStdString());
    } catch (...) {
        FileListBox1->setDirectory(QString::fromStdString(DataDir));
        throw;
    }
    const std::string failure =
        platform::writeFileAtomically(settingsPath(), station::encodeSettings(collectSettings(lo), LocationTable));
    if (!failure.empty())
        platform::dialogs().message(QStringLiteral("ERROR : The settings could not be saved in \"%1\":\n%2")
                                        .arg(QString::fromStdString(settingsPath()), QString::fromStdString(failure)));
    FileListBox1->setDirectory(QString::fromStdString(DataDir));
}

// "Reset to default": after confirmation, deletes the settings file in the
// data folder and in the program folder and ends the program.
void TForm1::Button7Click() {
    if (!platform::dialogs().askYesNo(ConfirmCaption, ConfirmDeleteText, false)) return;
    FileListBox1->setDirectory(QString::fromStdString(DataDir));
    QFile::remove(QString::fromLatin1(station::SettingsFileName));
    FileListBox1->setDirectory(QString::fromStdString(ProgramDir));
    QFile::remove(QString::fromLatin1(station::SettingsFileName));
    platform::endProgram(0);
}
