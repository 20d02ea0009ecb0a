/*
 * Plans a noise horizon grid from settings, counts readings as they are stored, and turns the map
 * into file values and a saved file. plan checks the limits and the step through positionsOf and
 * sizes the reading table to A x E. point, row and column map reading numbers to the serpentine
 * grid, and taken_ grows only through store. saveHorizonFile makes every name and label check
 * before it writes.
 */
#include "HorizonMap.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "station/measurement/MeasurementFiles.h"

#include <QDir>

#include <cmath>
#include <stdexcept>

namespace station::horizon {

// The lists are function-local statics, built on the first call and shared by every caller.
const platform::ChoiceList<int>& dampingChoices() {
    static const platform::ChoiceList<int> list{{"100", 100},   {"300", 300},   {"500", 500},
                                                {"1000", 1000}, {"2000", 2000}, {"5000", 5000}};
    return list;
}

const platform::ChoiceList<float>& accuracyChoices() {
    static const platform::ChoiceList<float> list{{"0.1 deg.", 0.1f}, {"0.2 deg.", 0.2f}, {"0.5 deg.", 0.5f},
                                                  {"1.0 deg.", 1.0f}, {"2.0 deg.", 2.0f}, {"3.0 deg.", 3.0f}};
    return list;
}

int positionsOf(double minDeg, double maxDeg, double stepDeg) {
    // A zero, negative or NaN step, an infinite limit, or a maximum below the minimum gives 0.
    // Equal limits give 1.
    if (!(stepDeg > 0) || !std::isfinite(minDeg) || !std::isfinite(maxDeg) || maxDeg < minDeg) return 0;
    const double steps = (maxDeg - minDeg) / stepDeg;
    const double whole = std::round(steps);
    // A grid wider than any the lists allow is not a map either.
    if (std::fabs(steps - whole) > 1e-6 || whole > 100000) return 0;
    return static_cast<int>(whole) + 1;
}

std::variant<HorizonMap, QString> HorizonMap::plan(const HorizonSettings& s) {
    const QString stepText = QString::fromStdString(platform::FloatToStr(s.stepDeg));
    // Written as !(max > min), this check also refuses NaN limits and equal limits, which
    // positionsOf would accept.
    if (!(s.azimuthMaxDeg > s.azimuthMinDeg) || !(s.elevationMaxDeg > s.elevationMinDeg))
        return QStringLiteral("Sarvenholt Error:\nThe minimum of each range must lie below its maximum.");
    const int a = positionsOf(s.azimuthMinDeg, s.azimuthMaxDeg, s.stepDeg);
    const int e = positionsOf(s.elevationMinDeg, s.elevationMaxDeg, s.stepDeg);
    if (a == 0 || e == 0)
        return QStringLiteral("Sarvenholt Error:\nA step of %1 deg. does not divide the azimuth and elevation "
                              "ranges.\nChoose another step.")
            .arg(stepText);
    HorizonMap map;
    map.settings_ = s;
    map.azimuthCount_ = a;
    map.elevationCount_ = e;
    // The product is taken in size_t. The table is zero-filled, so readings not yet reached stay
    // 0.
    map.readings_.assign(static_cast<size_t>(a) * static_cast<size_t>(e), 0.0);
    return map;
}

// k must lie in 1..N. With A = 360, k = 361 falls in row 1 at p = 0, which is column 359 (the
// azimuth maximum), and k = 362 is column 358.
GridPoint HorizonMap::point(int k) const {
    const int r = (k - 1) / azimuthCount_;
    const int p = (k - 1) % azimuthCount_;
    const int column = r % 2 == 0 ? p : azimuthCount_ - 1 - p;
    return {azimuthAt(column), elevationAt(r)};
}

int HorizonMap::column() const {
    if (taken_ == 0) return 0;
    const int p = (taken_ - 1) % azimuthCount_;
    // The direction comes from the newest reading's row, so the column matches point(taken_). With
    // A = 360 and 361 readings, that is row 1, column 359.
    return forward() ? p : azimuthCount_ - 1 - p;
}

bool HorizonMap::store(double readingDb) {
    if (taken_ >= sampleCount()) return false;
    // Readings are kept in the order they were taken, index k - 1, not in grid order, so odd rows
    // lie reversed in azimuth.
    readings_[static_cast<size_t>(taken_)] = readingDb;
    ++taken_;
    return true;
}

platform::NoiseHorizonFileValues horizonFileValues(const HorizonMap& map, const HorizonFileInputs& in) {
    platform::NoiseHorizonFileValues v;
    const HorizonSettings& s = map.settings();
    v.azimuthCount = map.azimuthCount();
    v.elevationCount = map.elevationCount();
    v.loConverterMhz = platform::TryStrToFloat(in.loText).value_or(0.0);
    // LO text that is no number, or is infinite, is written as 0.
    if (!std::isfinite(v.loConverterMhz)) v.loConverterMhz = 0;
    v.onTheFly = s.onTheFly;
    v.readingsDb = map.readings();
    v.label = in.label;
    v.startStamp = in.startStamp;
    v.endStamp = in.endStamp;
    v.stepDeg = s.stepDeg;
    v.azimuthMinDeg = s.azimuthMinDeg;
    v.azimuthMaxDeg = s.azimuthMaxDeg;
    v.elevationMinDeg = s.elevationMinDeg;
    v.elevationMaxDeg = s.elevationMaxDeg;
    // Integer division truncates: 144300000 Hz gives 144.
    v.receiverFrequencyMhz = in.centerFrequencyHz / 1000000;
    // Slider positions 0..100 give 0..50 dB, so 37 gives 18.5.
    v.gainDb = in.gainSliderPosition / 2.0;
    v.sampleRateMsps = in.sampleRateHz / 1000000.0;
    return v;
}

std::string saveHorizonFile(const std::string& folder, const HorizonMap& map, const HorizonFileInputs& in) {
    // Every check comes before the file is touched.
    if (map.empty()) throw SaveNameError("ERROR : no map has been made yet; there are no readings to save.");
    const std::string name = platform::noiseMapFileName(in.label, in.startStamp);
    if (auto problem = saveNameProblem(QString::fromLocal8Bit(name.c_str())))
        throw SaveNameError(problem->toStdString());
    const platform::NoiseHorizonFileValues values = horizonFileValues(map, in);
    try {
        // Only std::invalid_argument is read as a bad label here; any other exception passes
        // through unchanged.
        platform::encodeNoiseHorizonFile(values);
    } catch (const std::invalid_argument&) {
        throw SaveNameError("ERROR : the location label cannot be written into the noise horizon file.");
    }
    // The file goes into the folder, but only the bare name is returned.
    platform::writeNoiseHorizonFile(
        QDir(QString::fromStdString(folder)).filePath(QString::fromLocal8Bit(name.c_str())).toStdString(), values);
    return name;
}

} // namespace station::horizon
