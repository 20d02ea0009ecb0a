#include "platform/core/Services.h"
#include "platform/core/Errors.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;

TEST(Controls, SliderChangeFromCodeOnlyWhenMoved) {
    TScrollBar bar(nullptr);
    bar.setRange(20, 1700);
    bar.setValue(20);
    int changes = 0, scrolls = 0;
    bar.OnChange = [&] { ++changes; };
    bar.OnScroll = [&] { ++scrolls; };
    bar.setPosition(20); // unchanged: no handler
    EXPECT_EQ(changes, 0);
    bar.setPosition(2000); // clamped to the range
    EXPECT_EQ(bar.Position(), 1700);
    EXPECT_EQ(changes, 1);
    bar.setMax(150); // pulls the position down
    EXPECT_EQ(bar.Position(), 150);
    EXPECT_EQ(changes, 2);
    bar.setMax(300); // position stays
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(scrolls, 0);
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd); // the user
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(changes, 3);
}

TEST(Controls, SliderChangeErrorFromCodeReachesTheCaller) {
    TScrollBar bar(nullptr);
    bar.setRange(0, 10);
    bar.OnChange = [] { throw EConvertError("'x' is not a valid integer value"); };
    EXPECT_THROW(bar.setPosition(5), EConvertError);
    EXPECT_EQ(bar.Position(), 5); // the move itself stays done
}

TEST(Controls, ComboSelectionFromCodeRunsNoHandler) {
    TComboBox combo(nullptr);
    combo.addItems({"a", "b", "c"});
    int changes = 0;
    combo.OnChange = [&] { ++changes; };
    combo.setItemIndex(2);
    EXPECT_EQ(combo.ItemIndex(), 2);
    combo.setItemIndex(7);
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(changes, 0);
    emit combo.activated(1); // what a user's choice sends
    EXPECT_EQ(changes, 1);
}

TEST(Controls, KeyUpRunsOncePerRelease) {
    TEdit edit(nullptr);
    int ups = 0;
    edit.OnKeyUp = [&] { ++ups; };
    QTest::keyClick(&edit, Qt::Key_5);
    QTest::keyClick(&edit, Qt::Key_0);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(edit.text(), "50");
}

TEST(Controls, UserHandlerErrorGoesToTheExceptionBox) {
    auto recorded = std::make_shared<RecordingDialogs>();
    Services s;
    s.dialogs = recorded;
    auto scope = std::make_unique<ScopedServices>(s);
    QPushButton button;
    onClick(&button, [] { throw EConvertError("'' is not a valid integer value"); });
    button.click();
    ASSERT_EQ(recorded->entries.size(), 1u);
    EXPECT_EQ(recorded->entries[0].kind, RecordingDialogs::Kind::Exception);
    EXPECT_EQ(recorded->entries[0].text, "'' is not a valid integer value");
    scope.reset();
}
