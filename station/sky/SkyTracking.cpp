/*
 * Turns the sky explorer's edit texts and station state into rotator command bytes and preset
 * values, keeping no state between calls. Targets map through a fixed table to the Sun, the Moon
 * or an entry of SkySources. The tracking tick and the jogs read numbers from the texts, using 0
 * where a text does not convert, and build their commands through the rotator protocol helpers.
 */
#include "SkyTracking.h"

#include "platform/core/NumberFormat.h"
#include "station/sky/RotatorProtocol.h"

#include <array>
#include <stdexcept>

namespace station::sky {

namespace {

// Row order is the target index 0..9. Each sourceIndex from 0 to 7 indexes SkySources, so
// SkySources must hold at least 8 entries or targetCoordinates throws.
constexpr std::array<SkyTarget, TargetCount> Targets{{
    {"Sun", 4, -1},
    {"Moon", 5, -2},
    {"Cygnus A", 6, 0},
    {"Taurus A", 7, 1},
    {"Cassiopea A", 8, 3},
    {"Sagittarius A", 9, 4},
    {"Virgo A", 10, 2},
    {"3C273", 11, 5},
    {"FRB 20220912A", 12, 6},
    {"FRB 20201124A", 13, 7},
}};

double numberOr0(const QString& text) { return platform::TryStrToFloat(text.toStdString()).value_or(0.0); }

QString fixed2(double v) { return QString::fromStdString(platform::FormatFloat("#0.00", v)); }

} // namespace

// The cast turns a negative index into a huge one, so at() throws std::out_of_range for it as well
// as for 10 and above.
const SkyTarget& skyTarget(int index) { return Targets.at(static_cast<size_t>(index)); }

TargetCoordinates targetCoordinates(int index, const StationState& s) {
    const SkyTarget& t = skyTarget(index);
    // The Sun and the Moon have their own fields instead of a SkySources entry; a declination of
    // -5 shows as "-5.00".
    if (t.sourceIndex == -1) return {s.SunRaText, fixed2(s.SunDec)};
    if (t.sourceIndex == -2) return {s.MoonRaText, fixed2(s.MoonDec)};
    const SkySource& src = s.SkySources.at(static_cast<size_t>(t.sourceIndex));
    return {src.RaText, fixed2(src.Dec)};
}

std::vector<QByteArray> trackingTickCommands(const QString& rotatorAz, const QString& targetAz,
                                             const QString& targetEl, const QString& rotatorEl) {
    // The sign is irrelevant because the check below is symmetric. Rotator 120.05 against target
    // 120.0 gives dAz 0.05, inside the window.
    const float dAz = static_cast<float>(numberOr0(rotatorAz) - numberOr0(targetAz));
    const float dEl = static_cast<float>(numberOr0(targetEl) - numberOr0(rotatorEl));
    // Both bounds are inclusive, so a difference of exactly 0.1 degree sends nothing.
    if (dEl >= -0.1 && dEl <= 0.1 && dAz >= -0.1 && dAz <= 0.1) return {};
    return {rotator::AzimuthCommand(targetAz), rotator::ElevationCommand(targetEl)};
}

QString generalFromSingle(float value) { return QString::fromStdString(platform::FloatToStr(value)); }

std::optional<QByteArray> jogCommand(JogAxis axis, const QString& readBack, int step) {
    if (readBack.isEmpty()) return std::nullopt;
    const float current = static_cast<float>(numberOr0(readBack));
    // Read-back 359.5 with step +1 gives 360.5, which is above 360, so the command repeats 359.5.
    // Elevation -2 with step +1 gives -1, which is sent because a step up checks only the top.
    float next = current + static_cast<float>(step);
    const float top = axis == JogAxis::Azimuth ? 360.0f : 90.0f;
    // Each direction has its own limit only: rotators with an overlap range
    // report values beyond the other one, and the jog still moves them.
    if (step > 0 ? next > top : next < 0.0f) next = current;
    const QString text = generalFromSingle(next);
    return axis == JogAxis::Azimuth ? rotator::AzimuthCommand(text) : rotator::ElevationCommand(text);
}

void applyRotatorPreset(RotatorPreset& preset, const std::string& name, const QString& azText,
                        const QString& elText, bool pstRotatorActive) {
    preset.Name = name;
    // Name is assigned before either conversion, so a failing azimuth text leaves the new name
    // with the old angles.
    preset.Azimuth = static_cast<float>(platform::StrToFloat(azText.toStdString()));
    preset.Elevation = static_cast<float>(platform::StrToFloat(elText.toStdString()));
    // Enabled is only ever set here, never cleared, so an inactive PstRotator leaves the preset's
    // previous Enabled value.
    if (pstRotatorActive) preset.Enabled = 1;
}

void resetRotatorPreset(RotatorPreset& preset) { preset = RotatorPreset{}; }

} // namespace station::sky
