#pragma once
// The station's main window. It holds the shared station state (it derives
// from StationState, so every window and thread reaches a field as
// Form1->SampleRate), carries the receiver settings, the data folder lists
// and the launcher buttons, and owns the tick, clock and tracker timers.
#include "platform/core/Timer.h"
#include "platform/core/WorkerThread.h"
#include "platform/gui/Form.h"
#include "station/core/StationState.h"

#include <memory>
#include <string>

#include <QString>

class QPushButton;
class QFrame;

namespace station {
struct StationSettings;
}
namespace station::sky {
struct Site;
}

namespace platform {
class TLabel;
class TEdit;
class TComboBox;
class TScrollBar;
class TDirectoryListBox;
class TFileListBox;
class UiMailbox;
class UiCaller;
class ReceiverDriver;
class BackgroundProbe;
} // namespace platform
namespace station {
struct LoadedMeasurement;
struct MeasurementSettings;
struct ReceiverListing;
struct TuningSnapshot;
struct CaptureFailure;
struct HoldValues;
class MyCaptureThread;
class MyPlotThread;
} // namespace station

class TForm1 : public platform::TForm, public station::StationState {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    // Height of the row of "Load file" and "Delete file" under the file list;
    // everything below it moves down by this much.
    static constexpr int FileRowHeight = 30;

    // --- top lines: Internet message, location, clock
    platform::TLabel* Label49;
    platform::TLabel* Label25; // "Location"
    platform::TLabel* Label26; // location name
    platform::TLabel* Label27; // "Latitude"
    platform::TLabel* Label28;
    platform::TLabel* Label29; // "Longitude"
    platform::TLabel* Label30;
    platform::TLabel* Label31; // "UTC time"
    platform::TLabel* Label32;
    platform::TLabel* Label33; // "Local time"
    platform::TLabel* Label34;
    platform::TLabel* Label35; // time-zone line

    // --- receiver settings frame
    QFrame* Bevel1;
    platform::TComboBox* ComboBox1; // sample rate
    platform::TComboBox* ComboBox3; // moving average
    platform::TComboBox* ComboBox4; // time stamp
    platform::TScrollBar* ScrollBar2; // gain, half dB
    platform::TEdit* Edit11;          // gain display, dB
    QFrame* Panel1;                   // slider-mode lamp
    platform::TScrollBar* ScrollBar1; // frequency, MHz
    QFrame* Panel2;                   // typed-mode lamp
    platform::TEdit* Edit16;          // typed frequency, MHz
    platform::TEdit* Edit20;          // LO converter frequency, MHz
    platform::TEdit* Edit21;          // system receiving frequency, MHz

    // --- receiver identity frame
    QFrame* Bevel2;
    QPushButton* Button4; // "Check RTL- SDR"
    platform::TEdit* Edit1; // device name
    platform::TEdit* Edit2; // manufacturer
    platform::TEdit* Edit3; // product

    // --- data folder frame
    QFrame* Bevel3;
    platform::TDirectoryListBox* DirectoryListBox1;
    platform::TFileListBox* FileListBox1;
    QPushButton* Button6; // "Load file"
    QPushButton* Button8; // "Delete file"
    platform::TEdit* Edit5;  // selected file name (read-only)
    platform::TEdit* Edit12; // chosen folder (not shown)

    // --- buttons frame
    QFrame* Bevel4;
    QPushButton* Button19; // "Enter location"
    QPushButton* Button22; // "Analyze RX chain performancies"
    QPushButton* Button21; // "Noise Horizon"
    QPushButton* Button1;  // "Noise plot  "
    QPushButton* Button13; // "Band explorer"
    QPushButton* Button18; // "Sky explorer"
    QPushButton* Button12; // "3D data analyzer"
    QPushButton* Button16; // "+"
    QPushButton* Button9;  // "Save settings"
    QPushButton* Button11; // "Check for updates"
    QPushButton* Button14; // "Help "
    QPushButton* Button17; // "-"
    QPushButton* Button10; // "Rev. History"
    QPushButton* Button15; // "Reset to default"
    QPushButton* Button2;  // "EXIT"
    QPushButton* Button3;  // "Stop noise plot" (outside the visible area)

