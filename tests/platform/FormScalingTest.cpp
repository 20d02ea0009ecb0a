#include "platform/gui/Form.h"

#include <QPushButton>

#include <gtest/gtest.h>

using platform::TForm;

TEST(FormScaling, LevelsScaleFromTheDesignWithoutDrift) {
    TForm form(QStringLiteral("TFormTest"), nullptr);
    form.setDesignClientSize(400, 200);
    QPushButton* b = form.button(QStringLiteral("x"), 100, 40, 80, 28);
    form.applySizeLevel(2); // 0.75 x 0.75 = 0.5625
    EXPECT_EQ(form.size(), QSize(225, 113));
    EXPECT_EQ(b->geometry(), QRect(56, 23, 45, 16));
    EXPECT_EQ(b->font().pixelSize(), 6);
    for (int i = 0; i < 5; ++i) {
        form.applySizeLevel(1);
        form.applySizeLevel(0);
    }
    EXPECT_EQ(form.size(), QSize(400, 200));
    EXPECT_EQ(b->geometry(), QRect(100, 40, 80, 28));
    EXPECT_EQ(b->font().pixelSize(), 11);
    form.applySizeLevel(-1); // one step larger: 4/3
    EXPECT_EQ(form.size(), QSize(533, 267));
    EXPECT_EQ(b->geometry(), QRect(133, 53, 107, 37));
}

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
    form.recordDesignGeometry(recorded, QRect(200, 80, 120, 40));
    form.applySizeLevel(1);
    EXPECT_EQ(placed->geometry(), QRect(75, 30, 60, 21));
    EXPECT_EQ(placed->font().pixelSize(), 9);
    EXPECT_EQ(recorded->geometry(), QRect(150, 60, 90, 30));
    EXPECT_EQ(recorded->font().pixelSize(), 9);
    form.applySizeLevel(0);
    EXPECT_EQ(recorded->geometry(), QRect(200, 80, 120, 40));
    EXPECT_EQ(placed->font().pixelSize(), 12);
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
    probe.Close();
    EXPECT_EQ(probe.queries, 1);
    EXPECT_EQ(probe.closes, 1);
    probe.allow = false;
    probe.show();
    probe.Close();
    EXPECT_TRUE(probe.isVisible());
    EXPECT_EQ(probe.closes, 1);
}
