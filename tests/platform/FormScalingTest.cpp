/*
 * Tests the size levels of a TForm, which rescale the window, its controls and their fonts from
 * design values, and the caption check from the test support, which flags texts hidden by
 * neighbours or window edges or cut by boxes too small for them. Each test builds its own form,
 * sets a design client size, adds controls at design coordinates, then calls applySizeLevel and
 * compares exact pixel results or the messages of the check. A level of 1 gives 0.75, 2 gives 0.75
 * squared and -1 gives 4/3, as the expected numbers below show.
 */
#include "platform/gui/Controls.h"
#include "platform/gui/Form.h"
#include "platform/gui/PictureForm.h"
#include "support/CaptionLayout.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::TForm;

TEST(FormScaling, LevelsScaleFromTheDesignWithoutDrift) {
    TForm form(QStringLiteral("TFormTest"), nullptr);
    form.setDesignClientSize(400, 200);
    QPushButton* b = form.button(QStringLiteral("x"), 100, 40, 80, 28);
    form.applySizeLevel(2); // 0.75 x 0.75 = 0.5625
    // 400 x 0.5625 = 225 and 200 x 0.5625 = 112.5, asserted as 113; the button's 100,40,80,28
    // becomes 56.25,22.5,45,15.75, asserted as 56,23,45,16, and its 11 px font becomes 6.19, shown
    // as 6.
    EXPECT_EQ(form.size(), QSize(225, 113));
    EXPECT_EQ(b->geometry(), QRect(56, 23, 45, 16));
    EXPECT_EQ(b->font().pixelSize(), 6);
    // Ten alternating level changes must land exactly on the design values again, which holds only
    // if each level is computed from the design geometry and not from the last scaled one, where
    // rounding would pile up.
    for (int i = 0; i < 5; ++i) {
        form.applySizeLevel(1);
        form.applySizeLevel(0);
    }
    EXPECT_EQ(form.size(), QSize(400, 200));
    EXPECT_EQ(b->geometry(), QRect(100, 40, 80, 28));
    EXPECT_EQ(b->font().pixelSize(), 11);
    form.applySizeLevel(-1); // one step larger: 4/3
    // At 4/3, 400 gives 533.3 and 200 gives 266.7, asserted as 533 and 267; the button's width of
    // 80 gives 106.7, asserted as 107.
    EXPECT_EQ(form.size(), QSize(533, 267));
    EXPECT_EQ(b->geometry(), QRect(133, 53, 107, 37));
}

// A font set on a control before any level is applied counts as its design font, so 12 px becomes
// 9 px at level 1 and comes back to 12 px at level 0.
TEST(FormScaling, AControlPlacedByCodeKeepsItsFontAcrossLevels) {
    TForm form(QStringLiteral("TFormTest"), nullptr);
    form.setDesignClientSize(400, 200);
    QPushButton* placed = form.button(QStringLiteral("x"), 0, 0, 10, 10);
    QPushButton* recorded = form.button(QStringLiteral("y"), 0, 0, 10, 10);
    QFont font = placed->font();
    font.setPixelSize(12);
    placed->setFont(font);
    recorded->setFont(font);
    // Placed before the first level, and recorded where a handler put it.
    form.setDesignGeometry(placed, QRect(100, 40, 80, 28));
    recorded->setGeometry(20, 20, 40, 40);
    // The recorded rectangle differs from where the control sits now; level 1 scales the recorded
    // 200,80,120,40 to 150,60,90,30 and ignores the present 20,20,40,40.
    form.recordDesignGeometry(recorded, QRect(200, 80, 120, 40));
    form.applySizeLevel(1);
    // 100,40,80,28 x 0.75 gives 75,30,60,21.
    EXPECT_EQ(placed->geometry(), QRect(75, 30, 60, 21));
    EXPECT_EQ(placed->font().pixelSize(), 9);
    EXPECT_EQ(recorded->geometry(), QRect(150, 60, 90, 30));
    EXPECT_EQ(recorded->font().pixelSize(), 9);
    form.applySizeLevel(0);
    EXPECT_EQ(recorded->geometry(), QRect(200, 80, 120, 40));
    EXPECT_EQ(placed->font().pixelSize(), 12);
}

