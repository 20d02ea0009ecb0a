// The on-the-fly reader in virtual time: captures against the grid, the
// capture window, the serpentine order over whole rows, the log lines and
// the adaptive time-out.
#include "station/mapping/FlashReader.h"
#include "station/mapping/HorizonRun.h"

#include "station/core/PositionHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace station::flash;

namespace {

// The reader's world: flags and the reported azimuth set by the test, or a
// rotator that sweeps rows on its own (sweep()).
struct FakeHost : FlashReaderHost {
    uint64_t now = 1000;
    float rotator = 0, accuracy = 1.0f;
    bool isMapping = false, isForward = true, stop = false;
    std::vector<std::pair<uint64_t, float>> stored; // time, level
    std::vector<float> storedElevations;            // the elevation each reading was taken at
    float elevation = 0;                             // where the worker's rows stand
    bool samplesArrive = true;                       // the receiver delivers blocks
    int noSampleReports = 0;
    std::vector<std::string> lines;
    int stops = 0;
    FlashTarget lastTarget;
    std::function<void(FakeHost&)> onSleep; // the world moves
    std::function<void(FakeHost&)> onStore; // the world moves while the UI thread stores
    std::function<void(FakeHost&)> onTake;  // the world moves while the blocks are taken
    // The position reports, dated in microseconds of `now`. By default the
    // rotator program reports all the time: a reading's samples begin with a
    // report of `rotator`, and a report after them is `rotator` as it is then.
    // With reportsAsEvents only report() counts (the world moving, a query
    // answered): a reading waits for one while the reader passes on.
    std::vector<station::PositionReport> history;
    bool reportsAsEvents = false;
    // When set, the span of the next readings' samples (microseconds).
    std::optional<std::pair<int64_t, int64_t>> samplesUs;
    int queries = 0;
    std::function<void(FakeHost&)> onQuery;
    bool underWay = false;
    int64_t nowUs() const { return static_cast<int64_t>(now) * 1000; }
    void report(float az) {
        rotator = az;
        history.push_back({nowUs(), az});
    }

    uint64_t nowMs() override { return now; }
    void sleepMs(int ms) override {
        now += static_cast<uint64_t>(ms);
        if (onSleep) onSleep(*this);
    }
    float rotatorAzimuthDeg() override { return rotator; }
    bool mapping() override { return isMapping; }
    bool forward() override { return isForward; }
    float accuracyDeg() override { return accuracy; }
    bool stopRequested() override { return stop; }
    // The level tells where it was taken: the reported azimuth.
    std::optional<FlashReading> takeReading(int blocks) override {
        EXPECT_EQ(blocks, 3);
        if (!samplesArrive) {
            if (onTake) onTake(*this);
            return std::nullopt;
        }
        takenAt = elevation;
        if (!reportsAsEvents) history = {{nowUs(), rotator}};
        FlashReading r{rotator, rotator, nowUs(), 0};
        if (onTake) onTake(*this);
        r.toUs = nowUs();
        if (samplesUs) std::tie(r.fromUs, r.toUs) = *samplesUs;
        return r;
    }
    // How long the receiver delivered no block during the last reading, by
    // the blocks' dates, and of it the capture thread's wait for a
    // processor (none: not known).
    int64_t silentMs = 0;
    std::optional<int64_t> captureWaitMs = 0;
    BlockDelay blockDelay() override { return {silentMs, captureWaitMs}; }
    // How long the whole station stood between two moments (ms), asked
    // with them.
    int64_t stoodMs = 0;
    std::vector<std::pair<int64_t, int64_t>> stoodAsked;
    int64_t stationHeldBackMs(int64_t fromUs, int64_t toUs) override {
        stoodAsked.emplace_back(fromUs, toUs);
        return stoodMs;
    }
    // The causes the reader published, in order.
    std::vector<MissCause> causes;
    void missCause(MissCause cause) override { causes.push_back(cause); }
    MissCause cause() const { return causes.empty() ? MissCause::None : causes.back(); }
    int64_t reportClockUs() override { return nowUs(); }
    std::optional<station::PositionReport> azimuthReportAtOrBefore(int64_t us) override {
        std::optional<station::PositionReport> found;
        for (const auto& r : history)
            if (r.atUs <= us && (!found || r.atUs >= found->atUs)) found = r;
        return found;
    }
    std::optional<station::PositionReport> azimuthReportAtOrAfter(int64_t us) override {
        std::optional<station::PositionReport> found;
        for (const auto& r : history)
            if (r.atUs >= us && (!found || r.atUs < found->atUs)) found = r;
        if (found || reportsAsEvents) return found;
        report(rotator);
        history.back().atUs = std::max(history.back().atUs, us);
        return history.back();
    }
    std::vector<station::PositionReport> azimuthReportsNewestFirst() override {
        std::vector<station::PositionReport> out(history.rbegin(), history.rend());
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.atUs > b.atUs; });
        return out;
    }
    void askAzimuth() override {
        ++queries;
        if (onQuery) onQuery(*this);
    }
    void readingUnderWay(bool on) override { underWay = on; }
    void storeReading(const FlashReading& r) override {
        stored.emplace_back(now, r.levelDb);
        storedElevations.push_back(takenAt);
        if (onStore) onStore(*this);
    }
    void noSamples() override { ++noSampleReports; }
    float takenAt = 0;
    void publishTarget(const FlashTarget& t) override { lastTarget = t; }
    void log(const QString& text) override { lines.push_back(text.toStdString()); }
    void sendStop() override { ++stops; }

    std::vector<float> levels() const {
        std::vector<float> out;
        for (const auto& s : stored) out.push_back(s.second);
        return out;
    }
    bool logged(const std::string& prefix) const {
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

std::vector<double> grid(double from, double to, double step) {
    std::vector<double> out;
    for (double a = from; a <= to + 1e-9; a += step) out.push_back(a);
    return out;
}

// A horizon worker's row motion, reduced to what the reader sees: rows swept
// at `speedDegPerS` between the grid's ends, the position reported every
// `reportMs` with one decimal, capture lowered at each row end for
// `turnMs` (elevation step and damping), the stop raised once `rows` rows
// worth of readings have come.
struct RowSweep {
    double azMin, azMax, speedDegPerS;
    uint64_t reportMs, turnMs;
    int rows, positions;
    bool dated = false; // each report kept with its time, as the listener keeps them
    double az = 0;
    bool up = true;
    uint64_t lastReport = 0, lastMove = 0, turnUntil = 0, arrivedAt = 0;
    int rowsDone = 0;

    void operator()(FakeHost& h) {
        if (lastMove == 0) lastMove = h.now;
        const double dt = static_cast<double>(h.now - lastMove) / 1000.0;
        lastMove = h.now;
        if (h.now < turnUntil) return;
        if (!h.isMapping && rowsDone < rows) {
            h.isForward = up;
            h.isMapping = true;
        }
        const double target = up ? azMax : azMin;
        az = up ? std::min(az + speedDegPerS * dt, target) : std::max(az - speedDegPerS * dt, target);
        if (h.now - lastReport >= reportMs) {
            lastReport = h.now;
            const auto reported = static_cast<float>(std::round(az * 10) / 10);
            if (dated) h.report(reported);
            else h.rotator = reported;
        }
        if (az == target && h.rotator == static_cast<float>(target) && h.isMapping && arrivedAt == 0) arrivedAt = h.now;
        // The worker sees the arrival a little later; then capture is lowered
        // first and the direction changes.
        if (arrivedAt != 0 && h.now - arrivedAt >= 50) {
            arrivedAt = 0;
            h.isMapping = false;
            up = !up;
            ++rowsDone;
            turnUntil = h.now + turnMs;
        }
        if (static_cast<int>(h.stored.size()) >= rows * positions) h.stop = true;
    }
};

} // namespace

