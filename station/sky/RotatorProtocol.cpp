/*
 * Builds PstRotator's command and query datagrams and parses its answers. Text goes to bytes and
 * back one character per byte, and anything outside 7-bit ASCII becomes '?'. parseAnswer decodes
 * and trims the text, picks the axis from its first letter and reads the number from the fourth
 * character on. Any payload that does not fit gives no answer.
 */
#include "RotatorProtocol.h"

#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace station::rotator {

QByteArray encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    // Example: "12.5°" encodes as "12.5?", because ° lies above 127.
    for (QChar c : text) out.append(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?');
    return out;
}

QString decode(const QByteArray& payload) {
    QString out;
    out.reserve(payload.size());
    // char may be signed, so the test goes through unsigned char; bytes 128 to 255 become '?'.
    for (char c : payload) out.append(static_cast<unsigned char>(c) < 128 ? QChar(c) : QChar('?'));
    return out;
}

QByteArray StopCommand() { return QByteArrayLiteral("<PST><STOP>1</STOP></PST>"); }
QByteArray TrackCommand(bool on) {
    return on ? QByteArrayLiteral("<PST><TRACK>1</TRACK></PST>") : QByteArrayLiteral("<PST><TRACK>0</TRACK></PST>");
}
QByteArray AzimuthQuery() { return QByteArrayLiteral("<PST>AZ?</PST>"); }
QByteArray ElevationQuery() { return QByteArrayLiteral("<PST>EL?</PST>"); }
QByteArray AzimuthCommand(const QString& value) {
    return encode(QStringLiteral("<PST><AZIMUTH>") + value + QStringLiteral("</AZIMUTH></PST>"));
}
QByteArray ElevationCommand(const QString& value) {
    return encode(QStringLiteral("<PST><ELEVATION>") + value + QStringLiteral("</ELEVATION></PST>"));
}

namespace {
// Removes characters at or below the blank at both ends.
QString trimControls(const QString& s) {
    // The half-open range [b, e) shrinks from both ends; a string of only blanks and controls ends
    // with b == e and gives an empty result.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ') ++b;
    while (e > b && s[e - 1].unicode() <= ' ') --e;
    return s.mid(b, e - b);
}
} // namespace

std::optional<Answer> parseAnswer(const QByteArray& payload) {
    // PstRotator's answers are a few characters long: anything far longer is
    // not one of them, and is dropped before it is decoded.
    if (payload.size() > MaxAnswerBytes) return std::nullopt;
    const QString text = trimControls(decode(payload));
    if (text.isEmpty()) return std::nullopt;
    Answer::Kind kind;
    if (text[0] == 'A') kind = Answer::Kind::Azimuth;
    else if (text[0] == 'E') kind = Answer::Kind::Elevation;
    else return std::nullopt;
    // At least four characters are needed for mid(3) to hold anything, so "AZ:" alone is dropped.
    if (text.size() < 4) return std::nullopt;
    // The text after the third character is trimmed again, so "EL: 45" reads 45.
    const QString value = trimControls(text.mid(3));
    if (value.isEmpty()) return std::nullopt;
    const std::optional<double> number = platform::TryStrToFloat(value.toStdString());
    if (!number || *number == 1e100 || !std::isfinite(*number)) return std::nullopt;
    // The number is rewritten by FloatToStr, so the window gets one form of it whatever spacing or
    // trailing zeros came in.
    return Answer{kind, QString::fromStdString(platform::FloatToStr(*number)), text};
}

bool isRotatorProgramRunning(const std::vector<std::string>& processNames) {
    // The comparison is exact, so "pstrotator.exe" does not count.
    return std::find(processNames.begin(), processNames.end(), ProgramName) != processNames.end();
}

} // namespace station::rotator
