/*
 * Shows a grid of values in a read-only 50 by 50 table window. Row 0 holds the column numbers and
 * column 0 the row numbers. Each value is formatted as text in the cell at its own column and row.
 * Form2 points to the live instance and is cleared only by that instance's destructor.
 */
#include "Unit2.h"

#include "platform/core/NumberFormat.h"
#include "viewer/core/NoiseMap.h"

#include <QHeaderView>
#include <QTableWidget>

namespace terrazoom {

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* owner) : platform::TForm(QStringLiteral("TForm2"), owner) {
    Form2 = this;
    setCaption(QStringLiteral("Form2"));
    setDesignClientSize(1447, 878);
    StringGrid1 = new QTableWidget(50, 50, this);
    StringGrid1->setGeometry(0, 0, 1447, 878);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(30);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

// Cells and setCells take the column first and swap to Qt's row-first order. A cell never written
// has no item and reads as an empty string.
QString TForm2::Cells(int col, int row) const {
    const QTableWidgetItem* item = StringGrid1->item(row, col);
    return item ? item->text() : QString();
}

void TForm2::setCells(int col, int row, const QString& text) {
    // An existing item is edited in place; otherwise a new item is made for that cell.
    if (QTableWidgetItem* item = StringGrid1->item(row, col)) item->setText(text);
    else StringGrid1->setItem(row, col, new QTableWidgetItem(text));
}

void TForm2::ShowInterpolatedGrid(const MapGrid& grid) {
    // The header loop starts at 0, so the corner cell (0,0) reads "0".
    for (int c = 0; c <= InterpolatedSide; ++c) setCells(c, 0, QString::number(c));
    for (int r = 1; r <= InterpolatedSide; ++r) setCells(0, r, QString::number(r));
    for (int c = 1; c <= InterpolatedSide; ++c)
        for (int r = 1; r <= InterpolatedSide; ++r)
            setCells(c, r, QString::fromStdString(platform::FloatToStr(grid(c, r))));
}

} // namespace terrazoom
