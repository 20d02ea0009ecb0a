/*
 * Builds the revision history window. The constructor registers the window in the global pointer,
 * sets its caption, size and the position saved in the main window, then fills a two-column list
 * with one item per row of revisionHistoryRows. The destructor clears the global only while it
 * still points at this window.
 */
#include "RevisionHistoryWindow.h"

#include "platform/gui/Controls.h"
#include "station/core/MainWindow.h"
#include "station/core/RevisionHistory.h"

#include <QHeaderView>

RevisionHistoryWindow* revisionHistoryWindow = nullptr;

RevisionHistoryWindow::RevisionHistoryWindow(QWidget* owner) : platform::TForm(QStringLiteral("RevisionHistoryWindow"), owner) {
    // Other code reaches the window through this global.
    revisionHistoryWindow = this;
    setCaption(QStringLiteral("Revision History"));
    centreOnFirstShow();
    setDesignClientSize(844, 346);
    // Reads the saved position from mainWindow, so the main window must exist before this window
    // is built.
    setTop(mainWindow->RevisionHistoryWindowTopPx);
    setLeft(mainWindow->RevisionHistoryWindowLeftPx);

    // A click on a long change keeps the dates in view.
    releaseTree = new platform::TListView(this);
    releaseTree->setGeometry(8, 8, 828, 320);
    releaseTree->setRootIsDecorated(false);
    releaseTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    releaseTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    releaseTree->clear();
    releaseTree->setColumnCount(2);
    releaseTree->setHeaderLabels({QStringLiteral("Date           "), QStringLiteral("Change")});
    releaseTree->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The fixed widths add up to 910 pixels against a view 828 wide, so the change column can run
    // past the visible area.
    releaseTree->header()->setStretchLastSection(false);
    releaseTree->setColumnWidth(0, 110);
    releaseTree->setColumnWidth(1, 800);
    for (const station::RevisionRow& row : station::revisionHistoryRows()) {
        auto* item = new QTreeWidgetItem(releaseTree);
        item->setText(0, QString::fromUtf8(row.date));
        // A row whose change is null leaves column 2 empty.
        if (row.change) item->setText(1, QString::fromUtf8(row.change));
    }
}

RevisionHistoryWindow::~RevisionHistoryWindow() {
    // The check keeps a window registered after this one from being unregistered.
    if (revisionHistoryWindow == this) revisionHistoryWindow = nullptr;
}
