#pragma once
// The station state that the windows and worker threads share: receiver
// settings, stop and tick flags, the capture buffer, the station location,
// the saved window positions and choices, the scan and receive-chain values.
// The main window holds it (MainWindow derives from it); worker threads get a
// reference. Everything a worker thread touches while another thread does is
// atomic or guarded, so there is no data race by construction.
#include "platform/core/ChangeCount.h"
#include "platform/core/HoldBackAccount.h"
#include "platform/core/RunningCount.h"
#include "platform/core/Semaphore.h"
#include "platform/core/Shared.h"
#include "platform/core/Vector.h"
#include "station/core/PositionHistory.h"
#include "station/sky/SkySources.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace station {

using Flag = std::atomic<uint8_t>; // 0 or 1
using AtomicInt = std::atomic<int32_t>;
using AtomicSingle = std::atomic<float>;
using AtomicDouble = std::atomic<double>;

constexpr int CaptureBufferBytes = 65536;

struct RotatorPreset {
    std::string Name = "NA"; // button caption
    float Azimuth = 0;       // degrees
    float Elevation = 0;     // degrees
    int32_t Enabled = 0;     // 1 = the preset button is usable
};

// The built-in station location used until a location is chosen: the
// Effelsberg radio telescope, 50°31'29.2" N, 6°53'0.4" E, locator JO30KM65.
struct DefaultLocation {
    static constexpr double Latitude = 50.524778;
    static constexpr double Longitude = 6.883444;
    static constexpr double LatitudeDeg = 50, LatitudeMin = 31, LatitudeSec = 29.2;
    static constexpr double LongitudeDeg = 6, LongitudeMin = 53, LongitudeSec = 0.4;
    static constexpr const char* QraLocator = "JO30KM65";
};

// When the samples of the block in the capture buffer were taken: the moment
// its read returned (platform::SteadyMicroseconds) and how long before it the
// first may have been taken: the samples' length at the sample rate, or the
// whole read when it took much longer (blockTimeOfRead). endUs 0: not known.
struct CaptureBlockTime {
    int64_t endUs = 0;
    int64_t spanUs = 0;
};

// One capture block as the capture thread delivered it: when its read
// returned (platform::SteadyMicroseconds), how long after the block before
// it of the same run (the run's first: its read), and how long of that time
// the capture thread waited for a processor (platform/core/ProcessorWait.h;
// -1: not known). A reader tells by them whether blocks came late because
// the receiver delivered none or because a busy computer held that thread
// back, whenever the reader itself looked.
struct CaptureBlockRecord {
    int64_t endUs = 0;
    int64_t sinceUs = 0;
    int64_t processorWaitUs = -1;
};

class CaptureBlockHistory {
public:
    // Blocks come in the order their reads returned.
    void add(const CaptureBlockRecord& record);
    // Of the blocks returned after `afterUs` and at or before `untilUs`, the
    // one that came the longest after the block before it; none when no such
    // block is kept.
    std::optional<CaptureBlockRecord> longestWait(int64_t afterUs, int64_t untilUs) const;
    // The blocks returned after `afterUs` and at or before `untilUs`, the
    // newest first.
    std::vector<CaptureBlockRecord> between(int64_t afterUs, int64_t untilUs) const;

private:
    static constexpr size_t Kept = 512; // 7 s of blocks at 2.4 MS/s
    mutable std::mutex mutex_;
    std::array<CaptureBlockRecord, Kept> ring_{};
    size_t count_ = 0; // blocks added so far
};

struct StationState {
    StationState();
    StationState(const StationState&) = delete;
    StationState& operator=(const StationState&) = delete;

    // Receiver, run times and folders
    std::atomic<uint32_t> SampleRate{0};   // samples/s: 2400000, 1000000 or 300000
    AtomicInt CenterFrequency{0};          // Hz
    AtomicInt TunerGain{0};                // tenths of dB, 0..500
    AtomicInt DeviceIndex{0};              // always 0
    AtomicDouble StartTime{0};             // date-time (days since 30 Dec 1899)
    AtomicDouble CurrentTime{0};           // date-time of the last time-marker tick
    AtomicDouble ElapsedTime{0};           // date-time span
    std::atomic<uint16_t> ElapsedHour{0}, ElapsedMin{0}, ElapsedSec{0};
    platform::Shared<QString> TimeMarkerText; // "hh:mm"
    std::string ProgramDir;                // program folder
    std::string DataDir;                   // data folder