TEST(FlashReader, IndexZeroNeverCapturesAndBecomesOneAfterAPass) {
    FakeHost h;
    h.isMapping = true;
    h.rotator = 0; // the grid's first azimuth is 0, and an index of 0 reads 0 too
    FlashReader r(h, grid(0, 20, 5));
    r.start();
    ASSERT_TRUE(r.pass());
    EXPECT_TRUE(h.stored.empty());
    EXPECT_EQ(r.targetIndex(), 1);
    ASSERT_TRUE(r.pass());
    EXPECT_EQ(h.levels(), std::vector<float>{0});
    EXPECT_EQ(h.lines, std::vector<std::string>{"FIRST READING  index=1  UP"});
    EXPECT_EQ(r.targetIndex(), 2);
    EXPECT_EQ(h.lastTarget.index, 2);
    EXPECT_FLOAT_EQ(h.lastTarget.targetAzimuthDeg, 5);
    EXPECT_FLOAT_EQ(h.lastTarget.distanceDeg, 5);
}

TEST(FlashReader, CaptureWindowIsTheWholeDegreesOfTheAccuracy) {
    struct Case {
        float accuracy, rotator;
        bool captured;
    };
    const Case cases[] = {
        {0.5f, 10.0f, true},  {0.5f, 10.1f, false}, {0.5f, 9.9f, false}, {0.1f, 10.0f, true},
        {1.0f, 9.0f, true},   {1.0f, 11.0f, true},  {1.0f, 8.9f, false}, {2.0f, 12.0f, true},
        {3.0f, 13.1f, false}, {3.0f, 7.0f, true},
    };
    for (const Case& c : cases) {
        FakeHost h;
        h.isMapping = true;
        h.accuracy = c.accuracy;
        h.rotator = c.rotator;
        FlashReader r(h, grid(10, 30, 10));
        r.start();
        r.pass(); // index 0 -> 1
        r.pass();
        EXPECT_EQ(h.stored.size(), c.captured ? 1u : 0u) << c.accuracy << " at " << c.rotator;
    }
}

TEST(FlashReader, NothingIsTakenWhileCaptureIsLowered) {
    FakeHost h;
    h.rotator = 10;
    FlashReader r(h, grid(10, 30, 10));
    r.start();
    for (int i = 0; i < 5; ++i) r.pass();
    EXPECT_TRUE(h.stored.empty());
    EXPECT_EQ(r.targetIndex(), 0);
}

TEST(FlashReader, ForwardRowThenBackwardRowInSerpentineOrder) {
    FakeHost h;
    h.isMapping = true;
    FlashReader r(h, grid(0, 20, 5)); // A = 5
    r.start();
    for (float az : {0.f, 5.f, 10.f, 15.f, 20.f}) {
        h.rotator = az;
        r.pass();
        r.pass();
    }
    // At the end of the forward row the index is held at A: standing at the
    // row's end takes nothing more.
    EXPECT_EQ(r.targetIndex(), 5);
    for (int i = 0; i < 3; ++i) r.pass();
    EXPECT_EQ(h.stored.size(), 5u);

    // The worker lowers capture, turns, steps the elevation, raises it again.
    h.isMapping = false;
    h.isForward = false;
    r.pass();
    h.isMapping = true;
    for (float az : {20.f, 15.f, 10.f, 5.f, 0.f}) {
        h.rotator = az;
        r.pass();
        r.pass();
    }
    EXPECT_EQ(r.targetIndex(), 1); // ready for the next forward row
    EXPECT_EQ(h.levels(), (std::vector<float>{0, 5, 10, 15, 20, 20, 15, 10, 5, 0}));
    EXPECT_EQ(h.lines, (std::vector<std::string>{"FIRST READING  index=1  UP",
                                                 "DIRECTION CHANGE  last_index=5  new_index=5  DOWN"}));
}

// The worker ends the row (capture lowered, then the turn) after the pass has
// seen capture allowed and before its backward check: the rotator still
// stands at the old elevation, and no reading of it may open the next row.
TEST(FlashReader, RowEndBetweenTheChecksGivesNoReadingToTheNextRow) {
    FakeHost h;
    h.isMapping = true;
    FlashReader r(h, grid(0, 20, 10)); // A = 3
    r.start();
    r.pass(); // index 0 -> 1
    for (float az : {0.f, 10.f}) {
        h.rotator = az;
        r.pass();
    }
    // The last grid azimuth of the row: the row ends while its reading is stored.
    h.rotator = 20;
    h.onStore = [](FakeHost& w) {
        w.onStore = nullptr;
        w.isMapping = false;
        w.isForward = false;
    };
    r.pass();
    for (int i = 0; i < 3; ++i) r.pass();
    ASSERT_EQ(h.stored.size(), 3u);
    // The elevation step, then the backward row.
    h.elevation = 10;
    h.isMapping = true;
    for (float az : {20.f, 10.f, 0.f}) {
        h.rotator = az;
        r.pass();
        r.pass();
    }
    EXPECT_EQ(h.levels(), (std::vector<float>{0, 10, 20, 20, 10, 0}));
    EXPECT_EQ(h.storedElevations, (std::vector<float>{0, 0, 0, 10, 10, 10}));
}

// No capture block for a reading: nothing is stored or counted, the index
// stays, the window hears of it; once blocks come the reading is taken.
TEST(FlashReader, ReadingWithoutFreshSamplesIsNotStored) {
    FakeHost h;
    h.isMapping = true;
    h.samplesArrive = false;
    FlashReader r(h, grid(0, 20, 10));
    r.start();
    r.pass();
    r.pass();
    EXPECT_TRUE(h.stored.empty());
    EXPECT_EQ(h.noSampleReports, 1);
    EXPECT_EQ(r.targetIndex(), 1);
    EXPECT_EQ(r.eventCount(), 0);
    h.stop = true; // the window stopped the map: a late failure says nothing more
    r.pass();
    EXPECT_EQ(h.noSampleReports, 1);
    h.stop = false;
    h.samplesArrive = true;
    r.pass();
    EXPECT_EQ(h.levels(), std::vector<float>{0});
    EXPECT_EQ(r.targetIndex(), 2);
}

