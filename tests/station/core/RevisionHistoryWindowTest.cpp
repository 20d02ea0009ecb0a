#include "support/StationFixture.h"

#include "station/core/RevisionHistoryWindow.h"

#include <QHeaderView>
#include <QTreeWidget>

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
