#include "platform/core/Services.h"
#include "platform/core/Errors.h"
#include "platform/gui/ControlHold.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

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

// Held controls stay disabled whatever the window asks meanwhile, and come
// back as last asked once every holder has let go.
TEST(Controls, HeldControlsComeBackAsLastAsked) {
    QWidget window;
    QWidget a(&window), b(&window), other(&window);
    b.setEnabled(false);
    ControlHold hold({&a, &b});
    hold.hold(1, true);
    EXPECT_FALSE(a.isEnabled());
    EXPECT_FALSE(b.isEnabled());
    hold.setEnabled(&b, true);  // asked while held: later
    hold.setEnabled(&other, false); // not held: now
    EXPECT_FALSE(b.isEnabled());
    EXPECT_FALSE(other.isEnabled());
    hold.hold(2, true);
    hold.hold(1, false); // the second holder still holds
    EXPECT_FALSE(a.isEnabled());
    EXPECT_FALSE(b.isEnabled());
    hold.hold(2, false);
    EXPECT_TRUE(a.isEnabled());
    EXPECT_TRUE(b.isEnabled());
    hold.hold(1, false); // a release without a hold changes nothing
    EXPECT_TRUE(a.isEnabled());
    hold.setEnabled(&a, false);
    EXPECT_FALSE(a.isEnabled());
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

namespace {

// A window with two fields too narrow for the texts put in them.
class NarrowFields : public ::testing::Test {
protected:
    static constexpr const char* Long = "24.2399999999878"; // 16 characters
    void SetUp() override {
        window.resize(240, 70);
        typed = new TEdit(&window);
        typed->setGeometry(10, 10, 60, 22);
        shown = new TEdit(&window);
        shown->setGeometry(10, 40, 60, 22);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The position of the first character the field shows at its left edge,
    // as painted (a field scrolls its text when it paints).
    static int firstShown(TEdit* field) {
        field->grab();
        return field->cursorPositionAt(QPoint(field->contentsRect().left() + 3, field->height() / 2));
    }
    QWidget window;
    TEdit* typed;
    TEdit* shown;
};

} // namespace

TEST_F(NarrowFields, TextSetByCodeShowsFromItsFirstCharacter) {
    ASSERT_GT(QFontMetrics(shown->font()).horizontalAdvance(QString::fromLatin1(Long)), shown->width());
    // Each row: the texts code puts into the field, one after the other.
    const std::vector<std::vector<QString>> rows = {
        {Long},
        {Long, Long},               // the same text again (Qt moves the cursor, sends no change)
        {Long, "98.7654321098765"}, // another text of the same length
        {"2", Long},
    };
    for (const auto& texts : rows) {
        shown->clear();
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            shown->setText(text);
            EXPECT_EQ(shown->cursorPosition(), 0);
            EXPECT_EQ(firstShown(shown), 0);
        }
    }
    // A field that is not visible takes its text the same way.
    shown->hide();
    shown->setText(Long);
    shown->show();
    EXPECT_EQ(firstShown(shown), 0);
    // A selection made by code stays.
    shown->selectAll();
    EXPECT_EQ(shown->selectedText(), Long);
}

TEST_F(NarrowFields, TypingKeepsTheCursorWhereTheUserPutsIt) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    typed->setFocus();
    ASSERT_TRUE(typed->hasFocus());
    // Typing in one field fills the other from code, as the location window does.
    typed->OnChange = [this] { shown->setText(typed->text() + QStringLiteral("0000000000000")); };
    QTest::keyClicks(typed, QStringLiteral("45.123456789"));
    ASSERT_GT(QFontMetrics(typed->font()).horizontalAdvance(typed->text()), typed->width());
    EXPECT_EQ(typed->cursorPosition(), 12);
    EXPECT_GT(firstShown(typed), 0); // the end, where the user types, is in view
    EXPECT_EQ(firstShown(shown), 0);
    QTest::keyClick(typed, Qt::Key_Left);
    QTest::keyClick(typed, Qt::Key_Left);
    QTest::keyClicks(typed, QStringLiteral("0"));
    EXPECT_EQ(typed->text(), "45.1234567089");
    EXPECT_EQ(typed->cursorPosition(), 11);
    QTest::keyClick(typed, Qt::Key_Home);
    QTest::keyClicks(typed, QStringLiteral("-"));
    EXPECT_EQ(typed->text(), "-45.1234567089");
    EXPECT_EQ(typed->cursorPosition(), 1);
    EXPECT_EQ(shown->text(), "-45.12345670890000000000000");
    EXPECT_EQ(firstShown(shown), 0);
}