// A reading is judged by where the rotator was while its samples were taken,
// on the line between the reports either side of them: a station held back
// after its samples were taken keeps the reading, one held back before it
// took them drops it. Reports every 75 ms at 6 deg/s (0.45 degrees) from the
// one the capture began on; grid azimuth 185; times in ms after that report.
// At 2 deg/s every 50 ms the reports are 0.1 degrees apart: a sample on the
// report of 185.1 or 184.9 lies on the edge of the 0.1 degree window, which
// neither number is exactly in binary.
TEST(FlashReader, AReadingIsJudgedByWhereTheRotatorWasWhileItsSamplesWereTaken) {
    struct Case {
        const char* what;
        float accuracy;
        bool forward;
        float trigger;           // the report the capture began on, at 0 ms
        int periodMs;            // 0: no report after it
        int64_t fromMs, toMs;    // the samples
        bool stored;
        double degPerS = 6;
    };
    const Case cases[] = {
        {"held back 400 ms after its samples", 1.0f, true, 184.5f, 75, 20, 45, true},
        {"held back before its samples", 1.0f, true, 184.5f, 75, 300, 345, false},
        {"last sample just inside the far edge", 1.0f, true, 184.5f, 75, 223, 248, true},
        {"last sample just past the far edge", 1.0f, true, 184.5f, 75, 227, 252, false},
        {"turning down, in time", 1.0f, false, 185.8f, 75, 20, 45, true},
        {"turning down, held back before its samples", 1.0f, false, 185.8f, 75, 300, 345, false},
        {"no report after the samples", 1.0f, true, 184.5f, 0, 20, 45, false},
        {"accuracy 0.5, still inside", 0.5f, true, 185.0f, 75, 20, 45, true},
        {"accuracy 0.5, left", 0.5f, true, 185.0f, 75, 80, 110, false},
        {"reports 1.8 degrees apart", 1.0f, true, 184.2f, 300, 20, 45, true},
        {"accuracy 2, late but inside", 2.0f, true, 183.0f, 75, 300, 345, true},
        {"accuracy 0.1, last sample on the far edge", 0.1f, true, 185.0f, 50, 20, 50, true, 2},
        {"accuracy 0.1, turning down, last sample on the far edge", 0.1f, false, 185.0f, 50, 20, 50, true, 2},
        {"accuracy 0.1, last sample 0.01 past the far edge", 0.1f, true, 185.0f, 50, 25, 55, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost h;
        h.isMapping = true;
        h.isForward = c.forward;
        h.accuracy = c.accuracy;
        h.reportsAsEvents = true;
        h.rotator = c.trigger;
        const int64_t base = h.nowUs();
        const double degPerMs = (c.forward ? 1 : -1) * c.degPerS / 1000;
        h.history.push_back({base, c.trigger});
        for (int k = 1; c.periodMs > 0 && k <= 10; ++k)
            h.history.push_back({base + int64_t{1000} * k * c.periodMs,
                                 static_cast<float>(c.trigger + degPerMs * k * c.periodMs)});
        h.samplesUs = std::make_pair(base + c.fromMs * 1000, base + c.toMs * 1000);
        h.onTake = [](FakeHost& w) { w.now += 400; };
        FlashReader r(h, {185, 190});
        r.start();
        r.pass(); // index 0 -> 1
        r.pass();
        // A reading without a report after it waits for one, 2 s at most.
        while (h.lines.empty() && h.now < 10000) {
            h.now += 10;
            r.pass();
        }
        if (c.stored) {
            EXPECT_EQ(h.levels(), std::vector<float>{c.trigger});
            EXPECT_EQ(r.eventCount(), 1);
            EXPECT_EQ(h.lines, std::vector<std::string>{std::string("FIRST READING  index=1  ") +
                                                        (c.forward ? "UP" : "DOWN")});
            continue;
        }
        EXPECT_TRUE(h.stored.empty());
        EXPECT_EQ(r.eventCount(), 0);
        EXPECT_EQ(r.targetIndex(), 1);
        ASSERT_EQ(h.lines.size(), 1u);
        EXPECT_EQ(h.lines[0].rfind("WARNING - READING DROPPED, ", 0), 0u) << h.lines[0];
        // The rotator goes on past the window: no later reading fills the gap.
        h.report(c.forward ? 187.5f : 182.5f);
        for (int i = 0; i < 5; ++i) r.pass();
        EXPECT_TRUE(h.stored.empty());
    }
}

// The report after a reading's samples may come a report period later, when
// the rotator is already inside the next grid azimuth's window: the next
// reading is taken meanwhile, and both are judged, in order, when it comes.
// A dropped reading takes the ones after it along, as they would fill its
// place in the map. Grid 185, 186; each reading's samples last 25 ms; the
// one report after them comes 75 ms after the first.
TEST(FlashReader, TheNextReadingIsTakenWhileOneWaitsForItsReport) {
    struct Case {
        const char* what;
        float trigger, after; // reported at 0 ms and 75 ms
        std::vector<float> stored;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"both inside", 185.1f, 185.55f, {185.1f, 185.1f}, {"FIRST READING  index=1  UP"}},
        {"the first outside", 185.9f, 186.9f, {},
         {"WARNING - READING DROPPED, ROTATOR LEFT THE WINDOW  index=1  target=185  samples_at=185.90..186.23  "
          "reported=186.9  UP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost h;
        h.isMapping = true;
        h.reportsAsEvents = true;
        int taken = 0;
        h.onTake = [&taken](FakeHost& w) {
            ++taken;
            w.now += 25;
        };
        FlashReader r(h, {185, 186});
        r.start();
        h.report(c.trigger);
        const int64_t base = h.nowUs();
        for (int i = 0; i < 3; ++i) r.pass(); // index 0 -> 1, then readings 1 and 2
        EXPECT_EQ(taken, 2);
        EXPECT_TRUE(h.stored.empty()); // both wait for the report
        EXPECT_EQ(r.targetIndex(), 2);
        h.history.push_back({base + 75000, c.after});
        h.rotator = c.after;
        r.pass();
        EXPECT_EQ(h.levels(), c.stored);
        EXPECT_EQ(h.lines, c.lines);
        EXPECT_EQ(r.targetIndex(), c.stored.empty() ? 1 : 2);
        EXPECT_FALSE(h.underWay);
    }
}

// A reading whose blocks came in time but whose samples the rotator took
// out of its window while the whole station stood as the rotator crossed the
// window (from the first report inside it, 184.5, to the reading's last
// sample) is the station's miss, with the time it stood; 50 ms of standing
// still leaves it the rotator's pace. Grid 185, 186; reports of 183.8 and
// 184.5 before the one of 185.9 the reading begins on; its samples last
// 25 ms, the report after them says 186.9.
TEST(FlashReader, AReadingTheRotatorTookOutOfItsWindowWhileTheStationStoodIsTheStations) {
    struct Case {
        int64_t stoodMs;
        std::string line;
        MissCause cause;
    };
    const Case cases[] = {
        {300, "WARNING - READING DROPPED, STATION HELD BACK  index=1  target=185  station_held_back_ms=300  "
              "samples_at=185.90..186.23  reported=186.9  UP", MissCause::StationHeldBack},
        {50, "WARNING - READING DROPPED, ROTATOR LEFT THE WINDOW  index=1  target=185  samples_at=185.90..186.23  "
             "reported=186.9  UP", MissCause::RotatorLeftWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stoodMs);
        FakeHost h;
        h.isMapping = true;
        h.reportsAsEvents = true;
        h.stoodMs = c.stoodMs;
        h.onTake = [](FakeHost& w) { w.now += 25; };
        FlashReader r(h, {185, 186});
        r.start();
        h.history.push_back({h.nowUs() - 200000, 183.8f});
        h.history.push_back({h.nowUs() - 100000, 184.5f});
        h.report(185.9f);
        const int64_t base = h.nowUs();
        for (int i = 0; i < 3; ++i) r.pass();
        h.history.push_back({base + 75000, 186.9f});
        h.rotator = 186.9f;
        r.pass();
        ASSERT_FALSE(h.lines.empty());
        EXPECT_EQ(h.lines[0], c.line);
        EXPECT_EQ(h.cause(), c.cause);
        // From the first report inside the window to the last sample.
        ASSERT_FALSE(h.stoodAsked.empty());
        EXPECT_EQ(h.stoodAsked[0], std::make_pair(base - 100000, base + 25000));
    }
}

TEST(FlashReader, ADroppedReadingSaysWhereTheRotatorWas) {
    FakeHost h;
    h.isMapping = true;
    h.reportsAsEvents = true;
    const int64_t base = h.nowUs();
    // Up at 6 deg/s from 184.5, reports every 75 ms; samples 300..345 ms.
    for (int k = 0; k <= 6; ++k) h.history.push_back({base + 75000 * k, static_cast<float>(184.5 + 0.45 * k)});
    h.rotator = 184.5f;
    h.samplesUs = std::make_pair(base + 300000, base + 345000);
    FlashReader r(h, {185, 190});
    r.start();
    r.pass();
    r.pass();
    // Down, and nothing reported after the samples.
    h.isForward = false;
    h.history = {{h.nowUs(), 185.5f}};
    h.rotator = 185.5f;
    h.samplesUs = std::make_pair(h.nowUs() + 20000, h.nowUs() + 45000);
    while (h.lines.size() < 2 && h.now < 10000) {
        h.now += 10;
        r.pass();
    }
    EXPECT_EQ(h.lines, (std::vector<std::string>{
                           "WARNING - READING DROPPED, ROTATOR LEFT THE WINDOW  index=1  target=185  "
                           "samples_at=186.30..186.57  reported=186.75  UP",
                           "WARNING - READING DROPPED, NO POSITION REPORT AFTER IT  index=1  target=185  DOWN"}));
}

namespace {

float oneDecimal(double az) { return static_cast<float>(std::round(az * 10) / 10); }

// One forward row against a rotator program that reports only while the
// rotator turns: every 100 ms with one decimal, once more on arrival, never
// while it stands; a query is answered 20 ms later, or never. The worker's
// row end: capture stays allowed until the row's readings are in, for
// 1000 ms after the arrival and while a reading is under way; then the row
// is judged.
struct QuietWhenStanding {
    double az = 0, target = 0, speedDegPerS = 0;
    size_t rowLength = 0;
    bool answersQueries = true;
    uint64_t startAt = 0, last = 0, lastReport = 0;
    std::optional<uint64_t> answerAt, arrivedAt, judgedAt;
    size_t linesWhenJudged = 0;

    void operator()(FakeHost& h) {
        const uint64_t from = std::max(last, startAt);
        last = h.now;
        if (h.now >= startAt && !arrivedAt) {
            az = std::min(az + speedDegPerS * static_cast<double>(h.now - from) / 1000.0, target);
            if (az >= target) {
                arrivedAt = h.now;
                h.report(oneDecimal(az));
            } else if (h.now - lastReport >= 100) {
                lastReport = h.now;
                h.report(oneDecimal(az));
            }
        }
        if (answerAt && h.now >= *answerAt) {
            answerAt.reset();
            h.report(oneDecimal(az));
        }
        if (arrivedAt && !judgedAt &&
            (h.stored.size() >= rowLength || (h.now - *arrivedAt >= 1000 && !h.underWay))) {
            h.isMapping = false;
            judgedAt = h.now;
            linesWhenJudged = h.lines.size();
            h.stop = true;
        }
    }
    void ask(FakeHost& h) {
        if (answersQueries && !answerAt) answerAt = h.now + 20;
    }
};

} // namespace

// Below one degree a capture needs the exact grid azimuth; at the row's end
// that is the arrival report, after which such a program is silent. The
// reader asks, and the answer is the position after the blocks: the row is
// whole. When nothing answers, the reading is dropped, and the row is judged
// only after the reason reached the log.
TEST(FlashReader, TheArrivalReportsReadingIsConfirmedByAnAnswerWhenTheRotatorFallsSilent) {
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "queries answered" : "queries unanswered");
        FakeHost h;
        h.accuracy = 0.5f;
        h.isMapping = true;
        h.reportsAsEvents = true;
        h.report(160);
        QuietWhenStanding world{};
        world.az = 160;
        world.target = 170;
        world.speedDegPerS = 1.0;
        world.rowLength = 11;
        world.answersQueries = answers;
        world.startAt = h.now + 600; // the worker's command after the reader's start delay
        h.onSleep = std::ref(world);
        h.onQuery = [&world](FakeHost& w) { world.ask(w); };
        h.onTake = [](FakeHost& w) { w.sleepMs(45); }; // three blocks at 2.4 MS/s
        FlashReader r(h, grid(160, 170, 1));
        r.run();
        ASSERT_TRUE(world.arrivedAt && world.judgedAt);
        EXPECT_GE(h.queries, 1);
        if (answers) {
            EXPECT_EQ(h.levels(), (std::vector<float>{160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170}));
            EXPECT_LT(*world.judgedAt - *world.arrivedAt, 1000u);
            for (const std::string& line : h.lines) EXPECT_EQ(line.find("DROPPED"), std::string::npos) << line;
            continue;
        }
        EXPECT_EQ(h.stored.size(), 10u);
        ASSERT_EQ(world.linesWhenJudged, h.lines.size());
        EXPECT_EQ(h.lines.back(), "WARNING - READING DROPPED, NO POSITION REPORT AFTER IT  index=11  target=170  UP");
        EXPECT_GT(*world.judgedAt - *world.arrivedAt, 1000u);
    }
}

