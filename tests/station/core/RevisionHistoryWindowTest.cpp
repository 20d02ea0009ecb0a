#include "support/StationFixture.h"

#include "station/core/RevisionHistoryWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

using testsupport::StationFixture;

class RevisionHistoryWindowTest : public StationFixture {};

TEST_F(RevisionHistoryWindowTest, TwoColumnListOfAllRows) {
    createAllWindows();
    EXPECT_EQ(revisionHistoryWindow->Caption(), "Revision History");
    EXPECT_EQ(revisionHistoryWindow->size(), QSize(844, 346));
    QTreeWidget* list = revisionHistoryWindow->releaseTree;
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), "Date           ");
    EXPECT_EQ(list->headerItem()->text(1), "Change");
    EXPECT_EQ(list->columnWidth(0), 110);
    EXPECT_EQ(list->columnWidth(1), 800);
    EXPECT_EQ(list->geometry(), QRect(8, 8, 828, 320));
    ASSERT_EQ(list->topLevelItemCount(), 120);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "5 Aug 2026");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Release 13.0.0");
    EXPECT_EQ(list->topLevelItem(2)->text(0), QString(12, ' ')); // separator
    EXPECT_TRUE(list->topLevelItem(2)->text(1).isEmpty());
    EXPECT_EQ(list->topLevelItem(119)->text(0), "23 September 2020");
    EXPECT_EQ(list->topLevelItem(119)->text(1), "Release 1.0.0");
}

// A click or a key chooses a row and scrolls the list up or down only, so
// the dates stay in view; the user's scroll bar still reaches the end of the
// longest change.
TEST_F(RevisionHistoryWindowTest, ChoosingARowKeepsTheListWhereItWasSideways) {
    createAllWindows();
    revisionHistoryWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(revisionHistoryWindow));
    QTreeWidget* list = revisionHistoryWindow->releaseTree;
    QScrollBar* sideways = list->horizontalScrollBar();
    QScrollBar* upDown = list->verticalScrollBar();
    const QFontMetrics fm(list->font());
    int longest = 0;
    for (int row = 1; row < list->topLevelItemCount(); ++row)
        if (fm.horizontalAdvance(list->topLevelItem(row)->text(1)) > fm.horizontalAdvance(list->topLevelItem(longest)->text(1)))
            longest = row;
    // The two columns are wider than the list.
    ASSERT_GT(sideways->maximum(), 0);
    // The middle of the part of a cell that is in view.
    auto cellCentre = [list](int row, int column) {
        return (list->visualRect(list->model()->index(row, column)) & list->viewport()->rect()).center();
    };
    // A click scrolls to its cell only after a double-click interval and
    // 100 ms more, when no double click came. A precise timer started after
    // the click and due later fires after that coarse one (5 % late at
    // most): the wait ends on the order of the two, not on a time.
    auto clickAndWaitForTheDelayedScroll = [list](const QPoint& at) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        bool later = false;
        QTimer::singleShot(QApplication::doubleClickInterval() * 21 / 20 + 200, Qt::PreciseTimer, list, [&later] { later = true; });
        return QTest::qWaitFor([&later] { return later; }, 60000);
    };
    auto rowInView = [list](int row) {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        return r.top() >= 0 && r.bottom() < list->viewport()->height();
    };

    const struct {
        const char* what;
        int scrolledSideways; // where the user left the scroll bar
        int row, column;      // the cell clicked
    } clicks[] = {
        {"the longest change", 0, longest, 1},
        {"the first release", 0, 0, 1},
        {"a date, scrolled to the end", -1, longest, 0},
        {"a change, scrolled to the end", -1, longest + 1, 1},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.what);
        upDown->setValue(std::max(0, c.row - 2)); // the row in view, not at the top
        sideways->setValue(c.scrolledSideways < 0 ? sideways->maximum() : c.scrolledSideways);
        const int across = sideways->value(), vertical = upDown->value();
        ASSERT_TRUE(clickAndWaitForTheDelayedScroll(cellCentre(c.row, c.column)));
        EXPECT_EQ(list->currentIndex().row(), c.row);
        EXPECT_EQ(sideways->value(), across);
        EXPECT_EQ(upDown->value(), vertical);
    }

    // Keys move the choice and scroll up or down to it.
    sideways->setValue(0);
    upDown->setValue(0);
    ASSERT_TRUE(clickAndWaitForTheDelayedScroll(cellCentre(0, 1)));
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentIndex().row(), list->topLevelItemCount() - 1);
    EXPECT_TRUE(rowInView(list->topLevelItemCount() - 1));
    EXPECT_GT(upDown->value(), 0);
    EXPECT_EQ(sideways->value(), 0);
    // Chosen from code, too.
    list->setCurrentItem(list->topLevelItem(longest), 1);
    EXPECT_TRUE(rowInView(longest));
    EXPECT_EQ(sideways->value(), 0);
    // The user's own keys still move the list sideways.
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_GT(sideways->value(), 0);

    // At the scroll bar's end the longest change shows whole: not elided in
    // its column, and its end inside the list.
    sideways->setValue(sideways->maximum());
    const QRect cell = list->visualRect(list->model()->index(longest, 1));
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int end = cell.left() + margin + fm.horizontalAdvance(list->topLevelItem(longest)->text(1));
    EXPECT_LE(end, cell.right() - margin + 1);
    EXPECT_LE(end, list->viewport()->width());
}
