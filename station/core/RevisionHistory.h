#pragma once
// The releases of the station program and their changes, newest first, as the
// revision history window lists them: a date column and a change column.
#include <vector>

namespace station {

struct RevisionRow {
    const char* date;   // column 1: a date, or 12 blanks
    const char* change; // column 2, or nullptr for a row without one
};

const std::vector<RevisionRow>& revisionHistoryRows();

} // namespace station
