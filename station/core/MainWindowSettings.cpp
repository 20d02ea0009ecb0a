// The settings file: reading at start-up, "Save settings", "Reset to default".
#include "MainWindow.h"

#include "platform/core/ExitRequest.h"
#include "platform/core/FileIO.h"
#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "station/core/MainChoices.h"
#include "station/core/RevisionHistoryWindow.h"
#include "station/core/SettingsFile.h"
#include "station/core/SettingsState.h"
#include "station/mapping/NoiseHorizonWindow.h"
#include "station/mapping/ScanWindow.h"
#include "station/measurement/BandExplorerWindow.h"
#include "station/measurement/MeterWindow.h"
#include "station/measurement/PlotWindow.h"
#include "station/sky/LocationWindow.h"
#include "station/sky/NoisePredictionWindow.h"
#include "station/sky/ReceiveChainWindow.h"
#include "station/sky/SkyExplorerWindow.h"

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

std::string MainWindow::settingsPath() const { return ProgramDir + "/" + station::SettingsFileName; }

void MainWindow::LoadSettings() {
    // Header check: a file that is there but does not start with the header
    // never lets start-up go on.
    const std::optional<std::string> bytes = platform::readFileBytes(settingsPath());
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
    measurementTimer->setInterval(0);
    spareTrackerTimer->setInterval(0);
    enterSliderMode();

    if (!bytes) {
        // No file: the defaults, with the program folder as data folder.
        const station::StationSettings defaults;
        gainSlider->setPosition(defaults.GainPosition);
        frequencySlider->setPosition(defaults.FrequencyPosition);
        station::applyNoFileValues(*this);
        sampleRateCombo->setItemIndex(defaults.SampleRateIndex);
        movingAverageCombo->setItemIndex(defaults.MovingAverageIndex);
        timeStampCombo->setItemIndex(defaults.TimeStampIndex);
        bindDataFolder(ProgramDir);
        return;
    }

    station::StationSettings s = station::parseSettings(lines);
    station::normaliseSettings(s);
    applySettings(s);
}

void MainWindow::applySettings(const station::StationSettings& s) {
    station::applySettingsToState(s, *this);
    ShowStationLocation();

    // The sliders' handlers fill the gain and frequency displays; they run
    // also when the saved position equals the designed one. The frequency
    // slider's position replaces the saved centre frequency, as in the file.
    moveSliderAndApply(gainSlider, s.GainPosition);
    moveSliderAndApply(frequencySlider, s.FrequencyPosition);
    sampleRateCombo->setItemIndex(s.SampleRateIndex);
    movingAverageCombo->setItemIndex(s.MovingAverageIndex);
    timeStampCombo->setItemIndex(s.TimeStampIndex);
    PlotSpeedMax = station::PlotSpeedMaxFor(timeStampCombo->ItemIndex());
    if (const auto stamp = platform::choiceValue(station::TimeStampChoices(), timeStampCombo->ItemIndex()))
        if (stamp->minutes != 0) TimeStampMinutes = stamp->minutes;

    move(s.MainLeft, s.MainTop);

    // Values that need the whole pass.
    loConverterFrequencyMhzEdit->setText(QString::number(LoFrequencyMhz));
    loConverterFrequencyMhzEdit->repaint();
    showSystemFrequency(LoFrequencyMhz);
    bindDataFolder(s.DataDir);
}

void MainWindow::moveSliderAndApply(platform::TScrollBar* bar, int position) {
    const int before = bar->Position();
    bar->setPosition(position);
    if (bar->Position() == before && bar->OnChange) bar->OnChange();
}

// The data folder becomes the folder of the lists and the current folder. A
// saved folder that is gone is reported and the program folder used instead.
void MainWindow::bindDataFolder(const std::string& folder) {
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
    dataFolderEdit->setText(dir);
    folderList->setFileList(fileList);
    fileList->setDirectory(dir);
    fileList->setFileEdit(selectedFileNameEdit);
    SelectedFileName = selectedFileNameEdit->text();
}