TEST(FlashReader, TenCapturesInOrderGiveOneOkLine) {
    FakeHost h;
    h.isMapping = true;
    FlashReader r(h, grid(0, 11, 1)); // A = 12
    r.start();
    r.pass();
    for (int az = 0; az <= 11; ++az) {
        h.now += 400;
        h.rotator = static_cast<float>(az);
        r.pass();
    }
    EXPECT_EQ(h.stored.size(), 12u);
    EXPECT_EQ(h.lines, (std::vector<std::string>{"FIRST READING  index=1  UP",
                                                 "OK  index=11  total=11  avg_interval_ms=400"}));
    EXPECT_EQ(r.eventCount(), 12);
    EXPECT_EQ(r.skippedCount(), 0);
}

TEST(FlashReader, AverageIntervalIsSmoothedInWholeMilliseconds) {
    FakeHost h;
    h.isMapping = true;
    FlashReader r(h, grid(0, 3, 1));
    r.start();
    r.pass();
    const uint64_t gaps[] = {0, 1000, 2000, 500};
    float az = 0;
    for (uint64_t gap : gaps) {
        h.now += gap;
        h.rotator = az++;
        r.pass();
    }
    // 1000, then (3 x 1000 + 2000) / 4 = 1250, then (3 x 1250 + 500) / 4 = 1062.
    EXPECT_EQ(r.averageIntervalMs(), 1062u);
}

