#pragma once
// The 3D scan window: settings of the scan, GO / STOP / abort, the noise map of
// 25 cells, the rotator's current and next position, the results, "Save
// readings" and the outside 3D viewer. The scan itself runs in
// station::scan (ScanRun, the TRotorRotate worker); this window shows it.
#include "platform/core/UiCaller.h"
#include "platform/core/UiMailbox.h"
#include "platform/core/WorkerThread.h"
#include "platform/gui/Form.h"
#include "station/mapping/RotorRotate.h"
#include "station/sky/RotatorLink.h"

#include <QDateTime>

#include <array>
#include <atomic>
#include <memory>

class QPushButton;
class QRadioButton;
class QProgressBar;

namespace platform {
class TEdit;
class TLabel;
class TComboBox;
class TOnOffBut;
} // namespace platform

class TForm9 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm9(QWidget* owner);
    ~TForm9() override;

    // The latest real-time noise reading in dB: the measurement writes it at
    // every plotted point, the scan worker reads it.
    std::atomic<float> CurrentNoiseReading{0};

    platform::UiMailbox RotatorMailbox; // the link's answers; outlives Rotator
    std::unique_ptr<station::RotatorLink> Rotator;
    // The rotator's answers, stored by the listener thread itself so that GO,
    // which busy-waits on the UI thread, and the worker see them at once.
    station::scan::ScanReadBacks ReadBacks;

    // Settings
    platform::TEdit* Edit1; // "Enter object name"
    platform::TComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5;
    platform::TComboBox *ComboBox6, *ComboBox7, *ComboBox8, *ComboBox9;
    // Buttons
    QPushButton* Button9;  // "GO"
    QPushButton* Button5;  // "Save readings"
    QPushButton* Button6;  // "3D Plot"
    QPushButton* SpeedButton1; // abort
    QPushButton* Button7;  // "Close"
    QPushButton *Button13, *Button14; // "+", "-"
    QPushButton* Button12; // "PstRotator Settings"
    // Results
    platform::TEdit *Edit46, *Edit47, *Edit48, *Edit3, *Edit4, *Edit6, *Edit7, *Edit10, *Edit11;
    // Noise map: cells by grid row (elevation +2 first) and column (azimuth -2 first)
    std::array<platform::TEdit*, 25> Cells{};
    std::array<platform::TLabel*, 5> AzimuthLabels{};   // Label12, 13, 14, 6, 15
    std::array<platform::TLabel*, 5> ElevationLabels{}; // Label16 to Label20
    platform::TLabel* Label23; // "Azimuth" / "Azimuth ( corrected )"
    // Rotator
    platform::TEdit* Edit8;   // current azimuth
    platform::TEdit* Edit9;   // current elevation
    platform::TEdit* Edit44;  // next azimuth
    platform::TEdit* Edit45;  // next elevation
    QProgressBar* ProgressBar1;
    platform::TOnOffBut *OnOffBut1, *OnOffBut2, *OnOffBut3;
    platform::TLabel* Label29; // position
    platform::TLabel* Label7;  // status
    // Reached by code only
    QRadioButton* RadioButton1; // " Execute routine noise dump"
    QRadioButton* RadioButton2; // " DO NOT execute routine noise dump"
    QPushButton* Button1;       // "Manual"
    QPushButton* Button2;       // "Track"
    QPushButton* Button3;       // "Azimuth ?"
    QPushButton* Button4;       // "Elavation ?"
    QPushButton* Button8;       // "Initialize"
    QPushButton* Button10;      // "STOP"
    QPushButton* Button11;      // "Update rotors  position"
    platform::TEdit* Edit42;    // poll count

    // Scan state
    int ScanPointsDone = 0;
    int ScanEndAction = 2;
    uint8_t AzimuthCorrectionOn = 0;
    QDateTime ScanStartTime, ScanEndTime;
    std::string ScanStartStamp, ScanEndStamp;
    std::string ScanFileLabel, ScanFileName;
    station::scan::ScanSettings LastSettings;
    station::scan::ScanResult LastResult;

    // Opened from the plot window: the rotator asked where it stands (the
    // read-backs preset to 180/45 until it answers), the status "Idle", the
    // routine noise dump chosen.
    void OpenIdle();
    // True while a scan worker runs.
    bool Scanning() const;

    void Button1Click();  // "Manual"
    void Button2Click();  // "Track"
    void Button3Click();  // "Azimuth ?"
    void Button4Click();  // "Elavation ?"
    void Button5Click();  // "Save readings"
    void Button6Click();  // "3D Plot"
    void Button7Click();  // "Close"
    void Button8Click();  // "Initialize"
    void Button9Click();  // "GO"
    void Button10Click(); // "STOP"
    void Button11Click(); // "Update rotors  position"
    void Button12Click(); // "PstRotator Settings"
    void Button13Click(); // "+"
    void Button14Click(); // "-"
    void SpeedButton1Click(); // abort
    void RadioButton1Click();
    void RadioButton2Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void ComboBox6Change();
    void ComboBox7Change();
    void ComboBox8Change();
    void ComboBox9Change();

protected:
    void FormClose() override;

private:
    void buildControls();
    void connectHandlers();
    void returnToIdle();
    void stopOrAbort(bool abort);
    void enableLists(bool all, bool on);
    void showPointNumbers();
    void clearCells();
    platform::TEdit* cellOf(int spiralIndex) const;
    void settle(bool elevation);
    void showResults(const station::scan::ScanResult& result);
    void onAnswer(const station::rotator::Answer& answer);
    station::scan::ScanView view();
    void endPreviousWorker();

    platform::UiCaller answers_; // read-back displays, not waited for
    std::unique_ptr<station::scan::TRotorRotate> worker_;
    platform::WorkerPark park_;
};

extern TForm9* Form9;
