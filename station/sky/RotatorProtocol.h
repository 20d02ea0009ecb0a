#pragma once
// The PstRotator text messages: commands and queries to the rotator program,
// its position answers back, and the presence test on the process list. Each
// message is the whole payload of one datagram, one byte per character,
// without terminator.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace station::rotator {

// The rotator program receives on this port; its answers come to the other.
inline constexpr uint16_t CommandPort = 12000;
inline constexpr uint16_t AnswerPort = 12001;

inline constexpr const char* ProgramName = "PstRotator.exe";

QByteArray StopCommand();
QByteArray TrackCommand(bool on);
QByteArray AzimuthQuery();
QByteArray ElevationQuery();
// `value` is the number text as the sender's window writes it.
QByteArray AzimuthCommand(const QString& value);
QByteArray ElevationCommand(const QString& value);

// 7-bit text to datagram bytes and back; anything else becomes "?".
QByteArray encode(const QString& text);
QString decode(const QByteArray& payload);

struct Answer {
    enum class Kind { Azimuth, Elevation } kind;
    QString value; // the number in the general form: "123.40" gives "123.4"
    QString datagram; // the answer as received, trimmed
    int64_t arrivedUs = 0; // when its datagram arrived (platform::SteadyMicroseconds); 0 unknown
};

// Longer payloads are not answers.
inline constexpr qsizetype MaxAnswerBytes = 64;

// The reference rule for answers: the trimmed text's first letter names the
// axis, the number starts at its fourth character; anything else is dropped.
std::optional<Answer> parseAnswer(const QByteArray& payload);

// true when a process of exactly that name (case and all) runs.
bool isRotatorProgramRunning(const std::vector<std::string>& processNames);

} // namespace station::rotator