    // --- timers
    platform::TTimer* Timer1; // measurement tick flags (a running measurement keeps its own ticks: TickSchedule)
    platform::TTimer* Timer3; // sky clock
    platform::TTimer* Timer4; // Sun tracker
    platform::TTimer* Timer5; // Moon tracker
    platform::TTimer* Timer6; // fixed-source trackers 6..14
    platform::TTimer* Timer7;
    platform::TTimer* Timer8;
    platform::TTimer* Timer9;
    platform::TTimer* Timer10;
    platform::TTimer* Timer11;
    platform::TTimer* Timer12;
    platform::TTimer* Timer13;
    platform::TTimer* Timer14;

    // --- receiver settings controls
    void ComboBox1Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void ScrollBar2Change();
    void ScrollBar2Scroll();
    void ScrollBar1Change();
    void ScrollBar1Scroll();
    void Panel1Click();
    void Panel2Click();
    void Edit16KeyUp();
    void Edit20KeyUp();
    void Button4Click();  // "Check RTL- SDR"
    void Button16Click(); // "+"
    void Button17Click(); // "-"
    void ShowFrequencyEntryMode();

    // --- settings file
    void LoadSettings();
    void Button9Click(); // "Save settings"
    void Button7Click(); // "Reset to default" (Button15)

    // --- launchers and exit
    void Button2Click();  // EXIT
    void Button10Click(); // Rev. History
    void Button12Click(); // 3D data analyzer
    void Button14Click(); // Help
    void Button13Click(); // Band explorer
    void Button18Click(); // Sky explorer
    void Button21Click(); // Noise Horizon
    void Button22Click(); // Analyze RX chain performancies
    void Button11Click(); // Check for updates
    void Button19Click(); // Enter location
    // Name, latitude and longitude of the station in the top lines.
    void ShowStationLocation();

    // --- measurement start and stop
    void Button1Click();
    void Button3Click();
    // Ends the threads of the latest measurement: raises their stop flags
    // when they still run and waits at most timeoutMs. True when none is
    // left; otherwise they are kept and waited for again next time.
    bool EndMeasurementThreads(int timeoutMs);

    // --- measurement files and data folder
    void Button6Click(); // Load file
    void Button8Click(); // Delete file
    void FileListBox1Click();
    void FileListBox1Change();
    void DirectoryListBox1Click();
    void DirectoryListBox1Change();
    // The file part of "Load file": SelectedFileName := the selected-name
    // field, then the chart data and caption of that file in the file list's
    // folder, parsed strictly (nothing is changed when it does not load).
    station::LoadedMeasurement readSelectedMeasurement();

    // --- timers
    void Timer1Timer();
    void Timer3Timer();
    void Timer4Timer();
    void Timer5Timer();
    void Timer6Timer();
    void Timer7Timer();
    void Timer8Timer();
    void Timer9Timer();
    void Timer10Timer();
    void Timer11Timer();
    void Timer12Timer();
    void Timer13Timer();
    void Timer14Timer();
    // One tick of a fixed-source tracker: 0 is Timer6's (Cygnus A) to 7,
    // Timer13's (FRB 20201124A).
    void TrackFixedSource(int tracker);

    // --- tuning moved and put back by the band explorer (Unit1BandExplorer.cpp)
    int32_t FrequencySliderPosition() const; // MHz
    std::string LoConverterText() const;
    // The main-window controls named by the station::MainControl bits usable again.
    void EnableBandExplorerControls(unsigned controls);
    // Moves the frequency slider to `mhz` (clamped to its range) and re-tunes
    // from it, also when it already stands there.
    void TuneFromSlider(int mhz);
    // The LO converter edit from code, with the system frequency following.
    void SetLoConverterText(const QString& text);
    // Entry mode, LO text, slider and frequency as recorded, with the
    // displays that follow them and the entry indicator.
    void RestoreTuning(const station::TuningSnapshot& tuning);

