#include "FlashReader.h"

#include <algorithm>
#include <cmath>

namespace station::flash {

QString directionText(Direction direction) {
    return direction == Direction::Up ? QStringLiteral("UP") : QStringLiteral("DOWN");
}

QString causeText(MissCause cause) {
    switch (cause) {
    case MissCause::None: break;
    case MissCause::Receiver: return QStringLiteral("NO BLOCK FROM THE RECEIVER");
    case MissCause::CaptureHeldBack: return QStringLiteral("CAPTURE THREAD HELD BACK");
    case MissCause::ReceiverOrCapture: return QStringLiteral("NO BLOCK FROM THE RECEIVER OR CAPTURE THREAD HELD BACK");
    case MissCause::StationHeldBack: return QStringLiteral("STATION HELD BACK");
    case MissCause::RotatorLeftWindow: return QStringLiteral("ROTATOR LEFT THE WINDOW");
    case MissCause::ReportsTooSeldom: return QStringLiteral("REPORTS TOO SELDOM");
    case MissCause::NoReport: return QStringLiteral("NO POSITION REPORT AFTER IT");
    }
    return {};
}

MissCause blockCause(const BlockDelay& delay) {
    if (delay.noBlockMs < ReceiverLateMs) return MissCause::None;
    const int64_t receiverMs = delay.noBlockMs - delay.stationHeldBackMs - delay.captureWaitMs.value_or(0);
    if (receiverMs >= ReceiverLateMs) return delay.captureWaitMs ? MissCause::Receiver : MissCause::ReceiverOrCapture;
    if (!delay.captureWaitMs || delay.stationHeldBackMs >= *delay.captureWaitMs) return MissCause::StationHeldBack;
    return MissCause::CaptureHeldBack;
}

namespace {
// "no_block_ms=..", the capture thread's wait for a processor where known,
// and the time the whole station did not run, if any.
QString blockFigures(const BlockDelay& delay) {
    QString text = QStringLiteral("no_block_ms=%1").arg(delay.noBlockMs);
    if (delay.captureWaitMs) text += QStringLiteral("  capture_wait_ms=%1").arg(*delay.captureWaitMs);
    if (delay.stationHeldBackMs > 0) text += QStringLiteral("  station_held_back_ms=%1").arg(delay.stationHeldBackMs);
    return text;
}
} // namespace

FlashReader::FlashReader(FlashReaderHost& host, std::vector<double> gridAzimuthsDeg, int reportWaitMs)
    : host_(host), grid_(std::move(gridAzimuthsDeg)), reportWaitMs_(reportWaitMs) {}

void FlashReader::run() {
    start();
    while (pass()) host_.sleepMs(PassPauseMs);
}

void FlashReader::start() {
    index_ = 0;
    updateTarget(); // FlashTargetIndex 0 while the worker resets and sets up
    host_.sleepMs(StartDelayMs);
    lastUpIndex_.reset();
    lastDownIndex_.reset();
    pending_.clear();
    firstPending_ = true;
    lastIndex_ = -1;
    lastDirection_ = Direction::Up;
    lastTickMs_ = host_.nowMs();
    averageIntervalMs_ = 0;
    eventCount_ = skippedCount_ = okRun_ = 0;
    pausedSinceCheck_ = true;
    timeoutSinceMs_ = lastTickMs_;
    missExplained_.reset();
    lastDelay_ = {};
    freeSinceUs_ = host_.reportClockUs();
    standing_.reset();
    namedThrough_.reset();
}

void FlashReader::moveTo(int32_t index) {
    if (index == index_) return;
    index_ = index;
    freeSinceUs_ = host_.reportClockUs();
}

bool FlashReader::pass() {
    // A pass that drops a reading takes no new one: the worker, waiting at a
    // row's end for the readings under way, sees none until the next pass.
    const bool kept = settle();
    updateTarget();
    if (!kept) {
        checkTimeout();
    } else if (host_.mapping()) {
        updateTarget();
        // The whole-degree part of the accuracy: 0 below one degree, so the
        // reported azimuth must then equal the grid azimuth.
        const int window = static_cast<int>(std::trunc(host_.accuracyDeg()));
        const auto rowLength = static_cast<int32_t>(grid_.size());

        int32_t i = index_;
        if (static_cast<float>(window) >= target_.distanceDeg && i >= 1 && lastUpIndex_ != i &&
            tryCapture(i, Direction::Up)) {
            lastUpIndex_ = i;
            moveTo(i + 1);
        }
        updateTarget();
        if (index_ > rowLength) index_ = rowLength;

        updateTarget();
        i = index_;
        if (static_cast<float>(window) >= target_.distanceDeg && i >= 1 && lastDownIndex_ != i &&
            tryCapture(i, Direction::Down)) {
            lastDownIndex_ = i;
            moveTo(i - 1);
        }
        updateTarget();
        if (index_ == 0) index_ = 1;

        checkPassedUnseen();
        nameSkipped(false);
        checkTimeout();
    } else {
        pausedSinceCheck_ = true;
        nameSkipped(true);
    }
    if (host_.stopRequested()) {
        // Readings still waiting for their report are not stored: the map
        // has ended.
        pending_.clear();
        host_.readingUnderWay(false);
        host_.sendStop();
        return false;
    }
    return true;
}

void FlashReader::updateTarget() {
    if (index_ < 0) return;
    target_.index = index_;
    target_.rotatorAzimuthDeg = host_.rotatorAzimuthDeg();
    const bool inGrid = index_ >= 1 && static_cast<size_t>(index_) <= grid_.size();
    target_.targetAzimuthDeg = inGrid ? static_cast<float>(grid_[static_cast<size_t>(index_) - 1]) : 0.0f;
    target_.distanceDeg = std::fabs(target_.rotatorAzimuthDeg - target_.targetAzimuthDeg);
    host_.publishTarget(target_);
}

// Asked again right before each capture, the direction first: the worker
// lowers HorizonMapping before it turns at a row's end, so a new direction
// seen with capture still allowed belongs to a row that has begun. A row that
// ended after the pass began thus gives no reading at the old elevation.
bool FlashReader::allowed(Direction direction) {
    const bool forward = host_.forward();
    if (forward != (direction == Direction::Up)) return false;
    return host_.mapping();
}

// Marked under way before capture is asked for: a worker that lowers
// capture and then sees no reading under way knows none can begin any more.
// A reading stays under way until it is stored or dropped.
bool FlashReader::tryCapture(int32_t index, Direction direction) {
    host_.readingUnderWay(true);
    const bool taken = allowed(direction) && capture(index, direction);
    host_.readingUnderWay(!pending_.empty());
    return taken;
}

// A reading whose capture overlaps the row's end was taken on that row, at
// its last grid azimuth, before the elevation moves: it is stored as the
// row's reading. Without fresh samples nothing is stored or counted, and the
// log names the receiver. Otherwise it waits for the report after its
// samples, and the reader goes on meanwhile; true unless it (or one taken
// before it) was dropped, which holds the index at the dropped one.
bool FlashReader::capture(int32_t index, Direction direction) {
    const int64_t beganUs = host_.reportClockUs();
    const std::optional<FlashReading> reading = host_.takeReading(ReadingBlocks);
    const BlockDelay delay = host_.blockDelay();
    if (!reading) {
        if (!host_.stopRequested()) {
            missExplained_ = std::make_pair(index, direction);
            write(QStringLiteral("WARNING - NO SAMPLES FROM THE RECEIVER  index=%1  target=%2  no_block_ms=%3  "
                                 "held_back_ms=%4  %5")
                      .arg(index)
                      .arg(grid_[static_cast<size_t>(index) - 1])
                      .arg(delay.noBlockMs)
                      .arg(delay.heldBackMs)
                      .arg(directionText(direction)));
            stand(index, direction, MissCause::Receiver);
            host_.noSamples();
        }
        return false;
    }
    lastDelay_ = delay;
    const std::optional<int32_t> lastBefore = direction == Direction::Up ? lastUpIndex_ : lastDownIndex_;
    pending_.push_back({index, direction, *reading, lastBefore, reading->toUs, beganUs, delay,
                        platform::HeldBackClock(reading->toUs / 1000)});
    return settle();
}

bool FlashReader::settle() {
    bool kept = true;
    while (!pending_.empty()) {
        MissCause cause = MissCause::None;
        const Verdict v = judge(pending_.front(), cause);
        if (v == Verdict::Waiting) break;
        if (v == Verdict::Dropped) {
            // The grid azimuth stays missing; readings taken after it would
            // fill its place, so they go too.
            const Pending& p = pending_.front();
            moveTo(p.index);
            missExplained_ = std::make_pair(p.index, p.direction);
            (p.direction == Direction::Up ? lastUpIndex_ : lastDownIndex_) = p.lastIndexBefore;
            if (cause != MissCause::None) stand(p.index, p.direction, cause);
            pending_.clear();
            kept = false;
            break;
        }
        pending_.erase(pending_.begin());
    }
    host_.readingUnderWay(!pending_.empty());
    return kept;
}

// A reading is judged by where the rotator was while its samples were taken:
// from the reports either side of its first and its last sample, on the
// straight line between them, since the rotator turns one way at a steady
// speed along a row. Both must lie within the accuracy of the grid azimuth;
// otherwise it is dropped. A busy machine that holds the station back after
// the samples were taken thus costs nothing, and one that held it back
// before shows in the samples' time.
//
// A rotator program may report only while it turns: one standing at a grid
// azimuth (the arrival at a row's end) is asked, and its answer is a
// position after the samples as well.
//
// A reading whose blocks came late (ReceiverLateMs or more without one, by
// the blocks' own dates) and that the rotator took out of the window is the
// miss of the receiver, or of its capture thread or the whole station held
// back, and its line says which: a block that stalled spans the stall, and
// the one after a stall comes late. One whose blocks came in time is the
// station's when the station stood StationStoodMs or more from the first
// report that put the rotator inside the window to the last sample.
//
// The wait for a report leaves out the time the reader was held back: the
// reports that came meanwhile, dated by their arrival, are read first.
FlashReader::Verdict FlashReader::judge(Pending& p, MissCause& cause) {
    const FlashReading& reading = p.reading;
    const float targetDeg = static_cast<float>(grid_[static_cast<size_t>(p.index) - 1]);
    const std::optional<station::PositionReport> after = host_.azimuthReportAtOrAfter(reading.toUs);
    if (!after && !host_.stopRequested()) {
        const int64_t now = host_.reportClockUs();
        if (p.reportWait.look(now / 1000) < reportWaitMs_) {
            if (now - p.askedUs >= int64_t{1000} * AskAfterMs) {
                host_.askAzimuth();
                p.askedUs = now;
            }
            return Verdict::Waiting;
        }
    }
    std::optional<float> first, last;
    if (after) {
        first = station::positionAt(reading.fromUs, host_.azimuthReportAtOrBefore(reading.fromUs),
                                    host_.azimuthReportAtOrAfter(reading.fromUs));
        last = station::positionAt(reading.toUs, host_.azimuthReportAtOrBefore(reading.toUs), after);
    }
    // Below one degree the capture needs the exact azimuth, which a turning
    // rotator never reports twice: afterwards the accuracy is the window.
    // A position on the window's edge (167.1 for 167 and 0.1) lies a float
    // rounding beyond it.
    const float accuracy = host_.accuracyDeg() + EdgeToleranceDeg;
    const auto inside = [&](const std::optional<float>& at) {
        return at && std::fabs(*at - targetDeg) <= accuracy;
    };
    if (inside(first) && inside(last)) {
        host_.storeReading(reading);
        logEvent(p.index, p.direction);
        madeGood(p.index, p.direction);
        return Verdict::Stored;
    }
    if (host_.stopRequested()) return Verdict::Dropped;
    const MissCause late = after ? blockCause(p.delay) : MissCause::None;
    // Blocks on time, yet the rotator left the window: the station may have
    // stood while the rotator crossed it, before the samples were taken.
    const int64_t stoodMs =
        after && late == MissCause::None ? host_.stationHeldBackMs(insideSinceUs(p), reading.toUs) : 0;
    cause = late != MissCause::None     ? late
            : !after                    ? MissCause::NoReport
            : stoodMs >= StationStoodMs ? MissCause::StationHeldBack
                                        : MissCause::RotatorLeftWindow;
    QString why = causeText(cause) + QStringLiteral("  index=%1  target=%2").arg(p.index).arg(static_cast<double>(targetDeg));
    if (late != MissCause::None) why += QStringLiteral("  ") + blockFigures(p.delay);
    else if (cause == MissCause::StationHeldBack) why += QStringLiteral("  station_held_back_ms=%1").arg(stoodMs);
    if (after)
        why += QStringLiteral("  samples_at=%1..%2  reported=%3")
                   .arg(static_cast<double>(first.value_or(0)), 0, 'f', 2)
                   .arg(static_cast<double>(last.value_or(0)), 0, 'f', 2)
                   .arg(static_cast<double>(after->azimuthDeg));
    write(QStringLiteral("WARNING - READING DROPPED, ") + why + QStringLiteral("  ") + directionText(p.direction));
    return Verdict::Dropped;
}

int64_t FlashReader::insideSinceUs(const Pending& p) {
    const auto target = static_cast<float>(grid_[static_cast<size_t>(p.index) - 1]);
    int64_t since = p.beganUs;
    for (const station::PositionReport& r : host_.azimuthReportsNewestFirst()) {
        if (r.atUs > p.beganUs) continue;
        if (std::fabs(r.azimuthDeg - target) > passedWindowDeg()) break;
        since = r.atUs;
    }
    return since;
}

void FlashReader::stand(int32_t index, Direction direction, MissCause cause) {
    standing_ = Standing{index, direction, cause};
    host_.missCause(cause);
}

// A reading stored where the reader stood at a miss makes it good. The grid
// azimuths passed meanwhile stay missing, for the same cause: the reader
// now stands at the next.
void FlashReader::madeGood(int32_t index, Direction direction) {
    if (!standing_ || standing_->index != index || standing_->direction != direction) return;
    const int32_t next = direction == Direction::Up ? index + 1 : index - 1;
    if (named(next, direction)) {
        standing_->index = next;
        return;
    }
    standing_.reset();
    host_.missCause(MissCause::None);
}

bool FlashReader::named(int32_t index, Direction direction) const {
    if (!namedThrough_ || namedThrough_->second != direction) return false;
    return direction == Direction::Up ? index <= namedThrough_->first : index >= namedThrough_->first;
}

float FlashReader::beyondDeg(int32_t index, Direction direction, float azimuthDeg) const {
    const auto target = static_cast<float>(grid_[static_cast<size_t>(index) - 1]);
    return direction == Direction::Up ? azimuthDeg - target : target - azimuthDeg;
}

float FlashReader::passedWindowDeg() { return std::trunc(host_.accuracyDeg()) + EdgeToleranceDeg; }

bool FlashReader::passed(int32_t index, Direction direction) {
    return beyondDeg(index, direction, host_.rotatorAzimuthDeg()) > passedWindowDeg();
}

// Once a reading is missing, the reader stays on its grid azimuth (readings
// taken after it would fill its place), so the row's later grid azimuths get
// none either: each gets its line, naming the miss, as the rotator passes
// it, and those left when the row ends (capture lowered) then.
void FlashReader::nameSkipped(bool rowEnded) {
    if (!standing_) return;
    const Direction direction = standing_->direction;
    if (!rowEnded && host_.forward() != (direction == Direction::Up)) return;
    const int32_t step = direction == Direction::Up ? 1 : -1;
    const auto rowLength = static_cast<int32_t>(grid_.size());
    for (int32_t j = standing_->index + step; j >= 1 && j <= rowLength; j += step) {
        if (named(j, direction)) continue;
        if (!rowEnded && !passed(j, direction)) break;
        write(QStringLiteral("WARNING - GRID AZIMUTH SKIPPED AFTER A MISS  index=%1  target=%2  reported=%3  "
                             "miss_index=%4  miss_target=%5  %6")
                  .arg(j)
                  .arg(grid_[static_cast<size_t>(j) - 1])
                  .arg(static_cast<double>(host_.rotatorAzimuthDeg()))
                  .arg(standing_->index)
                  .arg(grid_[static_cast<size_t>(standing_->index) - 1])
                  .arg(directionText(direction)));
        namedThrough_ = std::make_pair(j, direction);
    }
}

void FlashReader::logEvent(int32_t index, Direction direction) {
    const uint64_t t = host_.nowMs();
    ++eventCount_;
    if (firstPending_) {
        firstPending_ = false;
        lastIndex_ = index;
        lastDirection_ = direction;
        lastTickMs_ = t;
        averageIntervalMs_ = 0;
        okRun_ = 0;
        write(QStringLiteral("FIRST READING  index=%1  %2").arg(index).arg(directionText(direction)));
        return;
    }
    const uint64_t interval = t - lastTickMs_;
    if (interval > 0) averageIntervalMs_ = averageIntervalMs_ == 0 ? interval : (3 * averageIntervalMs_ + interval) / 4;

    if (direction != lastDirection_) {
        okRun_ = 0;
        write(QStringLiteral("DIRECTION CHANGE  last_index=%1  new_index=%2  %3")
                  .arg(lastIndex_)
                  .arg(index)
                  .arg(directionText(direction)));
    } else {
        const int32_t expected = direction == Direction::Up ? lastIndex_ + 1 : lastIndex_ - 1;
        if (index == expected) {
            if (++okRun_ == OkLineEvery) {
                okRun_ = 0;
                write(QStringLiteral("OK  index=%1  total=%2  avg_interval_ms=%3")
                          .arg(index)
                          .arg(eventCount_)
                          .arg(averageIntervalMs_));
            }
        } else {
            ++skippedCount_;
            write(QStringLiteral("WARNING - SKIPPED FLASH READING  expected=%1  captured=%2  previous=%3  %4  "
                                 "skipped_events=%5")
                      .arg(expected)
                      .arg(index)
                      .arg(lastIndex_)
                      .arg(directionText(direction))
                      .arg(skippedCount_));
        }
    }
    lastIndex_ = index;
    lastDirection_ = direction;
    lastTickMs_ = t;
}

// The rotator lies beyond the grid azimuth's window in the direction it
// turns: its reading can no longer be taken on this row. The reports, dated
// by their arrival, and the blocks' dates tell why. A report inside the
// window that the reader could see at this grid azimuth (the one standing
// when it came to it, or a later one) was overtaken before the reader found
// it: the station was held back (busy or suspended), and the time that
// report waited says how long at least. Every report inside came while the
// reader was still taking the reading before: the cause that held that
// reading, its blocks late (the receiver's, or its capture thread's, as the
// blocks' dates say), or else the station held back. None inside: the
// reports came too seldom for the rotator's speed, and the two either side
// of the window show the gap.
void FlashReader::checkPassedUnseen() {
    if (index_ < 1 || static_cast<size_t>(index_) > grid_.size()) return;
    const Direction direction = host_.forward() ? Direction::Up : Direction::Down;
    // The row's last grid azimuth stays the index once it is taken.
    if ((direction == Direction::Up ? lastUpIndex_ : lastDownIndex_) == index_) return;
    if (missExplained_ == std::make_pair(index_, direction) || named(index_, direction)) return;
    const float window = passedWindowDeg();
    const auto target = static_cast<float>(grid_[static_cast<size_t>(index_) - 1]);
    const auto beyond = [&](float azimuthDeg) { return beyondDeg(index_, direction, azimuthDeg); };
    const float rotator = host_.rotatorAzimuthDeg();
    if (beyond(rotator) <= window) return;
    missExplained_ = std::make_pair(index_, direction);
    const std::optional<station::PositionReport> atFree = host_.azimuthReportAtOrBefore(freeSinceUs_);
    const int64_t seenFromUs = atFree ? atFree->atUs : freeSinceUs_;

    // Back from the newest report: those beyond the window, then those in
    // it, then the last one short of it.
    std::optional<station::PositionReport> firstBeyond, firstInside, firstInsideFree, lastShort;
    for (const station::PositionReport& r : host_.azimuthReportsNewestFirst()) {
        const float b = beyond(r.azimuthDeg);
        if (b > window) {
            if (firstInside) break; // an earlier pass of the same azimuth
            firstBeyond = r;
        } else if (b >= -window) {
            firstInside = r;
            if (r.atUs >= seenFromUs) firstInsideFree = r;
        } else {
            lastShort = r;
            break;
        }
    }
    const MissCause late = firstInside && !firstInsideFree ? blockCause(lastDelay_) : MissCause::None;
    const MissCause cause = !firstInside           ? MissCause::ReportsTooSeldom
                            : late != MissCause::None ? late
                                                      : MissCause::StationHeldBack;
    const QString head = QStringLiteral("WARNING - GRID AZIMUTH PASSED UNSEEN, %1  index=%2  target=%3  reported=%4  ")
                             .arg(causeText(cause))
                             .arg(index_)
                             .arg(static_cast<double>(target))
                             .arg(static_cast<double>(rotator));
    const auto position = [](const std::optional<station::PositionReport>& r) {
        return r ? QString::number(static_cast<double>(r->azimuthDeg)) : QStringLiteral("none");
    };
    const station::PositionReport seen = firstInsideFree ? *firstInsideFree : firstInside.value_or(station::PositionReport{});
    const QString figure =
        cause == MissCause::ReportsTooSeldom
            ? QStringLiteral("last_before=%1  first_after=%2").arg(position(lastShort), position(firstBeyond))
        : late != MissCause::None
            ? blockFigures(lastDelay_)
            : QStringLiteral("in_window=%1  waited_ms=%2")
                  .arg(position(std::optional<station::PositionReport>(seen)))
                  .arg((host_.reportClockUs() - seen.atUs) / 1000);
    write(head + figure + QStringLiteral("  ") + directionText(direction));
    namedThrough_ = std::make_pair(index_, direction);
    stand(index_, direction, cause);
}

uint64_t FlashReader::timeoutMs() const {
    const uint64_t timeout = averageIntervalMs_ > 0 ? 5 * averageIntervalMs_ : FirstTimeoutMs;
    return std::clamp(timeout, MinTimeoutMs, MaxTimeoutMs);
}

void FlashReader::checkTimeout() {
    if (!host_.mapping()) {
        pausedSinceCheck_ = true;
        return;
    }
    const uint64_t now = host_.nowMs();
    if (pausedSinceCheck_) {
        pausedSinceCheck_ = false;
        timeoutSinceMs_ = now;
    }
    if (lastTickMs_ == 0) {
        lastTickMs_ = now;
        return;
    }
    const uint64_t timeout = timeoutMs();
    const uint64_t elapsed = now - std::max(lastTickMs_, timeoutSinceMs_);
    if (elapsed > timeout) {
        write(QStringLiteral("WARNING - NO FLASH READING  elapsed_ms=%1  adaptive_timeout_ms=%2  current_index=%3  "
                             "avg_interval_ms=%4")
                  .arg(elapsed)
                  .arg(timeout)
                  .arg(index_)
                  .arg(averageIntervalMs_));
        lastTickMs_ = now;
    }
}

} // namespace station::flash
