/*
 * Checks the PstRotator text protocol: the exact byte strings of commands and queries and the two
 * ports, the one-byte-per-character conversion, the answer parser, and the check for whether the
 * program is running. The answer rules are a table of named payloads. Each row goes through
 * parseAnswer, and its kind and value are compared only when the row is marked as accepted. The
 * program check works on a plain list of process names, so no real processes are needed.
 */
#include "station/sky/RotatorProtocol.h"

#include <gtest/gtest.h>

namespace rot = station::rotator;

// The angle commands wrap whatever string they are given, so formatting the number is the caller's
// job: "-3.20" keeps its trailing zero and its sign.
TEST(RotatorProtocol, MessageTexts) {
    EXPECT_EQ(rot::StopCommand(), QByteArray("<PST><STOP>1</STOP></PST>"));
    EXPECT_EQ(rot::TrackCommand(true), QByteArray("<PST><TRACK>1</TRACK></PST>"));
    EXPECT_EQ(rot::TrackCommand(false), QByteArray("<PST><TRACK>0</TRACK></PST>"));
    EXPECT_EQ(rot::AzimuthQuery(), QByteArray("<PST>AZ?</PST>"));
    EXPECT_EQ(rot::ElevationQuery(), QByteArray("<PST>EL?</PST>"));
    EXPECT_EQ(rot::AzimuthCommand(QStringLiteral("123.45")), QByteArray("<PST><AZIMUTH>123.45</AZIMUTH></PST>"));
    EXPECT_EQ(rot::ElevationCommand(QStringLiteral("-3.20")), QByteArray("<PST><ELEVATION>-3.20</ELEVATION></PST>"));
    // Commands and answers use separate ports, one apart, so both constants are fixed here.
    EXPECT_EQ(rot::CommandPort, 12000);
    EXPECT_EQ(rot::AnswerPort, 12001);
}

// The UTF-8 pair "\xC2\xB0" decodes to a single character and so encodes to a single '?'. Byte
// 0xE9, outside ASCII, decodes to one '?' in place, so the length stays one-to-one both ways.
TEST(RotatorProtocol, OneBytePerCharacterOutsideAsciiAsQuestionMark) {
    EXPECT_EQ(rot::encode(QString::fromUtf8("12\xC2\xB0")), QByteArray("12?"));
    EXPECT_EQ(rot::decode(QByteArray("A\xE9Z")), QStringLiteral("A?Z"));
}

namespace {
// One row of the parser table. For rejected rows, kind and value are never compared.
struct AnswerCase {
    const char* name;
    QByteArray payload;
    bool accepted;
    rot::Answer::Kind kind;
    const char* value;
};
// Lets gtest show a row by its name instead of its raw bytes when a case fails.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
class Answers : public ::testing::TestWithParam<AnswerCase> {};
} // namespace

TEST_P(Answers, ReferenceRule) {
    const AnswerCase& c = GetParam();
    const auto a = rot::parseAnswer(c.payload);
    ASSERT_EQ(a.has_value(), c.accepted);
    // A refused payload has no kind or value to check, so the test stops once the refusal itself
    // has matched.
    if (!a) return;
    EXPECT_EQ(a->kind, c.kind);
    EXPECT_EQ(a->value, QString::fromLatin1(c.value));
}

using K = rot::Answer::Kind;
// Accepted values are rendered again from the number, not copied: "123.40" becomes "123.4". Blanks
// around the payload are dropped. Only the first letter picks the kind, so "A#!45.5" counts as
// azimuth. A 1 followed by 59 zeros is accepted and shown as "1E59", but one more zero is refused
// for length. "1e999" overflows a double and is refused, as are a decimal comma, "1e100", an empty
// payload and a blank value.
INSTANTIATE_TEST_SUITE_P(
    Payloads, Answers,
    ::testing::Values(AnswerCase{"azimuth_with_cr", "AZ:123.40\r", true, K::Azimuth, "123.4"},
                      AnswerCase{"elevation_in_blanks", "  EL:-2  ", true, K::Elevation, "-2"},
                      AnswerCase{"any_second_and_third", "A#!45.5\n", true, K::Azimuth, "45.5"},
                      AnswerCase{"three_characters", "AZ:", false, K::Azimuth, ""},
                      AnswerCase{"not_a_number", "AZ:abc\r", false, K::Azimuth, ""},
                      AnswerCase{"decimal_comma", "EL:12,5\r", false, K::Azimuth, ""},
                      AnswerCase{"other_letter", "XZ:12\r", false, K::Azimuth, ""},
                      AnswerCase{"blank_value", "AZ:   \r", false, K::Azimuth, ""},
                      AnswerCase{"the_default_value", "AZ:1e100\r", false, K::Azimuth, ""},
                      AnswerCase{"empty", "", false, K::Azimuth, ""},
                      AnswerCase{"beyond_a_double", "EL:1e999\r", false, K::Azimuth, ""},
                      AnswerCase{"longest_accepted", QByteArray("AZ:1") + QByteArray(59, '0') + "\r", true, K::Azimuth,
                                 "1E59"},
                      AnswerCase{"oversized", QByteArray("AZ:1") + QByteArray(60, '0') + "\r", false, K::Azimuth, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Matching is exact and case-sensitive: a lowercase name, an extra suffix or a missing ".exe" all
// count as absent, and an empty list means the program is not running.
TEST(RotatorProtocol, PresenceByExactProcessName) {
    EXPECT_TRUE(rot::isRotatorProgramRunning({"bash", "PstRotator.exe"}));
    EXPECT_FALSE(rot::isRotatorProgramRunning({"pstrotator.exe"}));
    EXPECT_FALSE(rot::isRotatorProgramRunning({"PstRotator.exe.bak"}));
    EXPECT_FALSE(rot::isRotatorProgramRunning({"PstRotator"}));
    EXPECT_FALSE(rot::isRotatorProgramRunning({}));
}
