// CPU of a live measurement per second of signal: the whole station (every
// window, offscreen) runs "Noise plot" on a synthetic receiver that delivers
// 2.4 MS/s in real time, with the capture thread, the measurement thread, the
// tick timer and the plot's repaints as in a real run. The CPU that the
// receiver itself spends (handing out its pre-made blocks and keeping the
// pace) is measured on its own and left out. The goal: the station's own CPU
// at most 5 % of one core.
//
// The seconds of signal: LIVE_BENCH_SECONDS (default 10).
#include "platform/core/RecordingAudioOutput.h"
#include "platform/core/Services.h"
#include "platform/core/SyntheticReceiver.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Launcher.h"
#include "station/StationWindows.h"
#include "station/core/MainWindow.h"
#include "station/measurement/PlotThread.h"
#include "platform/gui/Chart.h"
#include "station/measurement/PlotWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t SampleRate = 2400000;
constexpr int BlockBytes = 65536;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// CPU seconds of every thread of the process, by thread id (from schedstat).
std::map<int, double> threadCpu() {
    std::map<int, double> out;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string path = std::string("/proc/self/task/") + e->d_name + "/schedstat";
        if (FILE* f = std::fopen(path.c_str(), "r")) {
            unsigned long long ns = 0;
            if (std::fscanf(f, "%llu", &ns) == 1) out[std::atoi(e->d_name)] = 1e-9 * static_cast<double>(ns);
            std::fclose(f);
        }
    }
    closedir(dir);
    return out;
}

// Voluntary context switches of every thread (each one a sleep and a wake).
std::map<int, long> threadWakeups() {
    std::map<int, long> out;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string path = std::string("/proc/self/task/") + e->d_name + "/status";
        if (FILE* f = std::fopen(path.c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f))
                if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &out[std::atoi(e->d_name)]) == 1) break;
            std::fclose(f);
        }
    }
    closedir(dir);
    return out;
}

// A receiver that delivers its blocks at the real pace of the sample rate,
// as a dongle does: block k is ready k block-times after the first read.
// The blocks are made before the run; the CPU spent inside a read (copying
// a block out, waiting for its time) is the receiver's and is counted apart.
class PacedReceiver final : public platform::ReceiverDriver {
public:
    PacedReceiver() : inner_(std::make_shared<platform::SyntheticReceiver>(std::vector<platform::SyntheticDeviceInfo>{
                          {"Generic RTL2832U OEM", "Realtek", "RTL2838UHIDIR", "00000001"}})) {
        std::mt19937 rng(7);
        std::normal_distribution<double> noise(127.5, 12.0);
        blocks_.resize(16);
        for (auto& b : blocks_) {
            b.resize(BlockBytes);
            for (auto& v : b) v = static_cast<uint8_t>(std::clamp(std::lround(noise(rng)), 0L, 255L));
        }
        inner_->setSampleSource([this](uint8_t* buffer, int length, const platform::SyntheticTuning&) {
            const auto& block = blocks_[next_++ % blocks_.size()];
            std::memcpy(buffer, block.data(), std::min<size_t>(static_cast<size_t>(length), block.size()));
        });
    }

    double ReceiverCpuSeconds() const { return receiverCpuNs_.load() * 1e-9; }
    uint64_t Blocks() const { return delivered_.load(); }

    uint32_t deviceCount() override { return inner_->deviceCount(); }
    std::string deviceName(uint32_t i) override { return inner_->deviceName(i); }
    int usbStrings(uint32_t i, platform::UsbStrings& s) override { return inner_->usbStrings(i, s); }
    std::unique_ptr<platform::ReceiverDevice> open(uint32_t index, int* error) override {
        auto dev = inner_->open(index, error);
        if (!dev) return nullptr;
        return std::make_unique<Device>(*this, std::move(dev));
    }

private:
    class Device final : public platform::ReceiverDevice {
    public:
        Device(PacedReceiver& owner, std::unique_ptr<platform::ReceiverDevice> inner)
            : owner_(owner), inner_(std::move(inner)) {}
        int setSampleRate(uint32_t r) override { return inner_->setSampleRate(r); }
        int setCenterFreq(uint32_t f) override { return inner_->setCenterFreq(f); }
        int setTunerGainMode(int m) override { return inner_->setTunerGainMode(m); }
        int setTunerGain(int g) override { return inner_->setTunerGain(g); }
        int setAgcMode(int on) override { return inner_->setAgcMode(on); }
        int resetBuffer() override { return inner_->resetBuffer(); }
        int readSync(uint8_t* buffer, int length, int* bytesRead) override {
            const double cpu0 = threadCpuSeconds();
            using clock = std::chrono::steady_clock;
            if (reads_ == 0) start_ = clock::now();
            ++reads_;
            const auto due = start_ + std::chrono::nanoseconds(static_cast<int64_t>(
                                          1e9 * static_cast<double>(reads_) * (length / 2) / SampleRate));
            const int rc = inner_->readSync(buffer, length, bytesRead);
            std::this_thread::sleep_until(due);
            if (rc >= 0) ++owner_.delivered_;
            owner_.receiverCpuNs_ += static_cast<int64_t>(1e9 * (threadCpuSeconds() - cpu0));
            return rc;
        }

