#pragma once
// The noise horizon window: the settings of a map (limits, step, mode,
// damping, accuracy, label), the rotator on two dials, MAP / stop / "Save
// readings", the logger and the viewer. The map it owns is one value
// (station::horizon::HorizonMap); the run itself is the horizon worker's.
#include "platform/core/UiCaller.h"
#include "platform/core/UiMailbox.h"
#include "platform/core/WorkerThread.h"
#include "platform/gui/Form.h"
#include "station/mapping/FlashRead.h"
#include "station/mapping/HorizonMap.h"
#include "station/mapping/HorizonRotate.h"
#include "station/mapping/RotorRotate.h"
#include "station/sky/RotatorLink.h"

#include <QDateTime>

#include <array>
#include <atomic>
#include <memory>

class QListWidget;
class QPushButton;
class QProgressBar;
class QRadioButton;

namespace platform {
class TComboBox;
class TEdit;
class TLabel;
class TMeter;
} // namespace platform

namespace station {
class MyCaptureThread;
}

class TForm23 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm23(QWidget* owner);
    ~TForm23() override;

    platform::UiMailbox RotatorMailbox; // the link's answers and the worker's calls; outlives both
    std::unique_ptr<station::RotatorLink> Rotator;
    // The rotator's answers, stored by the listener thread itself so that the
    // worker reads fresh positions without waiting for the window.
    station::scan::ScanReadBacks ReadBacks;

    // Dials
    platform::TMeter* Meter1; // "AZIMUTH"
    platform::TMeter* Meter2; // "ELEVATION"
    platform::TEdit* Edit1;   // azimuth read back
    platform::TEdit* Edit4;   // target azimuth
    platform::TEdit* Edit2;   // elevation read back
    platform::TEdit* Edit5;   // target elevation
    // Buttons
    QPushButton* Button9;      // "MAP"
    QPushButton* SpeedButton1; // the stop button
    QPushButton* Button8;      // "Save readings"
    QPushButton* Button5;      // "3D Plot"
    QPushButton* Button10;     // "Pstrotator settings"
    QPushButton* Button1;      // "+"
    QPushButton* Button2;      // "-"
    QPushButton* Button6;      // "Close"
    QPushButton* Button14;     // "Activate Clicker"
    QPushButton* Button15;     // "Show full logger" / "Hide full logger"
    // Settings
    platform::TEdit* Edit13; // "Location": the map's label
    platform::TComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4; // limits
    platform::TComboBox* ComboBox5; // damping
    platform::TComboBox* ComboBox6; // accuracy
    platform::TComboBox* ComboBox8; // scan mode
    QRadioButton* RadioButton1; // step "1"
    QRadioButton* RadioButton2; // "2"
    QRadioButton* RadioButton3; // "3"
    QRadioButton* RadioButton4; // "4"
    QRadioButton* RadioButton5; // "5"
    QRadioButton* RadioButton6; // "10"
    // Status and results
    platform::TLabel* Label17; // "PstRotator not active : MAPPING DISABLED "
    platform::TLabel* Label18; // "PstRotator active : MAPPING ENABLED "
    platform::TEdit* Edit7;    // phase in progress
    platform::TEdit* Edit3;    // noise level
    QProgressBar* ProgressBar1;
    platform::TEdit* Edit14; // number of samples
    platform::TEdit* Edit15; // current sample
    platform::TEdit* Edit8;  // scan start time
    platform::TEdit* Edit9;  // scan end time
    platform::TEdit* Edit10; // elapsed time
    platform::TEdit* Edit18; // logger (one line)
    // Reached by code only (outside the visible area)
    QPushButton* Button3;  // "AZ ?"
    QPushButton* Button13; // "EL ?"
    QPushButton* Button4;  // "Initialize scales"
    QPushButton* Button7;  // "Check 3"
    QPushButton* Button11; // "Check 4"
    QPushButton* Button12; // "Check 359"
    platform::TEdit *Edit16, *Edit22, *Edit17, *Edit6; // last datagram, its length, kind, value
    platform::TEdit *Edit12, *Edit11;                   // sampling check
    // The on-the-fly reader's target: current position, comparison,
    // reference table value, index, misalignment.
    platform::TEdit *Edit29, *Edit28, *Edit24, *Edit20, *Edit26;
    QListWidget *ListBox1, *ListBox2, *ListBox3, *ListBox4; // azimuth positions, elevation rows

    // Window state
    int32_t NumberOfSamples = 0; // of the grid the lists set
    uint8_t OnTheFlyMode = 0;
    // The map that runs or ran last: its settings as MAP took them, where it
    // stands, its readings. Empty before the first MAP.
    station::horizon::HorizonMap Map;
    QDateTime HorizonStartTime, HorizonEndTime;
    std::string HorizonStartStamp, HorizonEndStamp;
    std::string HorizonFileLabel, HorizonFileName;
    // Readings in Map, for the worker's completion and sampling checks.
    std::atomic<int> ReadingsTaken{0};
    // Run-clock milliseconds per real one for the worker; tests shorten a map.
    double WorkerTimeScale = 1;

    // For the main window's launcher: the state line and "MAP"/"Save
    // readings" as PstRotator's presence allows; the progress emptied; the
    // step's button checked (a step off the list checks none); the phase line.
    void ShowRotatorPresence(bool active);
    void ResetProgress();
    void ShowStep(float stepDeg);
    void ShowPhase(const QString& text);
    // True while a horizon worker runs.
    bool Mapping() const;

    void Button9Click();      // "MAP"
    void SpeedButton1Click(); // stop
    void Button8Click();      // "Save readings"
    void Button5Click();      // "3D Plot"
    void Button10Click();     // "Pstrotator settings"
    void Button14Click();     // "Activate Clicker"
    void Button15Click();     // "Show full logger"
    void Button6Click();      // "Close"
    void Button1Click();      // "+"
    void Button2Click();      // "-"
    void Button3Click();      // azimuth query
    void Button13Click();     // elevation query
    void Button4Click();      // "Initialize scales"
    void Button7Click();      // "Check 3"
    void Button11Click();     // "Check 4"
    void Button12Click();     // "Check 359"
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void ComboBox6Change();
    void ComboBox8Change();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void Edit1Change();
    void Edit2Change();
    // The on-the-fly reader's reading (UI thread): counted, stored in the
    // map's table while the grid has room, shown.
    void StoreFlashReading(const station::flash::FlashReading& reading);
    void ShowFlashTarget(const station::flash::FlashTarget& target);

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void buildControls();
    void connectHandlers();
    void setStep(float stepDeg);
    void countSamples();
    void limitChange(int which);
    void enableSettings(bool on);
    void runChecks();
    void onAnswer(const station::rotator::Answer& answer);
    void showReading(int k, const station::horizon::GridPoint& point, const station::horizon::NoiseLevel& level);
    void mapFinished(const station::horizon::HorizonOutcome& outcome);
    station::horizon::HorizonView view();
    void raiseStops();
    void endRunThreads();
    void startCapture();
    void startReader();

    std::array<QRadioButton*, 6> steps_{};
    bool stopPressed_ = false; // the stop button ran since MAP
    std::unique_ptr<station::horizon::HorizonRotate> worker_;
    std::unique_ptr<station::TFlashRead> reader_;
    std::unique_ptr<station::MyCaptureThread> capture_;
    uint64_t lastFlashBlocks_ = 0;
    platform::WorkerPark park_;
};

extern TForm23* Form23;
