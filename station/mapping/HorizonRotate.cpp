#include "HorizonRotate.h"

#include "platform/core/BusyDelay.h"
#include "station/core/StationState.h"
#include "station/mapping/RotorRotate.h"
#include "station/measurement/CaptureAverage.h"
#include "station/sky/RotatorLink.h"

#include <chrono>
#include <thread>
#include <vector>

namespace station::horizon {

std::optional<NoiseLevel> readCaptureLevel(ReceiverWait& wait, int blocks) {
    std::vector<uint8_t> copy;
    const std::optional<CaptureAverage> a = averageCaptureBlocks(wait, blocks, copy);
    if (!a) return std::nullopt;
    return NoiseLevel{a->levelDb, a->lastBlockDb};
}

namespace {

class WorkerHost final : public HorizonHost {
public:
    WorkerHost(const HorizonInputs& in, const HorizonView& view, const platform::UiCaller& ui)
        : in_(in), view_(view), ui_(ui), start_(std::chrono::steady_clock::now()),
          reachedAtBlock_(in.state.CaptureBlockCount.load()) {}

    void send(const QByteArray& message) override { in_.link.Send(message); }

    // Sleeps of 10 ms (of the run's clock) with the stop checked before each.
    bool waitUnlessStopped(int ms) override {
        if (ms <= 0) return true;
        const long long until = nowMs() + ms;
        while (nowMs() < until) {
            if (stopRequested()) return false;
            sleepRunMs(10);
        }
        return true;
    }
    // The owner's destructor cancels the calls: the run ends then too, so an
    // owner that forgot StopHorizon cannot hang on the join.
    bool stopRequested() override { return in_.state.StopHorizon.load() == 1 || ui_.Stopping(); }
    long long nowMs() override {
        const auto real = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_);
        return static_cast<long long>(real.count() * in_.timeScale);
    }
    std::optional<double> azimuthReadBack() override { return in_.readBacks.value(false); }
    std::optional<double> elevationReadBack() override { return in_.readBacks.value(true); }

    void pointReached() override { reachedAtBlock_ = in_.state.CaptureBlockCount.load(); }
    // The block under way when the point was reached may have begun while
    // the rotator still turned; the one after it began later. A receiver
    // that delivers none within the bound (real time: the receiver keeps
    // it, whatever the run's clock) ends the map without the reading, also
    // when its read hangs with the capture buffer after blocks came in the
    // damping; a stop ends the reading at once.
    std::optional<NoiseLevel> readNoiseLevel() override {
        ReceiverWait receiver(in_.state, {{}, {}, [this] { return stopRequested(); },
                                          in_.freshBlockWaitMs});
        receiver.begin();
        std::optional<NoiseLevel> level;
        if (receiver.blockAfter(reachedAtBlock_ + 1)) level = readCaptureLevel(receiver);
        noBlockMs_ = receiver.noBlockMs();
        heldBackMs_ = receiver.heldBackMs();
        return level;
    }
    long long noBlockMs() override { return noBlockMs_; }
    long long heldBackMs() override { return heldBackMs_; }

    void showLogLine(const QString& line) override {
        ui_.Call([this, line] { view_.showLogLine(line); });
    }
    void appendLogLine(const QString& line) override {
        ui_.Call([this, line] { view_.appendLogLine(line); });
    }
    void appendLogHead(const QString& line) override {
        ui_.Call([this, line] { view_.appendLogHead(line); });
    }
    void showPhase(const QString& text) override {
        ui_.Call([this, text] { view_.phase(text); });
    }
    void showAzimuthTarget(double deg) override {
        ui_.Call([this, deg] { view_.azimuthTarget(deg); });
    }
    void showElevationTarget(double deg) override {
        ui_.Call([this, deg] { view_.elevationTarget(deg); });
    }
    void setDirection(bool forward) override { in_.state.HorizonForward = forward ? 1 : 0; }
    void storeReading(int k, const GridPoint& point, const NoiseLevel& level) override {
        ui_.Call([this, k, point, level] { view_.reading(k, point, level); });
    }
    void finalEnable() override {
        ui_.Call([this] { view_.finalEnable(); });
    }
    void setMapping(bool on) override { in_.state.HorizonMapping = on ? 1 : 0; }
    int readingsTaken() override { return in_.readingsTaken.load(); }
    bool readingUnderWay() override { return in_.state.FlashReadingUnderWay.load(); }
    int readingsBegun() override { return in_.state.FlashReadingsBegun.load(); }
    flash::MissCause missCause() override { return static_cast<flash::MissCause>(in_.state.FlashMissCause.load()); }
    void completeOnTheFly() override {
        in_.state.StopCapture = 1;
        in_.state.StopHorizon = 1;
        in_.state.StopHorizonSpare = 1;
        in_.state.StopFlashRead = 1;
        ui_.Call([this] { view_.completeOnTheFly(); });
    }
    void showSampling(bool ok, int count) override {
        ui_.Call([this, ok, count] { view_.sampling(ok, count); });
    }

private:
    void sleepRunMs(int ms) const {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms / in_.timeScale));
    }

    const HorizonInputs& in_;
    const HorizonView& view_;
    const platform::UiCaller& ui_;
    const std::chrono::steady_clock::time_point start_;
    uint64_t reachedAtBlock_;
    long long noBlockMs_ = 0, heldBackMs_ = 0;
};

} // namespace

HorizonRotate::HorizonRotate(HorizonMap map, HorizonInputs inputs, HorizonView view, platform::UiCaller::Post post)
    : map_(std::move(map)), inputs_(inputs), view_(std::move(view)), ui_(std::move(post)) {}

HorizonRotate::~HorizonRotate() {
    ui_.Cancel();
    thread_.Join();
}

void HorizonRotate::Start() {
    thread_.Start([this] { Execute(); });
}

void HorizonRotate::Execute() {
    WorkerHost host(inputs_, view_, ui_);
    const HorizonOutcome outcome = runHorizon(map_, host);
    ui_.Call([this, outcome] { view_.finished(outcome); });
}

} // namespace station::horizon