// A self-sizing label whose text grew after the level was first applied
// keeps the whole text when the same level is applied again.
TEST(FormScaling, ASelfSizingLabelFitsItsPresentTextAtEveryLevel) {
    TForm form(QStringLiteral("TFormTest"), nullptr);
    form.setDesignClientSize(400, 200);
    platform::TLabel* label = form.label(QStringLiteral("x"), 10, 10);
    for (const int level : {0, 1}) {
        form.applySizeLevel(level);
        label->setText(QStringLiteral("Internet connection available"));
        // Applying the same level again after the text grew must resize the label to its present
        // text, as the width check against horizontalAdvance shows; the text is then set back to
        // "x" so the next level starts short again.
        form.applySizeLevel(level);
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << level;
        label->setText(QStringLiteral("x"));
    }
}

// The windows a window owns keep their own level: "-" on the main window
// leaves the controls of the plot window where its own level put them.
TEST(FormScaling, ALevelLeavesTheControlsOfOwnedWindowsAlone) {
    TForm owner(QStringLiteral("TFormOwner"), nullptr);
    owner.setDesignClientSize(400, 200);
    owner.button(QStringLiteral("x"), 100, 40, 80, 28);
    TForm owned(QStringLiteral("TFormOwned"), &owner);
    owned.setDesignClientSize(400, 200);
    QPushButton* b = owned.button(QStringLiteral("y"), 100, 40, 80, 28);
    // At level 2 the owner's own button would go to 56,23,45,16; the owned form's button must stay
    // at its design rectangle and 11 px font.
    owner.applySizeLevel(2);
    EXPECT_EQ(b->geometry(), QRect(100, 40, 80, 28));
    EXPECT_EQ(b->font().pixelSize(), 11);
    owned.applySizeLevel(1);
    owner.applySizeLevel(0);
    // The owner's return to level 0 must not undo the owned form's own level 1, which put the
    // button at 0.75 x design.
    EXPECT_EQ(b->geometry(), QRect(75, 30, 60, 21));
}

TEST(FormScaling, CloseRunsHandlersAlsoWhenHidden) {
    struct Probe : TForm {
        Probe() : TForm(QStringLiteral("TProbe"), nullptr) {}
        int queries = 0, closes = 0;
        bool allow = true;
        bool FormCloseQuery() override {
            ++queries;
            return allow;
        }
        void FormClose() override { ++closes; }
    } probe;
    // A form never shown still has both handlers asked once by Close.
    probe.Close();
    EXPECT_EQ(probe.queries, 1);
    EXPECT_EQ(probe.closes, 1);
    probe.allow = false;
    probe.show();
    // With the query refusing, the shown window stays visible and FormClose is not run again.
    probe.Close();
    EXPECT_TRUE(probe.isVisible());
    EXPECT_EQ(probe.closes, 1);
}

