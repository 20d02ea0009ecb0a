// The spline against scipy's natural cubic spline (fixtures made by
// data/make_spline_fixtures.py), with the straight-line continuation outside.
#include "platform/core/NaturalCubicSpline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One fixture case: its knots (x, y) and the points t at which the spline must give the expected
// value.
struct SplineCase {
    std::string name;
    std::vector<double> x, y;
    std::vector<std::pair<double, double>> at;
};

// Skips the two-character tag ("x " or "y ") and reads numbers until the first one that does not
// parse.
std::vector<double> numbersAfterTag(const std::string& line) {
    std::istringstream in(line.substr(2));
    std::vector<double> v;
    for (double d; in >> d;)
        v.push_back(d);
    return v;
}

// A "case " line starts a new case, and the x, y and at lines after it fill that latest case.
// Other lines are ignored, and a missing file yields no cases.
std::vector<SplineCase> loadCases() {
    std::ifstream in(SV_TEST_DATA_DIR "/spline_fixtures.txt");
    std::vector<SplineCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("case ", 0) == 0) {
            cases.push_back({line.substr(5), {}, {}, {}});
        } else if (line.rfind("x ", 0) == 0) {
            cases.back().x = numbersAfterTag(line);
        } else if (line.rfind("y ", 0) == 0) {
            cases.back().y = numbersAfterTag(line);
        } else if (line.rfind("at ", 0) == 0) {
            std::istringstream s(line.substr(3));
            double t = 0, v = 0;
            s >> t >> v;
            cases.back().at.emplace_back(t, v);
        }
    }
    return cases;
}

TEST(NaturalCubicSpline, MatchesScipyInsideAndContinuesLinearlyOutside) {
    const auto cases = loadCases();
    // Expecting exactly five cases makes an unread or truncated fixture fail here instead of
    // passing with nothing checked.
    ASSERT_EQ(cases.size(), 5u);
    for (const auto& c : cases) {
        const platform::NaturalCubicSpline spline(c.x, c.y);
        for (const auto& [t, expected] : c.at)
            EXPECT_NEAR(spline(t), expected, 1e-9 * (1.0 + std::abs(expected))) << c.name << " at " << t;
    }
}

TEST(NaturalCubicSpline, RefusesWhatIsNoSpline) {
    // Refused: a single point, x and y of different lengths, a repeated x, and x falling.
    const std::vector<double> one{1.0}, two{1.0, 2.0}, same{1.0, 1.0}, down{2.0, 1.0};
    EXPECT_THROW(platform::NaturalCubicSpline(one, one), std::invalid_argument);
    EXPECT_THROW(platform::NaturalCubicSpline(two, one), std::invalid_argument);
    EXPECT_THROW(platform::NaturalCubicSpline(same, two), std::invalid_argument);
    EXPECT_THROW(platform::NaturalCubicSpline(down, two), std::invalid_argument);
    // Two rising points form a straight line. covers is true within the knots' span and false
    // beyond it at 2.5.
    const platform::NaturalCubicSpline line(two, down);
    EXPECT_TRUE(line.covers(1.5));
    EXPECT_FALSE(line.covers(2.5));
}

} // namespace
