/*
 * Checks that Close on a TForm runs the FormClose handler once each time, whether the form was
 * never shown, is visible or is already hidden, that the close box runs it too, and that a
 * FormCloseQuery answering false keeps the window shown with no handler run.
 */
#include "platform/gui/Form.h"

#include <gtest/gtest.h>

namespace {
class CountingForm : public platform::TForm {
public:
    CountingForm() : platform::TForm(QStringLiteral("TCounting"), nullptr) {}
    int closes = 0;
    bool allow = true;

protected:
    bool FormCloseQuery() override { return allow; }
    void FormClose() override { ++closes; }
};
} // namespace

TEST(FormClose, RunsTheCloseHandlerWhetherShownHiddenOrNeverShown) {
    CountingForm f;
    f.Close(); // never shown
    EXPECT_EQ(f.closes, 1);
    f.show();
    f.Close();
    EXPECT_EQ(f.closes, 2);
    EXPECT_FALSE(f.isVisible());
    f.Close(); // hidden after having been shown
    EXPECT_EQ(f.closes, 3);
    f.show();
    f.close(); // the close box
    EXPECT_EQ(f.closes, 4);
}

TEST(FormClose, RefusedCloseKeepsTheWindow) {
    CountingForm f;
    f.allow = false;
    f.show();
    f.Close();
    EXPECT_EQ(f.closes, 0);
    EXPECT_TRUE(f.isVisible());
}