TEST(FlashReader, AdaptiveTimeout) {
    struct Case {
        uint64_t intervalMs, timeoutMs;
    };
    for (const Case c : {Case{0, 15000}, {400, 3000}, {2000, 10000}, {20000, 60000}}) {
        FakeHost h;
        h.isMapping = true;
        FlashReader r(h, grid(0, 20, 5));
        r.start();
        r.pass();
        if (c.intervalMs > 0) {
            h.rotator = 0;
            r.pass();
            h.now += c.intervalMs;
            h.rotator = 5;
            r.pass();
        }
        EXPECT_EQ(r.timeoutMs(), c.timeoutMs) << c.intervalMs;
    }
}

TEST(FlashReader, NoReadingWarnsOncePerTimeout) {
    FakeHost h;
    h.rotator = -100; // far before the grid
    FlashReader r(h, grid(0, 20, 5));
    r.start();
    h.isMapping = true;
    r.pass();
    h.now += 15000;
    r.pass();
    EXPECT_TRUE(h.lines.empty()); // not over the time-out yet
    h.now += 1;
    r.pass();
    ASSERT_EQ(h.lines.size(), 1u);
    EXPECT_EQ(h.lines[0], "WARNING - NO FLASH READING  elapsed_ms=15001  adaptive_timeout_ms=15000  current_index=1  "
                          "avg_interval_ms=0");
    h.now += 15000;
    r.pass();
    EXPECT_EQ(h.lines.size(), 1u);
    h.now += 1;
    r.pass();
    EXPECT_EQ(h.lines.size(), 2u);
}

TEST(FlashReader, TimeoutCountsOnlyWhileCaptureIsAllowed) {
    FakeHost h;
    h.rotator = -100;
    FlashReader r(h, grid(0, 20, 5));
    r.start();
    // The worker's reset and set-up: a minute without capture.
    r.pass();
    h.now += 60000;
    r.pass();
    h.isMapping = true;
    r.pass();
    EXPECT_TRUE(h.lines.empty());
    h.now += 15001;
    r.pass();
    EXPECT_EQ(h.lines.size(), 1u);
    EXPECT_TRUE(h.logged("WARNING - NO FLASH READING  elapsed_ms=15001  "));
}

TEST(FlashReader, StopSendsTheRotatorStopAsLastAct) {
    FakeHost h;
    h.isMapping = true;
    FlashReader r(h, grid(0, 20, 5));
    h.onSleep = [](FakeHost& w) {
        if (w.now > 1600) w.stop = true;
    };
    r.run();
    EXPECT_EQ(h.stops, 1);
    EXPECT_GE(h.now, 1000u + 500u); // the start delay came first
}

TEST(FlashReader, ASecondRunStartsWithEmptyMemory) {
    FakeHost h;
    h.isMapping = true;
    FlashReader r(h, grid(0, 20, 5));
    r.start();
    for (float az : {0.f, 5.f, 10.f}) {
        h.rotator = az;
        r.pass();
        r.pass();
    }
    ASSERT_EQ(r.targetIndex(), 4);
    h.rotator = 0;
    h.lines.clear();
    r.start();
    EXPECT_EQ(h.lastTarget.index, 0); // published at once, before the start delay
    r.pass();
    r.pass();
    EXPECT_EQ(h.lines, std::vector<std::string>{"FIRST READING  index=1  UP"});
}

TEST(FlashReader, WholeMapOfSweptRows) {
    // Grid 0..20 at 5: three rows of five; the rotator at 5 deg/s reports
    // every 100 ms, so each grid azimuth is reported exactly.
    FakeHost h;
    h.accuracy = 0.5f; // capture window 0: the levels are the grid azimuths
    RowSweep sweep{0, 20, 5.0, 100, 1500, 3, 5};
    h.onSleep = std::ref(sweep);
    FlashReader r(h, grid(0, 20, 5));
    r.run();
    EXPECT_EQ(h.levels(), (std::vector<float>{0, 5, 10, 15, 20, 20, 15, 10, 5, 0, 0, 5, 10, 15, 20}));
    EXPECT_EQ(h.lines, (std::vector<std::string>{"FIRST READING  index=1  UP",
                                                 "DIRECTION CHANGE  last_index=5  new_index=5  DOWN",
                                                 "DIRECTION CHANGE  last_index=1  new_index=1  UP"}));
    EXPECT_EQ(h.stops, 1);
}

TEST(FlashReader, SparseReportsMissGridAzimuthsAndWarn) {
    // Reports every 1.5 s at 5 deg/s: 7.5 degrees between two reports, so
    // most grid azimuths pass unseen; the index is held and the row is short.
    FakeHost h;
    RowSweep sweep{0, 120, 5.0, 1500, 1000, 2, 25, true};
    h.onSleep = [&](FakeHost& w) {
        sweep(w);
        if (w.now > 200000) w.stop = true;
    };
    FlashReader r(h, grid(0, 120, 5));
    r.run();
    EXPECT_LT(h.stored.size(), 50u);
    EXPECT_TRUE(h.logged("WARNING - NO FLASH READING  elapsed_ms="));
    // The log says which grid azimuth was passed, and why: no report came
    // within 4..6.
    EXPECT_TRUE(h.logged("WARNING - GRID AZIMUTH PASSED UNSEEN, REPORTS TOO SELDOM  index=2  target=5  reported=7.5  "
                         "last_before=0  first_after=7.5  UP"))
        << ::testing::PrintToString(h.lines);
}

// A rotator turning up from 160 that reports every `reportMs` as it goes
// `stepDeg` on, dated by arrival. While `held`, the station is paused: the
// reports arrive and wait, unseen, until deliver() hands them on.
struct ReportingRotator {
    double az = 160.0, stepDeg;
    uint64_t reportMs, next;
    bool held = false;
    std::vector<station::PositionReport> waiting;

