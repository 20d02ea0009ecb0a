/*
 * Builds the revision history window, a read-only two-column list filled once, at construction,
 * from station::revisionHistoryRows(). Each row becomes one list entry, and a row without change
 * text leaves its second column blank. The window's position comes from Form1's Form13Top and
 * Form13Left, so Form1 must exist first. The global Form13 is set by the constructor, and the
 * destructor clears it only while it still points at this instance.
 */
#include "Unit13.h"

#include "station/core/RevisionHistory.h"
#include "station/core/Unit1.h"

#include <QHeaderView>
#include <QTreeWidget>

TForm13* Form13 = nullptr;

TForm13::TForm13(QWidget* owner) : platform::TForm(QStringLiteral("TForm13"), owner) {
    Form13 = this;
    setCaption(QStringLiteral("Revision History"));
    centreOnFirstShow();
    setDesignClientSize(844, 346);
    setTop(Form1->Form13Top);
    setLeft(Form1->Form13Left);

    ListView1 = new QTreeWidget(this);
    ListView1->setGeometry(8, 8, 828, 320);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->clear();
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Date           "), QStringLiteral("Change")});
    ListView1->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setColumnWidth(0, 110);
    ListView1->setColumnWidth(1, 800);
    for (const station::RevisionRow& row : station::revisionHistoryRows()) {
        auto* item = new QTreeWidgetItem(ListView1);
        item->setText(0, QString::fromUtf8(row.date));
        // A null change pointer gives a date-only entry, not an empty string passed to fromUtf8.
        if (row.change) item->setText(1, QString::fromUtf8(row.change));
    }
}

TForm13::~TForm13() {
    // A newer TForm13 may already have taken over Form13; that pointer is left alone.
    if (Form13 == this) Form13 = nullptr;
}
