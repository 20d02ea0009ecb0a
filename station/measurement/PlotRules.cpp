/*
 * Widget-free rules of the plot window: fixed dB tables become the Y-end choice lists, built on
 * first use; integer arithmetic gives the zoom, reset and preset sizes; locale-formatted text
 * gives the caption, clock and marker labels. Elapsed time, time-marker steps and the repaint
 * decision are computed from values the caller passes in, so no function here keeps state between
 * calls.
 */
#include "PlotRules.h"

#include "platform/core/DateTime.h"
#include "platform/core/NumberFormat.h"
#include "station/measurement/MeasurementFiles.h"

#include <QLocale>

#include <cmath>

namespace station {

namespace {
constexpr int32_t YMaxDb[] = {45, 40, 35, 30, 25, 20, 15, 10, 5};
constexpr int32_t YMinDb[] = {-5, 0, 5, 10};
constexpr int64_t MsPerDay = 86400000;
} // namespace

namespace {
// The entries from `checkedFrom` on are checked against the other end first.
template <size_t N>
platform::ChoiceList<YChoice> yChoices(const int32_t (&db)[N], size_t checkedFrom) {
    platform::ChoiceList<YChoice> out;
    // Each label is the number plus "dB", and entries from index checkedFrom on are flagged:
    // YMaxDb with 7 flags 10dB and 5dB.
    for (size_t i = 0; i < N; ++i) out.push_back({std::to_string(db[i]) + "dB", YChoice{db[i], i >= checkedFrom}});
    return out;
}
} // namespace

const platform::ChoiceList<YChoice>& YMaxChoices() {
    // A function-local static, built on the first call, so every later call returns the same list.
    static const auto list = yChoices(YMaxDb, 7);
    return list;
}

const platform::ChoiceList<YChoice>& YMinChoices() {
    static const auto list = yChoices(YMinDb, 2);
    return list;
}

std::optional<YChoice> YMaxChoiceAt(int index) { return platform::choiceValue(YMaxChoices(), index); }

std::optional<YChoice> YMinChoiceAt(int index) { return platform::choiceValue(YMinChoices(), index); }

YRange ZoomRange(int32_t centreDb, int32_t zoomStep) {
    // Worked example: centre 20 at step 2 gives 17..23, a 6 dB span.
    return {centreDb + zoomStep - 5, centreDb - zoomStep + 5};
}

XRange XResetRange(int32_t xMaxStart, int32_t chartPointCount) {
    // Example: start 500 with 730 points gives 230..730; with 300 points it stays 0..500.
    const int32_t max = xMaxStart > chartPointCount ? xMaxStart : chartPointCount;
    return {max - PlotXSpan, max};
}

std::optional<PlotPresetSize> PlotPresetSizeAt(PlotPreset preset, int level) {
    static constexpr PlotPresetSize table[3][3] = {
        {{1450, 600, 1178}, {1087, 450, 883}, {815, 337, 662}}, // Big
        {{744, 600, 472}, {558, 450, 354}, {418, 337, 265}},    // Default
        {{1099, 600, 825}, {824, 450, 618}, {618, 337, 464}},   // Medium
    };
    // Only the level is range-checked; the preset's enum value picks the row in Big, Default,
    // Medium order.
    if (level < 0 || level > 2) return std::nullopt;
    return table[static_cast<int>(preset)][level];
}

QString MeasurementChartCaption(const MeasurementSettings& s) {
    const int32_t mhz = systemFrequencyMhz(s);
    return QStringLiteral("SARVEN HOLT  ") + QStringLiteral("Freq=") + QString::number(mhz) + QStringLiteral("Mhz") +
           QStringLiteral(", ") + QStringLiteral(" gain=") +
           QString::fromStdString(platform::FloatToStr(s.gainPosition / 2.0)) + QStringLiteral("dB") +
           QStringLiteral(", ") + QStringLiteral("MSPS=") +
           QString::fromStdString(platform::FloatToStr(s.sampleRate / 1000000.0));
}

QString LongTimeText(const QTime& time) {
    // The locale's long time without its zone name.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // Removing 't' drops the zone-name field, and trimmed() removes the space it leaves at the
    // end.
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(time, format.trimmed());
}

QString DateTimeText(double dateTime) {
    const QDateTime dt = platform::QtFromDateTime(dateTime);
    return QLocale::system().toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ') + LongTimeText(dt.time());
}

ElapsedParts ElapsedBetween(double startTime, double currentTime) {
    const double days = std::fabs(startTime - currentTime);
    // Whole days are discarded: a difference of 1.25 days is 108000000 ms, which leaves 21600000
    // ms, shown as 6:00:00.
    const int64_t ms = std::llround(days * MsPerDay) % MsPerDay;
    const int64_t sec = ms / 1000;
    return {static_cast<int>(sec / 3600), static_cast<int>(sec / 60 % 60), static_cast<int>(sec % 60)};
}

QString ElapsedText(const ElapsedParts& p) {
    return QStringLiteral("%1:%2:%3")
        .arg(p.hour, 2, 10, QLatin1Char('0'))
        .arg(p.min, 2, 10, QLatin1Char('0'))
        .arg(p.sec, 2, 10, QLatin1Char('0'));
}

bool LiveRepaintDue(bool pictureStale, int64_t nowMs, int64_t lastRepaintMs) {
    // A clock reading earlier than the last repaint also counts as due, so a backward jump cannot
    // stall repaints.
    return pictureStale && (nowMs - lastRepaintMs >= LiveRepaintIntervalMs || nowMs < lastRepaintMs);
}

TimeMarkerStep TimeMarkerStepFor(int32_t minutes, int32_t count, int32_t elapsedMin, int32_t chartPointCount) {
    TimeMarkerStep step;
    step.count = count;
    // Example: markers every 15 min at count 3 and elapsed minute 45 are due; the count becomes 4,
    // then 15 x 4 = 60 resets it to 0.
    if (minutes != 0 && minutes * count == elapsedMin) {
        step.due = true;
        step.count = count + 1;
        step.draw = chartPointCount > 10;
    }
    if (minutes * step.count == 60) step.count = 0;
    return step;
}

QString TimeMarkerLabel(const QString& longTimeText) {
    QString label;
    int colons = 0;
    for (int k = 0; k < longTimeText.size() && k < 5; ++k) {
        // Stops before the second colon is appended, and k < 5 caps the label at five characters.
        if (longTimeText[k] == QLatin1Char(':') && ++colons == 2) break;
        label += longTimeText[k];
    }
    return label;
}

} // namespace station
