/*
 * Reads reference data for the sky tests from SV_SKY_TEST_DATA_DIR: named numbers from
 * noise_fixtures.txt, parsed into a map once on the first lookup and kept, and whole data files
 * returned as raw bytes.
 */
#pragma once
// Reference values made by data/make_noise_fixtures.py (scipy and numpy).
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace testsupport {

inline double noiseFixture(const std::string& name) {
    static const std::map<std::string, double> values = [] {
        std::map<std::string, double> m;
        std::ifstream in(SV_SKY_TEST_DATA_DIR "/noise_fixtures.txt");
        std::string key;
        double value = 0;
        while (in >> key >> value) m[key] = value;
        return m;
    }();
    const auto it = values.find(name);
    // A missing file leaves the map empty, so every lookup throws here.
    if (it == values.end()) throw std::runtime_error("no fixture " + name);
    return it->second;
}

inline std::string skyTestFile(const std::string& name) {
    std::ifstream in(SV_SKY_TEST_DATA_DIR "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace testsupport
