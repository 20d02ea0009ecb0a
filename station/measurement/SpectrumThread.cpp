#include "SpectrumThread.h"

#include "platform/core/BusyDelay.h"
#include "station/core/StationState.h"
#include "station/measurement/CaptureAverage.h"

#include <memory>
#include <new>
#include <optional>

namespace station {

namespace {

constexpr int CopyWaitMs = 250;

} // namespace

SpectrumPipeline::SpectrumPipeline(const SpectrumSettings& settings)
    : settings_(settings), fft_(settings.FftLength), shifted_(static_cast<size_t>(settings.FftLength)),
      power_(static_cast<size_t>(settings.FftLength)), smoothed_(static_cast<size_t>(settings.FftLength)) {}

void SpectrumPipeline::Transform(const uint8_t* block) {
    const int n = settings_.FftLength;
    packBlock(block, n, fft_.input());
    fft_.execute();
    swapHalves(fft_.output(), shifted_.data(), n);
}

void SpectrumPipeline::MakeFrame(SpectrumFrame& frame) {
    const int n = settings_.FftLength;
    frame.Level.assign(static_cast<size_t>(n), 0.0f);
    smoothedLevels(shifted_.data(), n, settings_.FilterTaps, settings_.SampleRate, settings_.FilterCutoff,
                   frame.Level.data(), power_.data(), smoothed_.data());
}

Thread_FFT::Thread_FFT(StationState& state, const SpectrumSettings& settings, FrameSink sink,
                       NoSamplesSink noSamples, int noSamplesMs)
    : state_(state), settings_(settings), sink_(std::move(sink)), noSamples_(std::move(noSamples)),
      noSamplesMs_(noSamplesMs) {}

Thread_FFT::~Thread_FFT() = default;

void Thread_FFT::Start() {
    thread_.Start([this] { Execute(); }, [this] { state_.StopFft = 1; });
}

void Thread_FFT::Execute() {
    // A length outside the choices, or no memory for the plan: the run ends
    // without a frame, as a failed receiver does.
    std::unique_ptr<SpectrumPipeline> pipeline;
    const int n = settings_.FftLength;
    if (n >= 2 && n <= MaxFftLength && (n & (n - 1)) == 0) {
        try {
            pipeline = std::make_unique<SpectrumPipeline>(settings_);
        } catch (const std::bad_alloc&) {
        }
    }
    if (pipeline) {
        std::vector<uint8_t> captureCopy(CaptureBufferBytes);
        int32_t frameCounter = 0;
        std::optional<uint64_t> copied;
        // The receiver's silence, counted in the station's account of who
        // held the blocks back: a suspended station or a starved capture
        // thread is not a receiver that sends nothing, however seldom this
        // thread looks (a pass may wait for the UI thread to draw).
        ReceiverWait silence(state_, {});
        bool toldNoSamples = false;
        for (;;) {
            // Longer than a read holds the buffer at the lowest sample rate
            // (109 ms): a read that hangs keeps it, and the stop must still
            // be seen.
            const std::optional<uint64_t> now =
                state_.copyCaptureBufferIfWritten(captureCopy.data(), copied.value_or(~uint64_t{0}), CopyWaitMs);
            if (now) {
                copied = now;
                pipeline->Transform(captureCopy.data());
                passes_.fetch_add(1);
                if (frameCounter == 10) {
                    SpectrumFrame frame;
                    pipeline->MakeFrame(frame);
                    if (sink_) sink_(std::move(frame));
                    frameCounter = 0;
                }
            }
            if (state_.StopFft.load() == 1) break;
            if (now) ++frameCounter;
            silence.look();
            if (!toldNoSamples && silence.silentMs() >= noSamplesMs_) {
                toldNoSamples = true;
                if (noSamples_) noSamples_();
            }
        }
    }
}

Thread_FFT::FrameSink SynchronousFrameSink(platform::UiCaller ui, std::function<void(SpectrumFrame&)> draw) {
    return [ui = std::move(ui), draw = std::move(draw)](SpectrumFrame frame) {
        auto shared = std::make_shared<SpectrumFrame>(std::move(frame));
        ui.Call([shared, draw] { draw(*shared); });
    };
}

} // namespace station