    // The capture buffer: 32768 unsigned I/Q pairs, I first, with the count of
    // bytes of the last read. Guarded by CaptureBufferSemaphore; every
    // consumer copies it into a buffer of its own with
    // copyCaptureBufferIfWritten, a bounded wait: a read that hangs holds it.
    std::array<uint8_t, CaptureBufferBytes> CaptureBuffer{};
    AtomicInt CaptureBytesRead{0};
    // Blocks read since the program started; a reader that sees it unchanged
    // knows the buffer holds no fresh samples.
    std::atomic<uint64_t> CaptureBlockCount{0};
    // Raised by every writer of CaptureBuffer, while it holds the semaphore,
    // after each write (a failed or empty read included): a reader that sees
    // the number it copied last knows the bytes are the same.
    std::atomic<uint64_t> CaptureBufferGeneration{0};
    // Written with the buffer, under its semaphore.
    CaptureBlockTime CaptureBufferTime;
    // The capture thread's recent blocks, each added before it is counted.
    CaptureBlockHistory CaptureBlocks;
    // Who held the receiver's blocks back: the station, the capture thread
    // (watched while it runs, with a pulse of its own), or else the
    // receiver. Every watchdog of the receiver counts its silence here.
    platform::HoldBackAccount HoldBacks;
    platform::CountingSemaphore CaptureBufferSemaphore{1, 1};
    platform::CountingSemaphore HorizonUiSemaphore{1, 1};
    // Copies only when the buffer has been written since `generation` (the
    // number of the caller's last copy); returns the number of the bytes the
    // destination now holds, and their block time in `time` when given.
    // Waits at most timeoutMs for the buffer (0: takes it only when free;
    // CountingSemaphore::Infinite: no limit): a read that hangs holds it.
    // Nullopt when it stayed held; the destination and `time` are then left
    // as they were.
    std::optional<uint64_t> copyCaptureBufferIfWritten(uint8_t* destination, uint64_t generation, int32_t timeoutMs,
                                                       CaptureBlockTime* time = nullptr);
    // Raised after every capture read and by a stop: the measurement thread
    // waits on it when a cycle would find nothing new.
    platform::ChangeCount MeasurementWake;
    // Capture threads from their start until their receiver has closed. A
    // stopped run's read that hangs still holds the receiver: nothing opens
    // it again while one is counted, and its StopCapture stays raised.
    platform::RunningCount CaptureThreadsRunning;
    // Lowers StopCapture unless a capture thread still runs, which must find
    // its stop raised when its read returns.
    void lowerCaptureStop();

    // Stop, hold and entry-mode flags
    Flag HoldReset{0}, MaxHold{0}, MinHold{0}, HoldOn{0}, PlotEnabled{0};
    Flag StopRequest{0}, StopCapture{0}, AbortScan{0}, StopPlot{0}, StopTimeMarker{0}, StopFft{0};
    Flag StopHorizon{0}, StopHorizonSpare{0}, StopFlashRead{0};
    Flag FrequencySliderMode{1};

    // Window and run flags
    Flag SkyExplorerOpen{0}, SkyExplorerUnopened{1}, BandExplorerOpen{0}, NoisePredictionEnabled{0};
    Flag InternetAvailable{0}, HorizonMapping{0}, HorizonForward{0}, NoisePlotRunning{0};
    Flag HorizonWindowOpen{0};