    private:
        PacedReceiver& owner_;
        std::unique_ptr<platform::ReceiverDevice> inner_;
        std::chrono::steady_clock::time_point start_;
        int64_t reads_ = 0;
    };

    std::shared_ptr<platform::SyntheticReceiver> inner_;
    std::vector<std::vector<uint8_t>> blocks_;
    size_t next_ = 0; // capture thread only
    std::atomic<int64_t> receiverCpuNs_{0};
    std::atomic<uint64_t> delivered_{0};
};

// Runs the event loop, as the program's own, until `done` (checked ten
// times a second) or the time-out.
template <typename F>
bool runEventsUntil(F done, int timeoutMs) {
    if (done()) return true;
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.elapsed() > timeoutMs) loop.quit();
    });
    check.start(100);
    loop.exec();
    return done();
}

void BM_LiveMeasurementCpu(benchmark::State& state) {
    const char* env = std::getenv("LIVE_BENCH_SECONDS");
    const double signalSeconds = env ? std::max(1.0, std::atof(env)) : 10.0;
    const uint64_t blocksWanted =
        static_cast<uint64_t>(signalSeconds * SampleRate / (BlockBytes / 2) + 0.5);

    for (auto _ : state) {
        QTemporaryDir folder;
        const QString previousDir = QDir::currentPath();
        QDir::setCurrent(folder.path());
        std::FILE* console = std::tmpfile();
        auto receiver = std::make_shared<PacedReceiver>();
        auto audio = std::make_shared<platform::AudioRecording>();
        platform::Services s;
        s.receiver = receiver;
        s.dialogs = std::make_shared<platform::RecordingDialogs>();
        s.audioOutput = [audio] { return std::make_unique<platform::RecordingAudioOutput>(audio); };
        s.internetProbe = [](const std::string&) { return false; };
        s.processLister = [] { return std::vector<std::string>{}; };
        s.console = console;
        s.launcher = std::make_shared<platform::RecordingLauncher>();
        s.programFolder = folder.path().toStdString();
        platform::ScopedServices services(std::move(s));

        station::createStationWindows();
        runEventsUntil([] { return mainWindow->InternetProbeAnswered(); }, 10000);
        // The start itself (its one-second wait for the receiver included)
        // is not part of the measured run.
        mainWindow->onNoisePlotClicked();

        const int uiThread = static_cast<int>(getpid());
        const auto threads0 = threadCpu();
        const auto wakeups0 = threadWakeups();
        const double cpu0 = processCpuSeconds();
        const double receiver0 = receiver->ReceiverCpuSeconds();
        const uint64_t blocks0 = receiver->Blocks();
        const int points0 = mainWindow->ChartPointCount;
        const int paints0 = plotWindow->noiseChart->PaintCount();
        const bool ran = runEventsUntil([&] { return receiver->Blocks() >= blocks0 + blocksWanted; },
                                        static_cast<int>(signalSeconds * 3000 + 5000));
        const double cpu1 = processCpuSeconds();
        const double receiver1 = receiver->ReceiverCpuSeconds();
        const uint64_t blocks1 = receiver->Blocks();
        const int points1 = mainWindow->ChartPointCount;
        const int paints1 = plotWindow->noiseChart->PaintCount();
        const auto threads1 = threadCpu();
        const auto wakeups1 = threadWakeups();

        plotWindow->onStopClicked();
        runEventsUntil([] { return station::MyPlotThread::Running() == 0; }, 5000);
        station::destroyStationWindows();
        QDir::setCurrent(previousDir);
        std::fclose(console);
        if (!ran) {
            state.SkipWithError("the receiver did not deliver the blocks in time");
            break;
        }

        const double signal = static_cast<double>(blocks1 - blocks0) * (BlockBytes / 2) / SampleRate;
        const double station = (cpu1 - cpu0) - (receiver1 - receiver0);
        double ui = 0, others = 0;
        for (const auto& [tid, t] : threads1) {
            const auto before = threads0.find(tid);
            const double used = t - (before == threads0.end() ? 0.0 : before->second);
            (tid == uiThread ? ui : others) += used;
        }
        long uiWakeups = 0, workerWakeups = 0;
        for (const auto& [tid, n] : wakeups1) {
            const auto before = wakeups0.find(tid);
            (tid == uiThread ? uiWakeups : workerWakeups) += n - (before == wakeups0.end() ? 0 : before->second);
        }
        state.counters["ui_wakeups_per_s"] = uiWakeups / signal;
        state.counters["worker_wakeups_per_s"] = workerWakeups / signal;
        state.counters["signal_s"] = signal;
        state.counters["station_cpu_pct"] = 100.0 * station / signal;
        state.counters["receiver_cpu_pct"] = 100.0 * (receiver1 - receiver0) / signal;
        state.counters["ui_thread_pct"] = 100.0 * ui / signal;
        state.counters["worker_threads_pct"] = 100.0 * others / signal - 100.0 * (receiver1 - receiver0) / signal;
        state.counters["points_per_s"] = (points1 - points0) / signal;
        state.counters["chart_paints_per_s"] = (paints1 - paints0) / signal;
    }
}

} // namespace

BENCHMARK(BM_LiveMeasurementCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
