// The settings file: reading at start-up, "Save settings", "Reset to default".
#include "Unit1.h"

#include "platform/core/ExitRequest.h"
#include "platform/core/FileIO.h"
#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "station/core/MainChoices.h"
#include "station/core/SettingsFile.h"
#include "station/core/SettingsState.h"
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
    Timer1->setInterval(0);
    Timer14->setInterval(0);
    enterSliderMode();

    if (!bytes) {
        // No file: the defaults, with the program folder as data folder.
        const station::StationSettings defaults;
        ScrollBar2->setPosition(defaults.GainPosition);
        ScrollBar1->setPosition(defaults.FrequencyPosition);
        station::applyNoFileValues(*this);
        ComboBox1->setItemIndex(defaults.SampleRateIndex);
        ComboBox3->setItemIndex(defaults.MovingAverageIndex);
        ComboBox4->setItemIndex(defaults.TimeStampIndex);
        bindDataFolder(ProgramDir);
        return;
    }

    station::StationSettings s = station::parseSettings(lines);
    station::normaliseSettings(s);
    applySettings(s);
}

void TForm1::applySettings(const station::StationSettings& s) {
    station::applySettingsToState(s, *this);
    ShowStationLocation();

    // The sliders' handlers fill the gain and frequency displays; they run
    // also when the saved position equals the designed one. The frequency
    // slider's position replaces the saved centre frequency, as in the file.
    moveSliderAndApply(ScrollBar2, s.GainPosition);
    moveSliderAndApply(ScrollBar1, s.FrequencyPosition);
    ComboBox1->setItemIndex(s.SampleRateIndex);
    ComboBox3->setItemIndex(s.MovingAverageIndex);
    ComboBox4->setItemIndex(s.TimeStampIndex);
    PlotSpeedMax = station::PlotSpeedMaxFor(ComboBox4->ItemIndex());
    if (const auto stamp = platform::choiceValue(station::TimeStampChoices(), ComboBox4->ItemIndex()))
        if (stamp->minutes != 0) TimeStampMinutes = stamp->minutes;

    move(s.MainLeft, s.MainTop);

    // Values that need the whole pass.
    Edit20->setText(QString::number(LoFrequencyMhz));
    Edit20->repaint();
    showSystemFrequency(LoFrequencyMhz);
    bindDataFolder(s.DataDir);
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
    station::StationSettings s = station::settingsFromState(*this);
    s.GainPosition = ScrollBar2->Position();
    s.FrequencyPosition = ScrollBar1->Position();
    s.SampleRateIndex = ComboBox1->ItemIndex();
    s.MovingAverageIndex = ComboBox3->ItemIndex();
    s.TimeStampIndex = ComboBox4->ItemIndex();
    s.MainTop = Top();
    s.MainLeft = Left();
    positionOf(Form6, Form6Top, Form6Left, s.Form6Top, s.Form6Left);
    positionOf(Form9, Form9Top, Form9Left, s.Form9Top, s.Form9Left);
    positionOf(Form13, Form13Top, Form13Left, s.Form13Top, s.Form13Left);
    positionOf(Form14, Form14Top, Form14Left, s.Form14Top, s.Form14Left);
    positionOf(Form2, Form2Top, Form2Left, s.Form2Top, s.Form2Left);
    positionOf(Form21, Form21Top, Form21Left, s.Form21Top, s.Form21Left);
    positionOf(Form19, Form19Top, Form19Left, s.Form19Top, s.Form19Left);
    positionOf(Form23, Form23Top, Form23Left, s.Form23Top, s.Form23Left);
    positionOf(Form28, Form28Top, Form28Left, s.Form28Top, s.Form28Left);
    positionOf(Form30, Form30Top, Form30Left, s.Form30Top, s.Form30Left);
    s.LoFrequencyMhz = loFrequencyMhz;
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
    QFile::remove(QString::fromStdString(settingsPath()));
    platform::endProgram(0);
}