    // Measurement, plot and tone numbers
    AtomicInt MovingAverageLength{0};  // readings: 11, 51, ..., 401
    AtomicInt TimeStampMinutes{0};     // 0 (off), 1, 2, 4 or 10
    AtomicInt PlotSpeedMax{0};         // 300 with time stamps off, else 150
    AtomicInt PlotSpeedPosition{0};
    AtomicInt YMaxIndex{0}, YMinIndex{0};
    AtomicInt MeterScaleIndex{0};
    AtomicInt RtPointIndex{0};
    AtomicInt ChartPointCount{0};
    AtomicInt TimeStampCount{0};
    AtomicInt NewPointTick{0}, NewAverageTick{0}, TimeMarkerTick{0};
    // One plot tick: a new point, a new smoothed point and a time-marker update are due.
    void raiseTickFlags();
    // The frequency (Hz) and tuner gain (tenths of dB) the capture thread
    // tunes the receiver to at its next read. True when the receiver of a
    // running measurement changes with them: its plot's caption no longer
    // names what it receives.
    bool retuneReceiver(int32_t frequencyHz, int32_t gainTenthsDb);
    // dB; from the newest real-time reading until the run's first smoothed
    // one is drawn (ZoomCentreSmoothed 1), then from the smoothed readings.
    AtomicInt ZoomCentre{0};
    Flag ZoomCentreSmoothed{0};
    AtomicInt PlotXMin{0}, PlotXMax{0}, PlotXMaxStart{0};
    AtomicInt PlotY1Min{0}, PlotY1Max{0}, PlotY2Min{0}, PlotY2Max{0};
    AtomicSingle ToneRange{0};     // dB span mapped onto the tone band
    AtomicSingle ToneFrequency{0}; // Hz
    AtomicInt ToneLowHz{0}, ToneHighHz{0}, ToneSteps{0}, ToneHzPerStep{0};

    // Readings of the measurement, numbered from 1. The measurement thread
    // writes them (and grows them past their size) under ReadingsMutex;
    // readers on other threads hold it while they read.
    platform::TVector<double> RT_array{200000};
    platform::TVector<double> MA_array{200000};
    std::mutex ReadingsMutex;
    platform::TVector<double> MA_calculations{2000};

    // Saved window positions (pixels), applied by each window's constructor.
    int32_t PlotWindowTopPx = 0, PlotWindowLeftPx = 0;
    int32_t ScanWindowTopPx = 0, ScanWindowLeftPx = 0;
    int32_t RevisionHistoryWindowTopPx = 0, RevisionHistoryWindowLeftPx = 0;
    int32_t BandExplorerWindowTopPx = 0, BandExplorerWindowLeftPx = 0;
    int32_t MeterWindowTopPx = 0, MeterWindowLeftPx = 0;
    int32_t LocationWindowTopPx = 0, LocationWindowLeftPx = 0;
    int32_t SkyExplorerWindowTopPx = 0, SkyExplorerWindowLeftPx = 0;
    int32_t NoiseHorizonWindowTopPx = 0, NoiseHorizonWindowLeftPx = 0;
    int32_t ReceiveChainWindowTopPx = 0, ReceiveChainWindowLeftPx = 0;
    int32_t NoisePredictionWindowTopPx = 0, NoisePredictionWindowLeftPx = 0;

    // Size levels: 75/100 steps smaller than designed (negative: larger).
    int32_t MainWindowSizeSteps = 0, MeterWindowSizeSteps = 0, PlotWindowSizeSteps = 0, ScanWindowSizeSteps = 0;
    int32_t BandExplorerWindowSizeSteps = 0, LocationWindowSizeSteps = 0, SkyExplorerWindowSizeSteps = 0, NoiseHorizonWindowSizeSteps = 0;
    int32_t SpareSizeSteps = 0, NoisePredictionWindowSizeSteps = 0;

    // 3D scan and noise horizon settings. These and the other values the
    // settings file keeps start at zero here: their values without a file
    // are StationSettings' (SettingsFile.h), set by applyNoFileValues.
    int32_t ScanAzMinIndex = 0, ScanAzMaxIndex = 0, ScanElMinIndex = 0, ScanElMaxIndex = 0;
    AtomicSingle HorizonAzMin{0};
    int32_t HorizonAzMinIndex = 0;
    AtomicSingle HorizonAzMax{0};
    int32_t HorizonAzMaxIndex = 0;
    AtomicSingle HorizonElMin{0};
    int32_t HorizonElMinIndex = 0;
    AtomicSingle HorizonElMax{0};
    int32_t HorizonElMaxIndex = 0;
    AtomicInt HorizonDampingMs{0};
    int32_t HorizonDampingIndex = 0;
    AtomicSingle HorizonStep{0};
    int32_t HorizonAccuracyIndex = 0;
    AtomicSingle HorizonAccuracy{0};
    int32_t ScanAccuracyIndex = 0;
    AtomicSingle ScanAccuracy{0};
    int32_t ScanDampingIndex = 0;
    AtomicInt ScanDampingMs{0};
    int32_t ScanStepIndex = 0;
    AtomicSingle ScanStep{0};