    // --- what other windows ask of the main window
    // The receiver settings a measurement is saved, exported and captioned with.
    station::MeasurementSettings measurementSettings() const;
    // The launchers a closed rotator window gave back: the sky explorer's
    // (the band explorer stays held while a measurement runs), the 3D scan's
    // (with the entry mode shown again) and the noise horizon's.
    void SkyExplorerClosed();
    void ScanWindowClosed();
    void HorizonWindowClosed();
    // The sky explorer chose a target: only the tracker of timer
    // `trackerTimer` (4 = Timer4, the Sun, up to 13) runs, once a second.
    void FollowSkyTarget(int trackerTimer);
    // The 3D scan holds the rotator and the frequency: the launchers that
    // would compete are held.
    void ScanWindowOpened();
    // The plot window closed: LO entry, sky explorer and band explorer free.
    void PlotWindowClosed();
    void EnableLoEntry(bool on);
    // The data folder shown in the file lists and made current; the lists
    // read again after a file was written there.
    void ShowDataFolder();
    void RefreshFileLists();
    // Starts `fileName` from the program folder (made current meanwhile, the
    // data folder current again after); a message names `what` when it
    // cannot be started or is not there.
    void StartOutsideProgram(const QString& fileName, const QString& what);
    // Starts the viewer, Terrazoom, the same way.
    void StartViewer();

protected:
    bool FormCloseQuery() override;

public:
    // The start-up Internet probe has answered.
    bool InternetProbeAnswered() const;
    // The tick interval of the running measurement, ms; 0 once it is stopped
    // or while none runs.
    int32_t PlotTickIntervalMs() const;

private:
    void buildControls();
    // The station position for a tracker tick; an exact 0 is stored back as
    // 1e-7.
    station::sky::Site trackerSite();
    void connectHandlers();
    void probeInternet();
    void showInternetProbe(bool reachable);
    void detectReceiver();
    // Lists the receiver at DeviceIndex and shows its identity; nothing is
    // shown when none is connected (count 0).
    station::ReceiverListing listReceiver(platform::ReceiverDriver& driver);
    std::unique_ptr<platform::BackgroundProbe> internetProbe_;

    // Settings file
    std::string settingsPath() const;
    void applySettings(const station::StationSettings& settings);
    void bindDataFolder(const std::string& folder);
    station::StationSettings collectSettings(int32_t loFrequencyMhz) const;
    // Moves a slider from code and runs its change handler even when the
    // position was already there.
    void moveSliderAndApply(platform::TScrollBar* bar, int position);

    // Receiver settings
    void enterSliderMode();
    void showSystemFrequency(int64_t loFrequencyMhz);
    void markParametersChanged();

    // Measurement: the threads of the latest run (a new start waits for
    // them), the hold values that outlive a run, and the number of the run,
    // so that late reports of an earlier run are recognised.
    // Declared in this order so that every thread is joined before what it
    // uses goes away.
    std::unique_ptr<platform::UiMailbox> mailbox_; // the threads' calls to the UI thread; outlives them
    std::unique_ptr<station::HoldValues> holds_;
    std::unique_ptr<platform::UiCaller> plotCaller_;
    std::unique_ptr<station::MyCaptureThread> captureThread_;
    std::unique_ptr<station::MyPlotThread> plotThread_;
    platform::WorkerPark lateThreads_; // threads of a run that did not end in time
    std::unique_ptr<platform::WorkerThread> updateCheck_;
    int measurementRun_ = 0;
    platform::UiMailbox& uiMailbox();
    void reportCaptureFailure(int run, const station::CaptureFailure& failure);
};

extern TForm1* Form1;
