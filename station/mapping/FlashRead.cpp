#include "FlashRead.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/Console.h"
#include "platform/core/DateTime.h"
#include "platform/core/Deadline.h"
#include "station/core/StationState.h"
#include "station/measurement/CaptureAverage.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace station {

std::optional<flash::BlockDelay> readingBlockDelay(const StationState& state, int64_t afterUs, int64_t untilUs) {
    // Each block's wait and the parts of it that the station and the
    // capture thread explain; the receiver's part decides which block tells.
    struct Judged {
        flash::BlockDelay delay;
        int64_t receiverUs;
    };
    std::optional<Judged> mostReceiver, longest;
    for (const CaptureBlockRecord& r : state.CaptureBlocks.between(afterUs, untilUs)) {
        const int64_t stationUs = state.HoldBacks.during(r.endUs - r.sinceUs, r.endUs).stationUs;
        const std::optional<int64_t> waitUs =
            r.processorWaitUs >= 0 ? std::optional<int64_t>(r.processorWaitUs) : std::nullopt;
        const Judged j{{r.sinceUs / 1000, waitUs ? std::optional<int64_t>(*waitUs / 1000) : std::nullopt,
                        stationUs / 1000},
                       r.sinceUs - stationUs - waitUs.value_or(0)};
        if (!mostReceiver || j.receiverUs > mostReceiver->receiverUs) mostReceiver = j;
        if (!longest || j.delay.noBlockMs > longest->delay.noBlockMs) longest = j;
    }
    if (!longest) return std::nullopt;
    // A late block the receiver explains names it; otherwise the longest
    // wait, which the station or its capture thread explains.
    const flash::MissCause cause = flash::blockCause(mostReceiver->delay);
    if (cause == flash::MissCause::Receiver || cause == flash::MissCause::ReceiverOrCapture) return mostReceiver->delay;
    return longest->delay;
}

QString flashLogTime() { return platform::localNow().time().toString(QStringLiteral("hh:mm:ss")); }

class FlashThreadHost final : public flash::FlashReaderHost {
public:
    // The receiver keeps real time whatever clock the reader runs on, so its
    // waits are counted in real milliseconds.
    explicit FlashThreadHost(TFlashRead& reader)
        : r_(reader), s_(reader.inputs_.state),
          receiver_(s_, {reader.inputs_.receiverClockUs, {}, [this] { return stopRequested(); },
                         reader.inputs_.freshBlockWaitMs}) {}

    uint64_t nowMs() override {
        if (r_.inputs_.clockMs) return r_.inputs_.clockMs();
        return static_cast<uint64_t>(platform::MillisecondClock());
    }
    // Between passes the reader looks at the receiver too, so that a reading
    // knows how long the receiver has been silent when it begins.
    void sleepMs(int ms) override {
        if (r_.inputs_.sleep)
            r_.inputs_.sleep(ms);
        else if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        receiver_.look();
    }
    float rotatorAzimuthDeg() override { return s_.RotatorAzimuth.load(); }
    bool mapping() override { return s_.HorizonMapping.load() == 1; }
    bool forward() override { return s_.HorizonForward.load() == 1; }
    float accuracyDeg() override { return s_.HorizonAccuracy.load(); }
    bool stopRequested() override { return s_.StopFlashRead.load() == 1 || r_.detached_.load(); }