    void operator()(FakeHost& h) {
        for (; h.now >= next; next += reportMs) {
            az += stepDeg;
            const station::PositionReport r{static_cast<int64_t>(next) * 1000,
                                            static_cast<float>(std::round(az * 10) / 10)};
            waiting.push_back(r);
        }
        if (!held) deliver(h);
    }
    void deliver(FakeHost& h) {
        for (const auto& r : waiting) {
            h.history.push_back(r);
            h.rotator = r.azimuthDeg;
        }
        waiting.clear();
    }
};

// A row of 160..170, the rotator at 160.0 turning `stepDeg` between two
// reports, which come as events every `reportMs` from `firstMs`; the reader
// started (its start delay over) at the accuracy `accuracyDeg`.
struct ReportedRow {
    FakeHost h;
    FlashReader r{h, grid(160, 170, 1)};
    ReportingRotator rotator;
    ReportedRow(float accuracyDeg, double stepDeg, uint64_t reportMs, uint64_t firstMs)
        : rotator{160.0, stepDeg, reportMs, firstMs, false, {}} {
        h.reportsAsEvents = true;
        h.accuracy = accuracyDeg;
        r.start();
        h.report(160.0f);
    }
};

// A reading whose receiver blocks come `silentMs` late; its samples then
// last 25 ms.
void blocksComeLate(FakeHost& w, int silentMs) {
    w.silentMs = silentMs;
    w.sleepMs(silentMs);
    w.samplesUs = std::make_pair(w.nowUs(), w.nowUs() + 25000);
    w.sleepMs(25);
}

