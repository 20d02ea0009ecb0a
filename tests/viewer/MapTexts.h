/*
 * Builds noise map file texts line by line for the viewer tests. scanLines and horizonLines return
 * line vectors in the layout of each kind, countingReadings supplies numbered readings, and
 * joinLines turns a vector into file bytes. hostileFiles starts from these valid layouts and
 * changes single lines by index, cuts vectors short or replaces counts, giving malformed files
 * with a name each. The indices it edits depend on the exact line order of scanLines and
 * horizonLines, so changing either layout means moving those indices too.
 */
#pragma once
// Noise map file texts for the viewer's tests, built line by line as the
// layout gives them, and the table of hostile files that the viewer refuses.
#include <string>
#include <vector>

namespace viewertest {

// Every line gets `end`, the last one included. An empty vector gives an empty string.
inline std::string joinLines(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// A noise scan file with the given 25 readings (raster order) and header.
inline std::vector<std::string> scanLines(const std::vector<std::string>& readings, std::string mode = "0",
                                          std::string lo = "0", std::string step = "5") {
    // The layout is: indices 0 to 2 hold "0.0", 3 holds LO and 4 the mode. With 25 readings these
    // fill 5 to 29, three text lines fill 30 to 32, and ten numbers fill 33 to 42. Step is at 33,
    // frequency "1296" at 40 and gain "49.5" at 41, for 43 lines in all.
    std::vector<std::string> lines{"0.0", "0.0", "0.0", lo, mode};
    lines.insert(lines.end(), readings.begin(), readings.end());
    for (const char* h : {"Moon", "031224_0905", "031224_0912"}) lines.emplace_back(h);
    for (const std::string& h : {step, std::string("180"), std::string("45"), std::string("185"), std::string("50"),
                                 std::string("-40"), std::string("-60"), std::string("1296"), std::string("49.5"),
                                 std::string("2.4")})
        lines.push_back(h);
    return lines;
}

// Gives n decimal texts counting up from `from`. For example, (3, 5) gives "5", "6", "7", and n of
// 0 gives an empty vector.
inline std::vector<std::string> countingReadings(int n, int from = 1) {
    std::vector<std::string> r;
    for (int k = 0; k < n; ++k) r.push_back(std::to_string(from + k));
    return r;
}

// A noise horizon file: N, A, E, LO, mode, the readings, the header.
inline std::vector<std::string> horizonLines(const std::string& n, const std::string& a, const std::string& e,
                                             const std::vector<std::string>& readings, std::string mode = "8888888") {
    // The five leading lines are N, A, E, LO "0" and the mode, followed by the readings from index
    // 5 and then 13 header lines. With six readings that makes 24 lines, and the third reading
    // sits at index 7.
    std::vector<std::string> lines{n, a, e, "0", mode};
    lines.insert(lines.end(), readings.begin(), readings.end());
    for (const char* h : {"Default", "031224_0905", "031224_1010", "10", "0", "20", "0", "10", "8888888", "8888888",
                          "1420", "20", "2.4"})
        lines.emplace_back(h);
    return lines;
}

// `name` labels the failing case in test output. `bytes` is the whole file content, which may hold
// NUL bytes.
struct HostileFile {
    const char* name;
    std::string bytes;
};

// Files that must be refused whole with the viewer's error message.
inline std::vector<HostileFile> hostileFiles() {
    const auto six = countingReadings(6);
    auto scan = scanLines(countingReadings(25));
    auto cutScan = scan;
    // Keeps indices 0 to 29, so the five leading lines and all 25 readings stay and every text and
    // header line is gone.
    cutScan.resize(30);
    auto badHeader = scan;
    // Index 40 is the frequency line "1296".
    badHeader[40] = "abc";
    auto overflowReading = scan;
    // Index 9 is the fifth reading. 1e39 is above the largest finite single-precision value, about
    // 3.4e38.
    overflowReading[9] = "1e39";
    auto emptyReading = scan;
    emptyReading[12] = "";
    auto badLo = scan;
    badLo[3] = "1,5";
    auto badMode = scan;
    badMode[4] = "x";
    auto cutHorizon = horizonLines("6", "3", "2", six);
    // Dropping the last three of the 13 header lines leaves the header cut short.
    cutHorizon.resize(cutHorizon.size() - 3);
    auto nanReading = horizonLines("6", "3", "2", six);
    nanReading[7] = "nan";
    // "horizon cut off mid-line" keeps 20 bytes. "6\r\n3\r\n2\r\n0\r\n" takes 12, "8888888\r"
    // takes 8, so the text ends between the CR and LF of the mode line. The binary case passes
    // length 11 so its embedded NUL bytes are kept.
    return {
        {"negative reading count", joinLines(horizonLines("-6", "3", "2", six))},
        {"zero reading count", joinLines(horizonLines("0", "3", "2", six))},
        {"fractional reading count", joinLines(horizonLines("6.5", "3", "2", six))},
        {"zero azimuth count", joinLines(horizonLines("6", "0", "2", six))},
        {"negative elevation count", joinLines(horizonLines("6", "3", "-2", six))},
        {"azimuth count not a number", joinLines(horizonLines("6", "three", "2", six))},
        {"elevation count empty", joinLines(horizonLines("6", "3", "", six))},
        {"reading not a number", joinLines(horizonLines("6", "3", "2", {"1", "2", "x3", "4", "5", "6"}))},
        {"reading nan", joinLines(nanReading)},
        {"more readings than the file holds", joinLines(horizonLines("1000", "3", "2", six))},
        {"huge reading count", joinLines(horizonLines("2147483647", "3", "2", six))},
        {"huge hex azimuth count", joinLines(horizonLines("6", "$7FFFFFFF", "2", six))},
        {"huge grid", joinLines(horizonLines("6", "100000", "100000", six))},
        {"grid far larger than the readings", joinLines(horizonLines("6", "3", "5", six))},
        {"horizon cut off in its header", joinLines(cutHorizon)},
        {"horizon cut off mid-line", joinLines(horizonLines("6", "3", "2", six)).substr(0, 20)},
        {"scan cut off after its readings", joinLines(cutScan)},
        {"scan of its first line only", "0.0\r\n"},
        {"scan header number not a number", joinLines(badHeader)},
        {"scan reading too large for single precision", joinLines(overflowReading)},
        {"scan reading empty", joinLines(emptyReading)},
        {"scan LO with a comma", joinLines(badLo)},
        {"scan mode not a number", joinLines(badMode)},
        {"binary after the kind line", std::string("0\r\n\x01\x02\xff\xfe\0\0\r\n", 11)},
    };
}

} // namespace viewertest