station::StationSettings MainWindow::collectSettings(int32_t loFrequencyMhz) const {
    station::StationSettings s = station::settingsFromState(*this);
    s.GainPosition = gainSlider->Position();
    s.FrequencyPosition = frequencySlider->Position();
    s.SampleRateIndex = sampleRateCombo->ItemIndex();
    s.MovingAverageIndex = movingAverageCombo->ItemIndex();
    s.TimeStampIndex = timeStampCombo->ItemIndex();
    s.MainTop = Top();
    s.MainLeft = Left();
    positionOf(plotWindow, PlotWindowTopPx, PlotWindowLeftPx, s.PlotWindowTopPx, s.PlotWindowLeftPx);
    positionOf(scanWindow, ScanWindowTopPx, ScanWindowLeftPx, s.ScanWindowTopPx, s.ScanWindowLeftPx);
    positionOf(revisionHistoryWindow, RevisionHistoryWindowTopPx, RevisionHistoryWindowLeftPx, s.RevisionHistoryWindowTopPx, s.RevisionHistoryWindowLeftPx);
    positionOf(bandExplorerWindow, BandExplorerWindowTopPx, BandExplorerWindowLeftPx, s.BandExplorerWindowTopPx, s.BandExplorerWindowLeftPx);
    positionOf(meterWindow, MeterWindowTopPx, MeterWindowLeftPx, s.MeterWindowTopPx, s.MeterWindowLeftPx);
    positionOf(locationWindow, LocationWindowTopPx, LocationWindowLeftPx, s.LocationWindowTopPx, s.LocationWindowLeftPx);
    positionOf(skyExplorerWindow, SkyExplorerWindowTopPx, SkyExplorerWindowLeftPx, s.SkyExplorerWindowTopPx, s.SkyExplorerWindowLeftPx);
    positionOf(noiseHorizonWindow, NoiseHorizonWindowTopPx, NoiseHorizonWindowLeftPx, s.NoiseHorizonWindowTopPx, s.NoiseHorizonWindowLeftPx);
    positionOf(receiveChainWindow, ReceiveChainWindowTopPx, ReceiveChainWindowLeftPx, s.ReceiveChainWindowTopPx, s.ReceiveChainWindowLeftPx);
    positionOf(noisePredictionWindow, NoisePredictionWindowTopPx, NoisePredictionWindowLeftPx, s.NoisePredictionWindowTopPx, s.NoisePredictionWindowLeftPx);
    s.LoFrequencyMhz = loFrequencyMhz;
    return s;
}

// "Save settings": rewrites the whole file from the present state and keeps
// every location record the file holds.
void MainWindow::onSaveSettingsClicked() {
    // A typed frequency or LO converter text that is no integer refuses the
    // save before anything changes: the entry mode, the slider and the
    // receiver stay as they are, as under a hold.
    (void)platform::StrToInt(typedFrequencyMhzEdit->text().toStdString());
    const int32_t lo = platform::StrToInt(loConverterFrequencyMhzEdit->text().toStdString());
    LocationTable.clear();
    if (auto bytes = platform::readFileBytes(settingsPath()))
        LocationTable = station::locationLinesOf(station::splitLines(*bytes));
    DataDir = dataFolderEdit->text().toStdString();
    fileList->setDirectory(QString::fromStdString(ProgramDir));
    try {
        returnToSliderEntry();
    } catch (...) {
        fileList->setDirectory(QString::fromStdString(DataDir));
        throw;
    }
    station::StationSettings settings = collectSettings(lo);
    // During a hold the file names the frequency the slider takes when the
    // hold ends, as a save after it would.
    if (const std::optional<int> mhz = SliderEntryAfterHoldMhz()) {
        settings.FrequencyPosition = *mhz;
        settings.CenterFrequency = *mhz * 1000000;
    }
    const std::string failure =
        platform::writeFileAtomically(settingsPath(), station::encodeSettings(settings, LocationTable));
    if (!failure.empty())
        platform::dialogs().message(QStringLiteral("ERROR : The settings could not be saved in \"%1\":\n%2")
                                        .arg(QString::fromStdString(settingsPath()), QString::fromStdString(failure)));
    fileList->setDirectory(QString::fromStdString(DataDir));
}

// "Reset to default": after confirmation, deletes the settings file in the
// data folder and in the program folder and ends the program.
void MainWindow::onResetToDefaultClicked() {
    if (!platform::dialogs().askYesNo(ConfirmCaption, ConfirmDeleteText, false)) return;
    fileList->setDirectory(QString::fromStdString(DataDir));
    QFile::remove(QString::fromLatin1(station::SettingsFileName));
    fileList->setDirectory(QString::fromStdString(ProgramDir));
    QFile::remove(QString::fromStdString(settingsPath()));
    platform::endProgram(0);
}