// A grid azimuth the rotator turned past without a reading is logged once,
// with its cause read from the dated reports: one came inside the window and
// was overtaken while the whole station was held back, or none came inside.
// The reader stays on it, so each later grid azimuth of the row gets no
// reading either: each gets its line as the rotator passes it (beyond the
// grid azimuth itself, the window being 0), naming the miss it follows. The
// worker hears the miss's cause.
TEST(FlashReader, AGridAzimuthPassedUnseenIsLoggedOnceWithItsCause) {
    struct Case {
        const char* name;
        double stepDeg;
        uint64_t reportMs;
        uint64_t holdAtMs; // 0: never held
        std::vector<std::string> warnings;
        MissCause cause;
    };
    const auto skipped = [](int index, int target, const char* reported) {
        return "WARNING - GRID AZIMUTH SKIPPED AFTER A MISS  index=" + std::to_string(index) +
               "  target=" + std::to_string(target) + "  reported=" + reported + "  miss_index=2  miss_target=161  UP";
    };
    const Case cases[] = {
        // 2 deg/s, a report every 0.05 s; paused 0.6 s from 1852 ms, while
        // 160.8 .. 161.9 arrive (161.0 at 2000 ms). After the pause the reader
        // looks once before the reports are handed on, then 2 ms later. By
        // 2600 ms the rotator reports 162.1, past 162.
        {"station held back", 0.1, 50, 1852,
         {"WARNING - GRID AZIMUTH PASSED UNSEEN, STATION HELD BACK  index=2  target=161  reported=161.9  "
          "in_window=161  waited_ms=454  UP",
          skipped(3, 162, "162.1")},
         MissCause::StationHeldBack},
        // 6 deg/s, a report every 0.15 s: 160.0, 160.9, 161.8, then 162.7
        // .. 166.3 by 2550 ms, each the first past a grid azimuth.
        {"reports too seldom", 0.9, 150, 0,
         {"WARNING - GRID AZIMUTH PASSED UNSEEN, REPORTS TOO SELDOM  index=2  target=161  reported=161.8  "
          "last_before=160.9  first_after=161.8  UP",
          skipped(3, 162, "162.7"), skipped(4, 163, "163.6"), skipped(5, 164, "164.5"), skipped(6, 165, "165.4"),
          skipped(7, 166, "166.3")},
         MissCause::ReportsTooSeldom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Window 0: the grid azimuth itself.
        ReportedRow row(0.5f, c.stepDeg, c.reportMs, 1500 + c.reportMs);
        FakeHost& h = row.h;
        FlashReader& r = row.r;
        ReportingRotator& rotator = row.rotator;
        ASSERT_EQ(h.now, 1500u);
        h.onSleep = std::ref(rotator);
        h.isMapping = true;
        while (h.now < 2600) {
            if (c.holdAtMs != 0 && h.now == c.holdAtMs) {
                rotator.held = true;
                h.sleepMs(600);
                r.pass();
                rotator.held = false;
                rotator.deliver(h);
                h.sleepMs(2);
            }
            r.pass();
            h.sleepMs(2);
        }
        std::vector<std::string> expected{"FIRST READING  index=1  UP"};
        expected.insert(expected.end(), c.warnings.begin(), c.warnings.end());
        EXPECT_EQ(h.lines, expected);
        EXPECT_EQ(h.cause(), c.cause);
    }
}

// Within the window's whole degrees of a grid azimuth it is taken, not
// passed; nor is the row's last one, taken, when the rotator ends the row a
// little beyond it.
TEST(FlashReader, AGridAzimuthTakenIsNotPassedUnseen) {
    FakeHost still;
    FlashReader r2(still, grid(0, 20, 5));
    r2.start();
    still.isMapping = true;
    still.accuracy = 2.5f;
    for (float az : {0.0f, 0.0f, 6.9f, 7.0f}) {
        still.rotator = az;
        r2.pass();
    }
    EXPECT_EQ(still.stored.size(), 2u);
    EXPECT_FALSE(still.logged("WARNING - GRID AZIMUTH PASSED UNSEEN")) << ::testing::PrintToString(still.lines);
    // Nor is the row's last grid azimuth, taken, when the rotator ends the
    // row a little beyond it (below one degree the window is the azimuth).
    FakeHost end;
    FlashReader r3(end, grid(0, 10, 5));
    r3.start();
    end.isMapping = true;
    end.accuracy = 0.1f;
    for (float az : {0.0f, 0.0f, 5.0f, 10.0f, 10.4f, 10.4f}) {
        end.rotator = az;
        r3.pass();
    }
    EXPECT_EQ(end.stored.size(), 3u);
    EXPECT_FALSE(end.logged("WARNING - GRID AZIMUTH PASSED UNSEEN")) << ::testing::PrintToString(end.lines);
}

// The receiver's read hangs mid-row as the reading of 162 begins (the
// rotator reported at 161.8; the capture window is 1 degree), while the
// rotator turns on at 6 deg/s, reporting every 0.15 s. Its blocks come a
// second later, at 167.8, or none come for 3 s. The log names the cause and
// how long no block came, for the reading it took out of the window and for
// the next grid azimuth passed while the reader waited for it, and never
// blames a station held back or the reports: the receiver, or, when the
// capture thread waited that second for a processor (990 ms of the 1000),
// that thread held back; or either, when the system does not say. The reader
// then stays at 162, and each later grid azimuth gets its line as the
// rotator passes it, naming the miss it follows (163 to 166 first passed
// while the reader waited on 163, whose reading 162 still held open). The
// worker hears the cause. No reading of the late blocks is stored.
TEST(FlashReader, AMissWhoseBlocksDidNotComeNamesWhatHeldThemBack) {
    struct Case {
        const char* what;
        bool blocksCome;
        std::optional<int64_t> captureWaitMs;
        std::string cause, figures; // as the lines give them
        MissCause published;
    };
    const Case cases[] = {
        {"the receiver's blocks a second late", true, 0, "NO BLOCK FROM THE RECEIVER",
         "no_block_ms=1000  capture_wait_ms=0", MissCause::Receiver},
        {"the capture thread held back a second", true, 990, "CAPTURE THREAD HELD BACK",
         "no_block_ms=1000  capture_wait_ms=990", MissCause::CaptureHeldBack},
        {"a second late, the capture thread's wait not known", true, std::nullopt,
         "NO BLOCK FROM THE RECEIVER OR CAPTURE THREAD HELD BACK", "no_block_ms=1000", MissCause::ReceiverOrCapture},
        {"no block for 3 s", false, 0, "", "", MissCause::Receiver},
    };
    const auto skipped = [](int index, const char* reported, int missIndex) {
        return "WARNING - GRID AZIMUTH SKIPPED AFTER A MISS  index=" + std::to_string(index) +
               "  target=" + std::to_string(159 + index) + "  reported=" + reported +
               "  miss_index=" + std::to_string(missIndex) + "  miss_target=" + std::to_string(159 + missIndex) +
               "  UP";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> expected{"FIRST READING  index=1  UP"};
        if (c.blocksCome) {
            expected.insert(expected.end(),
                            {"WARNING - GRID AZIMUTH PASSED UNSEEN, " + c.cause +
                                 "  index=4  target=163  reported=167.2  " + c.figures + "  UP",
                             skipped(5, "167.2", 4), skipped(6, "167.2", 4), skipped(7, "167.2", 4),
                             "WARNING - READING DROPPED, " + c.cause + "  index=3  target=162  " + c.figures +
                                 "  samples_at=167.80..167.95  reported=168.1  UP",
                             skipped(8, "168.1", 3), skipped(9, "169.9", 3), skipped(10, "170.8", 3),
                             skipped(11, "171.7", 3)});
        } else {
            // Found after the 3 s wait, at 179.8: every later grid azimuth passed.
            expected.push_back(
                "WARNING - NO SAMPLES FROM THE RECEIVER  index=3  target=162  no_block_ms=3000  held_back_ms=0  UP");
            for (int k = 4; k <= 11; ++k) expected.push_back(skipped(k, "179.8", 3));
        }
        ReportedRow row(1.0f, 0.9, 150, 1650);
        FakeHost& h = row.h;
        FlashReader& r = row.r;
        ReportingRotator& rotator = row.rotator;
        bool stalled = false;
        h.onSleep = [&](FakeHost& w) {
            rotator(w);
            if (!stalled && w.rotator >= 161.5f) w.samplesArrive = c.blocksCome;
        };
        h.isMapping = true;
        h.onTake = [&](FakeHost& w) {
            w.samplesUs.reset();
            w.silentMs = 14;
            w.captureWaitMs = 0;
            if (stalled || w.rotator < 161.5f) return;
            stalled = true;
            w.captureWaitMs = c.captureWaitMs;
            if (c.blocksCome) {
                blocksComeLate(w, 1000);
                return;
            }
            w.silentMs = 3000;
            w.sleepMs(3000);
        };
        while (h.now < 5000) {
            r.pass();
            h.sleepMs(2);
        }
        std::vector<std::string> warnings;
        for (const std::string& line : h.lines)
            if (line.rfind("WARNING - NO FLASH READING", 0) != 0) warnings.push_back(line);
        EXPECT_EQ(warnings, expected);
        EXPECT_EQ(h.levels(), (std::vector<float>{160, 160})); // 160 and 161, both taken at 160
        EXPECT_EQ(h.cause(), c.published);
        EXPECT_EQ(h.noSampleReports, c.blocksCome ? 0 : 1);
    }
}

// A reading of 162 waits for the receiver's blocks (at 2 deg/s, a report
// every 0.15 s) and is stored; later the station is held back about 1.2 s
// while the rotator crosses the window of 163 unseen. That miss is the station's:
// - the blocks 0.3 s late, the hold-back from 2500 ms: its report came after
//   the receiver delivered again;
// - the blocks 0.5 s late (from 2100 ms, at 161.2) while the rotator enters
//   the window of 163 (162.1 at 2550), the samples at 162.1 inside their own
//   window; the hold-back once the reader comes to 163 (taken at 2625 ms,
//   held until 3825, when the reports that came meanwhile are in): the
//   reports say the reader had its chance, whatever held the reading before.
TEST(FlashReader, AWindowCrossedWhileTheStationWasHeldBackIsTheStationsMiss) {
    struct Case {
        const char* what;
        int lateMs;
        bool holdAtIndex4; // else from 2500 ms
        uint64_t endMs;
        const char* passedLine;
        std::vector<float> levels;
    };
    const Case cases[] = {
        {"after the receiver delivered again", 300, false, 3800,
         "WARNING - GRID AZIMUTH PASSED UNSEEN, STATION HELD BACK  index=4  target=163  reported=164.2  "
         "in_window=162.1  waited_ms=1150  UP",
         {}},
        {"while the reader was free", 500, true, 3900,
         "WARNING - GRID AZIMUTH PASSED UNSEEN, STATION HELD BACK  index=4  target=163  reported=164.5  "
         "in_window=162.1  waited_ms=1277  UP",
         {160.0f, 160.0f, 161.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportedRow row(1.0f, 0.3, 150, 1650);
        FakeHost& h = row.h;
        FlashReader& r = row.r;
        ReportingRotator& rotator = row.rotator;
        h.onSleep = std::ref(rotator);
        h.isMapping = true;
        h.onTake = [late = c.lateMs](FakeHost& w) {
            w.samplesUs.reset();
            w.silentMs = 14;
            if (w.rotator < 161.0f || w.rotator > 161.5f) return;
            blocksComeLate(w, late);
        };
        bool held = false;
        // Held back until 3700 ms, or 1200 ms from index 4.
        const auto holdBack = [&] {
            held = true;
            rotator.held = true;
            h.sleepMs(c.holdAtIndex4 ? 1200 : 3700 - static_cast<int>(h.now));
            rotator.held = false;
            rotator.deliver(h);
        };
        while (h.now < c.endMs) {
            if (!c.holdAtIndex4 && !held && h.now >= 2500) holdBack();
            r.pass();
            if (c.holdAtIndex4 && !held && r.targetIndex() == 4) holdBack();
            h.sleepMs(2);
        }
        EXPECT_EQ(h.lines, (std::vector<std::string>{"FIRST READING  index=1  UP", c.passedLine}));
        EXPECT_EQ(h.stored.size(), 3u);
        if (!c.levels.empty()) {
            EXPECT_EQ(h.levels(), c.levels); // 162 stored
        }
        EXPECT_EQ(h.cause(), MissCause::StationHeldBack);
    }
}

namespace {

// A world told event by event, each at its time: a position report, capture
// raised or lowered, the direction of the row. While `held`, the station is
// paused: the events wait, unseen, until deliver() hands them on.
struct Script {
    struct Event {
        uint64_t atMs;
        enum { Report, Mapping, Forward } what;
        float value;
    };
    std::vector<Event> events;
    size_t next = 0;
    bool held = false;

    void report(uint64_t atMs, float az) { events.push_back({atMs, Event::Report, az}); }
    void mapping(uint64_t atMs, bool on) { events.push_back({atMs, Event::Mapping, on ? 1.0f : 0.0f}); }
    void forward(uint64_t atMs, bool on) { events.push_back({atMs, Event::Forward, on ? 1.0f : 0.0f}); }
    void operator()(FakeHost& h) {
        if (!held) deliver(h);
    }
    void deliver(FakeHost& h) {
        for (; next < events.size() && events[next].atMs <= h.now; ++next) {
            const Event& e = events[next];
            if (e.what == Event::Report) h.history.push_back({static_cast<int64_t>(e.atMs) * 1000, e.value});
            if (e.what == Event::Report) h.rotator = e.value;
            if (e.what == Event::Mapping) h.isMapping = e.value != 0;
            if (e.what == Event::Forward) h.isForward = e.value != 0;
        }
    }
};

} // namespace

// A miss made good no longer names the map's end. The rotator turns at
// 6 deg/s over 160..166 (windows of 1 degree overlap), reporting every 0.15
// s. The reading of 165 waits 0.3 s for the receiver's blocks, and the
// rotator, overshooting the row's end, reports 166.3 then: dropped, the
// receiver's miss. It settles back to 166.0, within the window of 165, and
// the reader, still at 165, takes it there. On the way back the station is
// held back 0.6 s after the reading of 164, while the rotator crosses the
// window of 163: that miss is the station's, and so is the map's end, with
// its message; the grid azimuths after it are named. (The passes, 2 ms
// apart, fall on odd milliseconds after the 325 ms of that reading: 164 is
// taken at 3751, the reader looks again at 4353, 453 ms after 163.3.)
TEST(FlashReader, AMissMadeGoodNamesTheMapsEndNoLongerALaterOneDoes) {
    FakeHost h;
    h.reportsAsEvents = true;
    h.accuracy = 1.0f;
    FlashReader r(h, grid(160, 166, 1));
    r.start();
    ASSERT_EQ(h.now, 1500u);
    Script world;
    uint64_t t = 1500;
    for (float az : {160.0f, 160.9f, 161.8f, 162.7f, 163.6f, 164.5f, 165.4f, 166.3f, 166.3f, 166.0f, 166.0f, 166.0f}) {
        world.report(t, az);
        t += 150;
    }
    world.mapping(3200, false);
    world.forward(3200, false);
    world.report(3300, 166.0f);
    world.report(3450, 166.0f);
    world.mapping(3500, true);
    t = 3600;
    for (float az : {165.1f, 164.2f, 163.3f, 162.4f, 161.5f, 160.6f, 160.0f, 160.0f}) {
        world.report(t, az);
        t += 150;
    }
    world.mapping(4700, false);
    h.onSleep = std::ref(world);
    h.isMapping = true;
    world.deliver(h);
    bool stalled = false;
    h.onTake = [&](FakeHost& w) {
        w.samplesUs.reset();
        w.silentMs = 14;
        if (stalled || !w.isForward || w.rotator < 164.5f) return;
        stalled = true;
        blocksComeLate(w, 300);
    };
    bool heldBack = false;
    while (h.now < 5000) {
        r.pass();
        if (!heldBack && !h.isForward && r.targetIndex() == 4) {
            heldBack = true;
            world.held = true;
            h.sleepMs(600);
            r.pass();
            world.held = false;
            world.deliver(h);
        }
        h.sleepMs(2);
    }
    std::vector<std::string> warnings;
    for (const std::string& line : h.lines)
        if (line.rfind("WARNING", 0) == 0 && line.rfind("WARNING - NO FLASH READING", 0) != 0) warnings.push_back(line);
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "WARNING - READING DROPPED, NO BLOCK FROM THE RECEIVER  index=6  target=165  no_block_ms=300  "
                  "capture_wait_ms=0  samples_at=166.30..166.30  reported=166.3  UP",
                  "WARNING - GRID AZIMUTH PASSED UNSEEN, STATION HELD BACK  index=4  target=163  reported=160.6  "
                  "in_window=163.3  waited_ms=453  DOWN",
                  "WARNING - GRID AZIMUTH SKIPPED AFTER A MISS  index=3  target=162  reported=160.6  miss_index=4  "
                  "miss_target=163  DOWN",
                  "WARNING - GRID AZIMUTH SKIPPED AFTER A MISS  index=2  target=161  reported=160  miss_index=4  "
                  "miss_target=163  DOWN",
                  "WARNING - GRID AZIMUTH SKIPPED AFTER A MISS  index=1  target=160  reported=160  miss_index=4  "
                  "miss_target=163  DOWN"}));
    // Row 1 whole, 165 taken where the rotator settled; row 2 up to 164.
    EXPECT_EQ(h.levels(), (std::vector<float>{160.0f, 160.0f, 161.8f, 162.7f, 163.6f, 166.0f, 166.0f, 166.0f, 166.0f,
                                              164.2f}));
    EXPECT_EQ(h.causes, (std::vector<MissCause>{MissCause::Receiver, MissCause::None, MissCause::StationHeldBack}));
    EXPECT_EQ(station::horizon::samplingErrorMessage(h.cause()), station::horizon::BusyMissText);
}