    // How the blocks kept the reading waiting is read from their own dates,
    // which a reader held back meanwhile does not change, once the station's
    // account has looked past its last block (a pulse still to come may find
    // the station held back until then); without them (no capture thread
    // recorded them) from the reader's looks, the cause then not known.
    std::optional<flash::FlashReading> takeReading(int blocks) override {
        const int64_t beganUs = platform::SteadyMicroseconds();
        receiver_.begin();
        // The block under way now may have begun before the rotator came to
        // the grid azimuth; the one after it began later.
        std::optional<CaptureAverage> a;
        if (receiver_.blockAfter(s_.CaptureBlockCount.load() + 1)) a = averageCaptureBlocks(receiver_, blocks, copy_);
        if (!a) {
            delay_ = {receiver_.noBlockMs(), std::nullopt, 0, receiver_.heldBackMs()};
            return std::nullopt;
        }
        const platform::Deadline settle(AccountSettleMs);
        while (!s_.HoldBacks.settledThrough(a->toUs) && settle.leftMs() > 0 && !stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        delay_ = readingBlockDelay(s_, beganUs, a->toUs).value_or(flash::BlockDelay{receiver_.noBlockMs()});
        return flash::FlashReading{a->levelDb, a->lastBlockDb, a->fromUs, a->toUs};
    }
    flash::BlockDelay blockDelay() override { return delay_; }
    int64_t stationHeldBackMs(int64_t fromUs, int64_t toUs) override {
        return s_.HoldBacks.during(fromUs, toUs).stationUs / 1000;
    }
    int64_t reportClockUs() override { return platform::SteadyMicroseconds(); }
    std::optional<PositionReport> azimuthReportAtOrBefore(int64_t us) override {
        return s_.AzimuthReports.lastAtOrBefore(us);
    }
    std::optional<PositionReport> azimuthReportAtOrAfter(int64_t us) override {
        return s_.AzimuthReports.firstAtOrAfter(us);
    }
    std::vector<PositionReport> azimuthReportsNewestFirst() override { return s_.AzimuthReports.newestFirst(); }
    void askAzimuth() override {
        if (r_.inputs_.askAzimuth && !r_.detached_.load()) r_.inputs_.askAzimuth();
    }
    // A detached reader raises nothing: the flag may belong to the next map.
    void readingUnderWay(bool on) override {
        if (on == underWay_ || (on && r_.detached_.load())) return;
        underWay_ = on;
        if (on) ++s_.FlashReadingsBegun;
        s_.FlashReadingUnderWay = on;
    }
    // Posted before it is counted: once the worker sees the count, the store
    // is queued ahead of anything the worker hands the UI thread after it.
    void storeReading(const flash::FlashReading& reading) override {
        if (r_.view_.store) r_.keep_.Queue([store = r_.view_.store, reading] { store(reading); });
        if (r_.inputs_.readingsTaken) r_.inputs_.readingsTaken->fetch_add(1);
    }
    // A detached reader writes nothing: the cause may belong to the next map.
    void missCause(flash::MissCause cause) override {
        if (!r_.detached_.load()) s_.FlashMissCause = static_cast<int>(cause);
    }
    void noSamples() override {
        if (r_.view_.noSamples) r_.ui_.Call([noSamples = r_.view_.noSamples] { noSamples(); });
    }
    void publishTarget(const flash::FlashTarget& t) override {
        s_.FlashTargetIndex = t.index;
        s_.FlashTargetAzimuth = t.targetAzimuthDeg;
        s_.FlashDistance = t.distanceDeg;
        // The display changes far less often than the reader looks.
        if (!r_.view_.showTarget || (shown_ && same(*shown_, t))) return;
        shown_ = t;
        // Queued calls may run after this host is gone: they carry copies.
        r_.ui_.Queue([show = r_.view_.showTarget, t] { show(t); });
    }
    void log(const QString& text) override {
        const QString line = flashLogTime() + QStringLiteral("  -> ") + text;
        {
            std::lock_guard lock(r_.lastLineMutex_);
            r_.lastLine_ = line;
        }
        platform::consoleLine(line.toStdString());
        if (r_.view_.logLine) r_.keep_.Queue([append = r_.view_.logLine, line] { append(line); });
    }
    void sendStop() override {
        if (r_.inputs_.sendStop && !r_.detached_.load()) r_.inputs_.sendStop();
    }

private:
    static bool same(const flash::FlashTarget& a, const flash::FlashTarget& b) {
        return a.index == b.index && a.rotatorAzimuthDeg == b.rotatorAzimuthDeg &&
               a.targetAzimuthDeg == b.targetAzimuthDeg && a.distanceDeg == b.distanceDeg;
    }

    TFlashRead& r_;
    StationState& s_;
    ReceiverWait receiver_;
    flash::BlockDelay delay_;
    std::vector<uint8_t> copy_;
    std::optional<flash::FlashTarget> shown_;
    bool underWay_ = false;
};

TFlashRead::TFlashRead(FlashReadInputs inputs, FlashReadView view, platform::UiCaller::Post post)
    : inputs_(std::move(inputs)), view_(std::move(view)),
      ui_(post, [&state = inputs_.state] { return state.StopFlashRead.load() == 1; }), keep_(std::move(post)) {}

TFlashRead::~TFlashRead() {
    detached_ = true;
    ui_.Cancel();
    keep_.Cancel();
    thread_.Join();
}

void TFlashRead::Detach() {
    detached_ = true;
    ui_.Cancel();
    keep_.Cancel();
}

void TFlashRead::Start() {
    thread_.Start([this] { Execute(); });
}

QString TFlashRead::LastLogLine() const {
    std::lock_guard lock(lastLineMutex_);
    return lastLine_;
}

void TFlashRead::Execute() {
    FlashThreadHost host(*this);
    flash::FlashReader reader(host, inputs_.gridAzimuthsDeg, inputs_.reportWaitMs);
    reader.run();
}

} // namespace station