// The caption check that window tests run at every size level: what it
// flags and what it lets pass.
TEST(FormScaling, CaptionCheckFindsWhatHidesACaption) {
    struct Case {
        const char* what;
        std::function<void(TForm&, platform::TLabel*)> build;
        const char* problem; // a part of the one line expected, or nullptr for none
    };
    // The label sits at 10,10 in a 200 x 100 form: a field starting beyond its right edge passes,
    // one starting 4 px inside it is flagged; a hidden field and a bevel over it pass, a panel
    // does not; a label with autosize off made 20 px wide or 5 px high, or moved to x 180, is
    // flagged too.
    const Case cases[] = {
        {"alone", [](TForm&, platform::TLabel*) {}, nullptr},
        {"a field beside it", [](TForm& f, platform::TLabel* l) { f.edit({}, l->geometry().right() + 4, 8, 60, 21); }, nullptr},
        {"a field over its end", [](TForm& f, platform::TLabel* l) { f.edit({}, l->geometry().right() - 4, 8, 60, 21); }, "overlapped by"},
        {"a hidden field over it", [](TForm& f, platform::TLabel*) { f.edit({}, 0, 0, 200, 40)->hide(); }, nullptr},
        {"a bevel under it", [](TForm& f, platform::TLabel*) { f.bevel(0, 0, 200, 40); }, nullptr},
        {"a panel over it", [](TForm& f, platform::TLabel*) { f.panel(0, 0, 200, 40); }, "overlapped by"},
        {"too narrow", [](TForm&, platform::TLabel* l) { l->setAutoSize(false); l->resize(20, l->height()); }, "its text needs"},
        {"too low", [](TForm&, platform::TLabel* l) { l->setAutoSize(false); l->resize(l->width(), 5); }, "its text needs"},
        {"past the edge", [](TForm&, platform::TLabel* l) { l->move(180, 10); }, "edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm form(QStringLiteral("TFormTest"), nullptr);
        form.setDesignClientSize(200, 100);
        platform::TLabel* label = form.label(QStringLiteral("Righ Ascension"), 10, 10);
        c.build(form, label);
        const std::vector<std::string> problems = testsupport::captionProblems(&form);
        if (!c.problem) {
            EXPECT_THAT(problems, ::testing::IsEmpty());
            continue;
        }
        // Each flagged case must give exactly one message, and that message must contain the
        // case's fragment.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

// The same check for the texts of other controls: each kind is cut when its
// control is made narrower than its text, and reads whole at a size that
// leaves room (widths by hand for Liberation Sans at 11 px).
TEST(FormScaling, CaptionCheckFindsCutTextsOfEveryKindOfControl) {
    struct Case {
        const char* what;
        std::function<QWidget*(TForm&, int width)> build;
        int fits, cut; // widths
    };
    // Each control is built once at a width that holds its text and once at one that cuts it; the
    // first must give no message and the second exactly one saying what its text needs.
    const Case cases[] = {
        {"button", [](TForm& f, int w) { return f.button(QStringLiteral("Save samples"), 10, 10, w, 24); }, 80, 60},
        {"check box", [](TForm& f, int w) { return f.checkBox(QStringLiteral("Save samples"), 10, 10, w, 20); }, 100, 70},
        {"radio box", [](TForm& f, int w) { return f.radioButton(QStringLiteral("Zoom by dragging"), 10, 10, w, 20); }, 130, 90},
        {"group title", [](TForm& f, int w) { return f.groupBox(QStringLiteral("Mouse control"), 10, 10, w, 60); }, 120, 50},
        {"list", [](TForm& f, int w) {
             platform::TComboBox* c = f.combo(10, 10, w, 21);
             c->addItems({QStringLiteral("1.0"), QStringLiteral("2.4 MSPS")}); // the widest is not the current one
             c->setCurrentIndex(0);
             return c;
         }, 90, 60},
        {"field", [](TForm& f, int w) { return f.edit(QStringLiteral("1300"), 10, 10, w, 21); }, 48, 30},
    };
    for (const Case& c : cases) {
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (cut ? " cut" : " whole"));
            TForm form(QStringLiteral("TFormTest"), nullptr);
            form.setDesignClientSize(200, 100);
            c.build(form, cut ? c.cut : c.fits);
            const std::vector<std::string> problems = testsupport::captionProblems(&form);
            if (!cut) {
                EXPECT_THAT(problems, ::testing::IsEmpty());
                continue;
            }
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find("its text needs"), std::string::npos) << problems[0];
        }
    }
    // A spare button kept beyond the window's edge shows nothing.
    TForm form(QStringLiteral("TFormTest"), nullptr);
    form.setDesignClientSize(200, 100);
    // A width of 20 would cut this text, so the empty result shows the check skips a control lying
    // below the 100 px client height.
    form.button(QStringLiteral("Stop noise plot"), 10, 130, 20, 24);
    EXPECT_THAT(testsupport::captionProblems(&form), ::testing::IsEmpty());
}

