#pragma once
// The band explorer's FFT worker: it copies the capture buffer again and
// again, transforms it, and hands every tenth frame on, by value, as smoothed
// levels in dB. The window draws what it gets on the UI thread.
#include "SpectrumKernels.h"
#include "platform/core/Fftw.h"
#include "platform/core/UiCaller.h"
#include "platform/core/WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace station {

struct StationState;

// What one run of the worker uses, copied when START starts it: the FFT-length,
// taps and cutoff choices are locked while it runs, and the sample rate too.
struct SpectrumSettings {
    int32_t FftLength = 32768;   // 256..65536, a power of two
    int32_t FilterTaps = 50;
    double FilterCutoff = 0.01;  // kHz, against the sample rate in kHz
    uint32_t SampleRate = 2400000;
};

// One displayed frame: level[k] in dB for bins 0..FftLength-1, bin 0 = 0 dB
// (it is never converted).
struct SpectrumFrame {
    std::vector<float> Level;
};

// The per-pass work of one run, with its plan and buffers.
class SpectrumPipeline {
public:
    explicit SpectrumPipeline(const SpectrumSettings& settings); // throws std::bad_alloc
    int32_t FrameLength() const { return settings_.FftLength; }

    // Packs the first FrameLength bytes of a capture copy, transforms them and
    // swaps the halves.
    void Transform(const uint8_t* block);
    const std::complex<double>* ShiftedSpectrum() const { return shifted_.data(); }

    // The smoothed levels of the last transform.
    void MakeFrame(SpectrumFrame& frame);

private:
    SpectrumSettings settings_;
    platform::ComplexFft fft_;
    std::vector<std::complex<double>> shifted_;
    std::vector<double> power_, smoothed_;
};

// How long the worker goes without a new capture block (a read that hangs, or
// reads that return nothing) before it reports that no samples arrive; time
// in which the station or its capture thread was held back does not count
// (ReceiverWait).
constexpr int NoSamplesMs = 3000;

// The worker thread. Start() runs the loop until it finds StopFft raised after
// a pass; the sink is called on the worker thread with passes 11, 21, 31, ...
// and the loop goes on when it returns (a sink that waits for the UI thread
// must give up once StopFft is raised: see SynchronousFrameSink). A copy of
// the capture buffer waits a bounded time: a pass that finds the buffer
// still held by a read transforms nothing and looks at the stop again. The
// owner raises StopFft and then joins it with WaitFor() or Wait(); the
// destructor raises StopFft itself when the run still goes on.
class Thread_FFT {
public:
    using FrameSink = std::function<void(SpectrumFrame)>;
    // Called once per run, on the worker thread, when the receiver has been
    // silent for noSamplesMs since the start or the last block.
    using NoSamplesSink = std::function<void()>;

    Thread_FFT(StationState& state, const SpectrumSettings& settings, FrameSink sink, NoSamplesSink noSamples = {},
               int noSamplesMs = NoSamplesMs);
    ~Thread_FFT();
    Thread_FFT(const Thread_FFT&) = delete;
    Thread_FFT& operator=(const Thread_FFT&) = delete;

    void Start();
    void Wait() { thread_.Join(); }
    bool WaitFor(int timeoutMs) { return thread_.WaitFor(timeoutMs); }
    bool Finished() const { return thread_.Finished(); }
    int64_t Passes() const { return passes_.load(); }

private:
    void Execute();

    StationState& state_;
    SpectrumSettings settings_;
    FrameSink sink_;
    NoSamplesSink noSamples_;
    int noSamplesMs_;
    std::atomic<int64_t> passes_{0};
    platform::WorkerThread thread_; // last: joined before the rest goes
};

// The sink of a window: each frame is drawn on the UI thread by the waiting
// call of `ui`, whose stop must include StopFft, so the UI thread can raise
// the flag and then wait for the worker's end without a deadlock. A frame
// given up on is never drawn.
Thread_FFT::FrameSink SynchronousFrameSink(platform::UiCaller ui, std::function<void(SpectrumFrame&)> draw);

} // namespace station
