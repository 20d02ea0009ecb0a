/*
 * These tests check the table returned by revisionHistoryRows: 120 rows of four kinds, namely
 * release rows, change rows, continuation rows with a blank date, and separator rows with a blank
 * date and no change text. blocks() cuts the rows at each separator, and the Blocks table gives,
 * per block, the expected first date, first change, row count and continuation count, newest
 * first.
 */
#include "station/core/RevisionHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Twelve spaces, the date shared by separators and continuations. r.date == Blank compares text,
// because one side is a std::string.
const std::string Blank(12, ' ');

bool isSeparator(const station::RevisionRow& r) { return r.date == Blank && r.change == nullptr; }
// A prefix test: rfind with position 0 can only match at the start.
bool isRelease(const station::RevisionRow& r) {
    return r.change && std::string(r.change).rfind("Release ", 0) == 0;
}

// The blocks as the history is laid out: first row's date and change, rows
// without the separator, continuation rows among them.
struct Block {
    const char* date;
    const char* first;
    // rows counts the block's rows without its separator; a null first means the block does not
    // open with a release.
    int rows;
    int continuations;
};

// 26 blocks for 25 separators, since no separator follows the last block. The rows sum to 95,
// which is 120 minus 25, and the continuations sum to 8.
const Block Blocks[] = {
    {"5 Aug 2026", "Release 13.0.0", 2, 0},         {"8 May 2026", "Release 12.0.0", 5, 2},
    {"24 March 2026", "Release 11.0.0", 4, 0},      {"25 Junuary 2026", "Release 10.0.0", 4, 0},
    {"21 June 2025", "Release 8.2.0", 8, 2},        {"11 February 2025", "Release 8.1.0", 5, 0},
    {"8 December 2024", "Release 8.0.0", 4, 0},     {"1 August 2024", "Release 7.0.0", 4, 0},
    {"7 July 2024", "Release 6.3.0", 3, 1},         {"29 June 2024", "Release 6.2.0", 6, 3},
    {"8 June 2024", "Release 6.1.0", 6, 0},         {"18 May 2024", "Release 6.0.0", 7, 0},
    {"26 October 2023", "Release 5.0.0", 2, 0},     {"26 March 2023", "Release 4.0.0", 2, 0},
    {"11 February 2023", "Release 3.2.0", 2, 0},    {"29 January 2023", "Release 3.1.0", 2, 0},
    {"26 November 2022", "Release 3.0.0", 2, 0},    {"19 July 2022", "Release 2.1.0", 3, 0},
    {"10 October 2020", "Release 2.0.0", 10, 0},    {"21 September 2020", nullptr, 2, 0},
    {"14 September 2020", nullptr, 4, 0},           {"1 September 2020", nullptr, 2, 0},
    {"31 August 2020", nullptr, 2, 0},              {"28 August 2020", nullptr, 2, 0},
    {"22 August 2020", nullptr, 1, 0},              {"23 September 2020", "Release 1.0.0", 1, 0},
};

// Starts with one empty block so that rows before the first separator have a home; each separator
// then opens a new block. A trailing separator would leave an empty last block, which the size
// check would catch.
std::vector<std::vector<station::RevisionRow>> blocks() {
    std::vector<std::vector<station::RevisionRow>> out(1);
    for (const station::RevisionRow& r : station::revisionHistoryRows()) {
        if (isSeparator(r)) out.emplace_back();
        else out.back().push_back(r);
    }
    return out;
}

} // namespace

// The order of the tests matters. A separator is checked first, then a release, then a blank date
// counts as a continuation, and anything else is a change. So 20 + 67 + 8 + 25 = 120.
TEST(RevisionHistory, HundredTwentyRowsOfFourKinds) {
    const auto& rows = station::revisionHistoryRows();
    ASSERT_EQ(rows.size(), 120u);
    int releases = 0, changes = 0, continuations = 0, separators = 0;
    for (const auto& r : rows) {
        ASSERT_NE(r.date, nullptr);
        if (isSeparator(r)) ++separators;
        else if (isRelease(r)) ++releases;
        else if (r.date == Blank) ++continuations;
        else ++changes;
    }
    EXPECT_EQ(releases, 20);
    EXPECT_EQ(changes, 67);
    EXPECT_EQ(continuations, 8);
    EXPECT_EQ(separators, 25);
    EXPECT_STREQ(rows.front().change, "Release 13.0.0");
    EXPECT_STREQ(rows.back().change, "Release 1.0.0");
}