// A reading waits for the report after its samples (at 2 deg/s, a report
// every 0.15 s), and the station is held back 2.5 s right after taking it:
// the reports that came meanwhile are read before the wait is given up, as
// the wait leaves out the time the station was held back. The readings of
// 160 and 161, both taken at 160.0, are stored; nothing is dropped for want
// of a report.
TEST(FlashReader, AReadingsWaitForItsReportLeavesOutTheTimeTheStationWasHeldBack) {
    ReportedRow row(1.0f, 0.3, 150, 1650);
    FakeHost& h = row.h;
    FlashReader& r = row.r;
    ReportingRotator& rotator = row.rotator;
    h.onSleep = std::ref(rotator);
    h.onTake = [](FakeHost& w) { w.sleepMs(20); }; // each reading's samples last 20 ms
    h.isMapping = true;
    r.pass(); // index 0 becomes 1
    r.pass();
    r.pass();
    ASSERT_EQ(r.targetIndex(), 3); // 160 and 161 taken, waiting for a report after them
    rotator.held = true;
    h.sleepMs(2500);
    r.pass();
    rotator.held = false;
    rotator.deliver(h);
    h.sleepMs(2);
    r.pass();
    EXPECT_EQ(h.levels(), (std::vector<float>{160.0f, 160.0f}));
    for (const std::string& line : h.lines) EXPECT_EQ(line.find("DROPPED"), std::string::npos) << line;
}
