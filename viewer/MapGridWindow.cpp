/*
 * Keeps a read-only 50 x 50 table of texts and registers itself in the global mapGridWindow. Cells
 * and setCells address it by column, then row, and pass that to the table in its own row, column
 * order; setCells makes an item the first time a cell is written. ShowInterpolatedGrid numbers row
 * 0 and column 0 and puts each grid value in the cell of the same column and row.
 */
#include "MapGridWindow.h"

#include "platform/core/NumberFormat.h"
#include "viewer/core/NoiseMap.h"

#include <QHeaderView>
#include <QTableWidget>

namespace terrazoom {

MapGridWindow* mapGridWindow = nullptr;

MapGridWindow::MapGridWindow(QWidget* owner) : platform::TForm(QStringLiteral("MapGridWindow"), owner) {
    mapGridWindow = this;
    setCaption(QStringLiteral("Form2"));
    setDesignClientSize(1447, 878);
    gridTable = new QTableWidget(50, 50, this);
    gridTable->setGeometry(0, 0, 1447, 878);
    gridTable->horizontalHeader()->hide();
    gridTable->verticalHeader()->hide();
    gridTable->horizontalHeader()->setDefaultSectionSize(30);
    // With editing off, cell texts change only through setCells.
    gridTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

MapGridWindow::~MapGridWindow() {
    if (mapGridWindow == this) mapGridWindow = nullptr;
}

QString MapGridWindow::Cells(int col, int row) const {
    // A cell never written has no item and reads as an empty string.
    const QTableWidgetItem* item = gridTable->item(row, col);
    return item ? item->text() : QString();
}

void MapGridWindow::setCells(int col, int row, const QString& text) {
    if (QTableWidgetItem* item = gridTable->item(row, col)) item->setText(text);
    else gridTable->setItem(row, col, new QTableWidgetItem(text));
}

void MapGridWindow::ShowInterpolatedGrid(const MapGrid& grid) {
    // Row 0 numbers columns from 0, so the corner cell holds "0"; column 0 then numbers the rows
    // from 1.
    for (int c = 0; c <= InterpolatedSide; ++c) setCells(c, 0, QString::number(c));
    for (int r = 1; r <= InterpolatedSide; ++r) setCells(0, r, QString::number(r));
    // The grid is read 1-based, so grid(c, r) lands under column number c and beside row number r.
    for (int c = 1; c <= InterpolatedSide; ++c)
        for (int r = 1; r <= InterpolatedSide; ++r)
            setCells(c, r, QString::fromStdString(platform::FloatToStr(grid(c, r))));
}

} // namespace terrazoom