    // On-the-fly reading of the noise horizon
    AtomicInt FlashTargetIndex{0}, FlashCaptureCount{0};
    AtomicSingle FlashTargetAzimuth{0}, RotatorAzimuth{0}, FlashDistance{0};
    // The azimuth reports with their arrival times, so a reading can be
    // placed between the reports before and after its samples.
    PositionHistory AzimuthReports;
    // The horizon link's listener (or a test) publishes one azimuth report,
    // dated by its arrival (0: now).
    void publishRotatorAzimuth(float azimuthDeg, int64_t arrivedUs = 0);
    // Written by the on-the-fly reader: a reading has begun and is not yet
    // stored or dropped (its reason logged). The horizon worker waits for it
    // at a row's end before it judges the row.
    std::atomic<bool> FlashReadingUnderWay{false};
    // Written by the on-the-fly reader: readings begun so far (each try of
    // a grid azimuth counts), so the worker knows a reading was tried while
    // it looked away.
    std::atomic<int> FlashReadingsBegun{0};
    // Written by the on-the-fly reader: the cause of the miss the running
    // map lacks a reading for, where the reader stands (a
    // station::flash::MissCause; 0: none, or made good). The worker's
    // sampling check names it.
    std::atomic<int> FlashMissCause{0};

    // Station location and sky
    std::string LocationName;
    double Latitude = 0, Longitude = 0; // decimal degrees, north and east positive
    double LatitudeDeg = 0, LatitudeMin = 0, LatitudeSec = 0;
    std::string LatitudeHemisphere;
    double LongitudeDeg = 0, LongitudeMin = 0, LongitudeSec = 0;
    std::string LongitudeHemisphere;
    std::string QraLocator;
    QString SunRaText, MoonRaText;
    float SunDec = 0, MoonDec = 0;
    float MoonDistance = 0; // km
    float MoonAge = 0;      // days since new Moon
    std::array<SkySource, 8> SkySources{};

    std::array<RotatorPreset, 3> RotatorPresets{};

    // Receive-chain inputs (kept in the settings file)
    double DishDiameter = 0, DishEfficiency = 0, RxFrequency = 0, LossBeforeLna = 0;
    double LnaNoiseFigure = 0, LnaGain = 0, LossAfterLna = 0, ReceiverNoiseFigure = 0;
    double TSky = 0, TSpillover = 0, Bandwidth = 0;

    // Receive-chain constants and results
    double PiValue = 0;   // 3.14, the calculator's pi
    double Boltzmann = 0; // J/K
    float TExtra = 0;     // K; nothing writes it
    float WaveLength = 0, LnaGainFactor = 0, LossBeforeGain = 0, LossBeforeFactor = 0, LossAfterGain = 0;
    float LossAfterFactor = 0, ReceiverNoiseFactor = 0, LnaNoiseFactor = 0, SystemNoiseFactor = 0;
    float SystemNoiseTemp = 0, SystemNoiseFigure = 0, GOverT = 0, DishRadius = 0, DishArea = 0;
    float EffectiveAperture = 0, Hpbw = 0, AntennaGain = 0, NoiseFloor = 0;

    // Globals of the main window's unit
    AtomicInt TuningFrequencyHz{0};  // last tuning frequency set by slider or typed entry
    int32_t LoFrequencyMhz = 0;      // LO converter MHz read from the settings
    int32_t SystemFrequencyMhz = 0;  // LO MHz + TuningFrequencyHz / 1000000
    int32_t SunTickCount = 0, MoonTickCount = 0;
    uint8_t FirstPlot = 0;
    QString SelectedFileName;
    // Lines of the settings file's locations section, in file order, kept
    // whole so that "Save settings" writes every record back.
    std::vector<std::string> LocationTable;
};

} // namespace station

namespace station {

// The values the main window's constructor gives the state before the
// settings are read: flags, timers' companions, constants, the source table,
// the presets "NA", the built-in location "Default".
void setConstructionDefaults(StationState& state);

} // namespace station
