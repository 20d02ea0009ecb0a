#pragma once
// The sky explorer's rotator decisions, without widgets: the target table,
// the tracking tick, the jogs and the user presets. The window reads its
// edits, calls these and sends what they return.
#include "station/core/StationState.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace station::sky {

inline constexpr int TargetCount = 10;

// One item of the "Targets" group: its tracker timer (4 = the main window's
// sunTrackerTimer, the Sun's, up to 13) and where its right ascension and
// declination come from.
struct SkyTarget {
    const char* item;    // the group's caption
    int trackerTimer;    // 4..13
    int sourceIndex;     // into SkySources; -1 for the Sun, -2 for the Moon
};
const SkyTarget& skyTarget(int index); // index 0..9

// The right ascension text and the "#0.00" declination text that choosing
// target `index` shows.
struct TargetCoordinates {
    QString raText;
    QString decText;
};
TargetCoordinates targetCoordinates(int index, const StationState& station);

// One tracking tick after its two queries: the commands to send, from the
// edit texts (each 0 when it does not convert). Nothing while the rotator
// stands within 0.1 degree of the target in both axes, else the azimuth
// command and the elevation command with the target texts unchanged.
std::vector<QByteArray> trackingTickCommands(const QString& rotatorAz, const QString& targetAz,
                                             const QString& targetEl, const QString& rotatorEl);

enum class JogAxis { Azimuth, Elevation };
// The command of a jog by `step` degrees (+1 or -1) from the read-back
// text: the current value when a step up would pass 360 (azimuth) or 90
// (elevation), or a step down would go below 0; each direction checks only
// its own limit. Nothing when the read-back is empty.
std::optional<QByteArray> jogCommand(JogAxis axis, const QString& readBack, int step);

// A value held in single precision in the general number form, widened
// first: 120.3f gives "120.300003051758".
QString generalFromSingle(float value);

// The presets window's "Apply": the name first, then the azimuth and the
// elevation converted (a text that does not convert throws EConvertError,
// leaving what follows unchanged); the preset becomes usable only while
// PstRotator was found.
void applyRotatorPreset(RotatorPreset& preset, const std::string& name, const QString& azText,
                        const QString& elText, bool pstRotatorActive);
// "Reset": "NA", 0, 0, not usable.
void resetRotatorPreset(RotatorPreset& preset);

} // namespace station::sky
