/*
 * Loads the expected spectrum values from SPECTRUM_DATA_DIR: a 65536-byte capture block and a text
 * file of records. Each record is a header line "record <name> <params...> <count>" followed by
 * count row lines. loadRecords scans the whole file and returns the records of one name in file
 * order. Record converts its params and its whitespace-separated rows to numbers on demand,
 * throwing the std::sto* exceptions on text that is not a number.
 */
#pragma once
// Reader of the expected values that data/make_spectrum_fixtures.py computed
// with numpy and scipy: the capture block and the records of the text file.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace spectrumtest {

struct Record {
    std::string name;
    std::vector<std::string> params;
    std::vector<std::string> rows;

    double param(size_t i) const { return std::stod(params.at(i)); }
    int intParam(size_t i) const { return std::stoi(params.at(i)); }
    std::vector<double> row(size_t i) const {
        std::istringstream in(rows.at(i));
        std::vector<double> values;
        for (std::string v; in >> v;) values.push_back(std::stod(v));
        return values;
    }
};

inline std::string dataPath(const std::string& file) { return std::string(SPECTRUM_DATA_DIR) + "/" + file; }

inline std::vector<Record> loadRecords(const std::string& name) {
    std::ifstream in(dataPath("spectrum_fixtures.txt"));
    if (!in) throw std::runtime_error("missing spectrum_fixtures.txt");
    std::vector<Record> out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream head(line);
        std::string word, recordName;
        head >> word >> recordName;
        if (word != "record") continue;
        Record r{recordName, {}, {}};
        for (std::string p; head >> p;) r.params.push_back(p);
        // The last header word is the row count and is not kept as a parameter.
        const size_t count = std::stoul(r.params.back());
        r.params.pop_back();
        // Rows of records with other names are read too, which keeps the scan aligned with the
        // next header line.
        for (size_t i = 0; i < count && std::getline(in, line); ++i) r.rows.push_back(line);
        if (recordName == name) out.push_back(std::move(r));
    }
    return out;
}

inline std::vector<uint8_t> loadBlock() {
    std::ifstream in(dataPath("spectrum_block.bin"), std::ios::binary);
    std::vector<uint8_t> block(65536);
    in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    // A missing file and a short file both fail here.
    if (in.gcount() != 65536) throw std::runtime_error("short spectrum_block.bin");
    return block;
}

} // namespace spectrumtest
