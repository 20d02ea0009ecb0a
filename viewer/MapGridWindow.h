#pragma once
// The viewer's data grid window: a table of texts that holds the 41 x 41
// resampled grid of the last noise scan loaded. It stays hidden.
#include "platform/gui/Form.h"

class QTableWidget;

namespace terrazoom {

class MapGrid;

class MapGridWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit MapGridWindow(QWidget* owner);
    ~MapGridWindow() override;

    QTableWidget* gridTable; // 50 x 50 cells, row 0 and column 0 fixed

    // Cell text at column `col`, row `row` (0-based, as the grid counts).
    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);

    // Column and row numbers 0-41 in the fixed row and column, the grid's
    // values in the general 15-digit form in columns and rows 1-41.
    void ShowInterpolatedGrid(const MapGrid& grid);
};

extern MapGridWindow* mapGridWindow;

} // namespace terrazoom