// After the first row, no row may be a release. Each continuation must follow a non-release row,
// so a continuation never sits directly under a block's release line.
TEST(RevisionHistory, BlocksInOrder) {
    const auto got = blocks();
    ASSERT_EQ(got.size(), std::size(Blocks));
    for (size_t i = 0; i < got.size(); ++i) {
        const Block& want = Blocks[i];
        const auto& b = got[i];
        SCOPED_TRACE(want.date);
        ASSERT_EQ(static_cast<int>(b.size()), want.rows);
        EXPECT_STREQ(b[0].date, want.date);
        if (want.first) EXPECT_STREQ(b[0].change, want.first);
        else EXPECT_FALSE(isRelease(b[0]));
        int cont = 0;
        for (size_t k = 1; k < b.size(); ++k) {
            EXPECT_FALSE(isRelease(b[k]));
            ASSERT_NE(b[k].change, nullptr);
            if (b[k].date == Blank) {
                ++cont;
                EXPECT_FALSE(isRelease(b[k - 1])); // follows a change or another continuation
            }
        }
        EXPECT_EQ(cont, want.continuations);
    }
}

// Dated rows after the first normally repeat their block's date. The exceptions are the last row
// of block 17 (Release 2.1.0) and every dated row of block 18 (Release 2.0.0), which carry their
// own dates.
TEST(RevisionHistory, ChangeRowsCarryTheirBlocksDate) {
    const auto got = blocks();
    for (size_t i = 0; i < got.size(); ++i) {
        for (size_t k = 1; k < got[i].size(); ++k) {
            const auto& r = got[i][k];
            if (r.date == Blank) continue;
            std::string want = got[i][0].date;
            if (i == 17 && k == got[i].size() - 1) want = "19 December 2020";
            if (i == 18) want = "8 October 2020";
            EXPECT_EQ(r.date, want) << r.change;
        }
    }
}

TEST(RevisionHistory, GivenRowsExactly) {
    const auto& rows = station::revisionHistoryRows();
    // Returns the index of the first row whose date and change both match, or -1. Rows with a null
    // change (separators) are skipped before the string comparison.
    auto find = [&](const char* date, const std::string& change) -> int {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].change && rows[i].date == std::string(date) && rows[i].change == change) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GE(find("24 March 2026", "The automatic version check at startup has been removed to avoid issues when "
                                    "the reference website is unavailable"),
              0);
    EXPECT_GE(find("25 Junuary 2026", "Added audio tone generation linked to the strength of the received signal to "
                                      "facilitate measurements without the need to watch the PC screen"),
              0);
    EXPECT_GE(find("8 December 2024", "Added NOISE HORIZON function"), 0);
    EXPECT_GE(find("1 August 2024", "Added RX CHAIN PERFORMANCE EVALUATION function"), 0);
    EXPECT_GE(find("1 August 2024", "Added NOISE PREDICTION function"), 0);
    EXPECT_GE(find("8 October 2020", "Added possibility to include a downconverter"), 0);

    // Continuation rows sit directly after their change row, so they are reached by index + 1 and
    // + 2. Trailing spaces in the texts are part of the data.
    const int hline = find("29 June 2024", "Corrected HLine screen plot as per following guidelines : ");
    ASSERT_GE(hline, 0);
    EXPECT_EQ(rows[hline + 1].date, Blank);
    EXPECT_STREQ(rows[hline + 1].change, "Blue = distance decreasing = negative velocity = radio frequency increased  ");
    EXPECT_EQ(rows[hline + 2].date, Blank);
    EXPECT_STREQ(rows[hline + 2].change, "Red = distance increasing = positive velocity = radio frequency decreased ");

    const int manufacturer = find("7 July 2024", "Removed test that was checking the name of MANUFACTURER of RTL-SDR ");
    ASSERT_GE(manufacturer, 0);
    EXPECT_EQ(rows[manufacturer + 1].date, Blank);
    EXPECT_STREQ(rows[manufacturer + 1].change,
                 "Now users must be sure of proper installation verifying that no wild characters are shown in that "
                 "field.  ");
}