// A picture's texts: each must lie inside its box and on the picture, at
// every size level of its window.
TEST(FormScaling, CaptionCheckFindsCutTextsAPictureDraws) {
    using Draw = std::function<void(QPainter&, bool cut)>;
    const QString line = QStringLiteral("Messages: <PST>AZ?</PST>, <PST>EL?</PST>"); // about 270 px at 13 px
    // The line is about 270 px wide, so a 150 px box or clip cuts it while 380 or 400 px holds it;
    // wrapped in a 180 px box it needs more than one line, which fits a height of 40 but not 20;
    // from a baseline at x 200 it runs past the 400 px picture; and turned upright, the 80 px box
    // fits "Sky (K)" but not the line.
    const struct {
        const char* what;
        Draw draw;
    } cases[] = {
        {"line in a box", [&](QPainter& p, bool cut) { platform::drawPictureText(p, QRectF(10, 10, cut ? 150 : 380, 20), Qt::AlignCenter, line); }},
        {"wrapped lines in a box", [&](QPainter& p, bool cut) {
             platform::drawPictureText(p, QRectF(10, 10, 180, cut ? 20 : 40), Qt::AlignCenter | Qt::TextWordWrap, line);
         }},
        {"line on a baseline", [&](QPainter& p, bool cut) { platform::drawPictureText(p, QPointF(cut ? 200 : 10, 30), line); }},
        {"line under a clip", [&](QPainter& p, bool cut) {
             p.setClipRect(QRectF(0, 0, cut ? 150 : 400, 100));
             platform::drawPictureText(p, QRectF(10, 10, 380, 20), Qt::AlignLeft, line);
         }},
        {"line turned upright", [&](QPainter& p, bool cut) {
             p.translate(20, 50);
             p.rotate(-90);
             platform::drawPictureText(p, QRectF(-40, -8, 80, 16), Qt::AlignCenter, cut ? line : QStringLiteral("Sky (K)"));
         }},
        {"formula", [&](QPainter& p, bool cut) {
             // Four lines of 24 px take more than the area's 80 px.
             platform::drawFormula(p, QRect(10, 10, 380, 80),
                                   QStringLiteral("A<sub>e</sub> = G &lambda;<sup>2</sup> / (4&pi;)") +
                                       (cut ? QStringLiteral("<br>G gain<br>&lambda; wavelength<br>After Kraus") : QString()),
                                   24);
         }},
    };
    for (const auto& c : cases) {
        for (const bool cut : {false, true}) {
            TForm form(QStringLiteral("TFormTest"), nullptr);
            form.setDesignClientSize(440, 140);
            // The callback sets the 13 px font that the widths above assume before each case
            // draws.
            auto* picture = new platform::TImage(&form, QRect(20, 20, 400, 100), [&](QPainter& p, const QRect&) {
                QFont f = p.font();
                f.setPixelSize(13);
                p.setFont(f);
                c.draw(p, cut);
            });
            // Exactly one drawn text is recorded for every case, so the check has one text to
            // judge.
            ASSERT_EQ(picture->drawnTexts().size(), 1u) << c.what;
            for (const int level : {0, 1, -1}) {
                SCOPED_TRACE(std::string(c.what) + (cut ? " cut" : " whole") + " at level " + std::to_string(level));
                // The same picture is checked at levels 0, 1 and -1, so a text that fits must keep
                // fitting, and a cut one stay cut, as the window and the picture scale.
                form.applySizeLevel(level);
                const std::vector<std::string> problems = testsupport::captionProblems(&form);
                if (!cut) {
                    EXPECT_THAT(problems, ::testing::IsEmpty());
                    continue;
                }
                ASSERT_EQ(problems.size(), 1u);
                EXPECT_NE(problems[0].find("its drawn text"), std::string::npos) << problems[0];
            }
        }
    }
}
