#include "support/StationFixture.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Form.h"
#include "station/core/StationState.h"
#include "station/core/Unit1.h"
#include "station/measurement/Unit6.h"
#include "station/measurement/Unit100.h"
#include "station/mapping/Unit43.h"
#include "station/sky/MoonAge.h"

#include "platform/core/NetProbe.h"

#include <QCoreApplication>
#include <QDate>
#include <QPushButton>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

using testsupport::StationFixture;

namespace {
QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}
} // namespace

class MainWindow : public StationFixture {
protected:
    // The probe the main window's start-up asks, in place of the fixture's.
    void useInternetProbe(platform::InternetProbe probe) {
        changeServices([&probe](platform::Services& s) { s.internetProbe = std::move(probe); });
    }
};

TEST_F(MainWindow, WithoutReceiverReportsAndRunsOn) {
    createMainWindow();
    EXPECT_EQ(consoleLines(), std::vector<std::string>{"0"});
    EXPECT_TRUE(dialogs->contains("Sarvenholt Error:\nRTL-SDR not connected "));
    EXPECT_FALSE(Form1->Button1->isEnabled());
    EXPECT_FALSE(Form1->Button13->isEnabled());
    EXPECT_TRUE(Form1->Button18->isEnabled());
    EXPECT_TRUE(Form1->Button19->isEnabled());
    EXPECT_TRUE(Form1->Button21->isEnabled());
    EXPECT_EQ(Form1->Button1->text(), "Noise plot  ");
}

TEST_F(MainWindow, WithOneReceiverListsItsIdentity) {
    useReceivers({goodDongle()});
    createMainWindow();
    EXPECT_EQ(consoleLines(),
              (std::vector<std::string>{"1", "Generic RTL2832U OEM", "Realtek", "RTL2838UHIDIR", "00000001"}));
    EXPECT_EQ(Form1->Edit1->text(), "Generic RTL2832U OEM");
    EXPECT_EQ(Form1->Edit2->text(), "Realtek");
    EXPECT_EQ(Form1->Edit3->text(), "RTL2838UHIDIR");
    EXPECT_TRUE(dialogs->entries.empty());
    for (QPushButton* b : {Form1->Button1, Form1->Button13, Form1->Button18, Form1->Button19, Form1->Button21})
        EXPECT_TRUE(b->isEnabled());
}

TEST_F(MainWindow, ReceiverNamesOfCommonDonglesAreAccepted) {
    useReceivers({{"ezcap USB 2.0 DVB-T/DAB/FM dongle", "Realtek", "RTL2838UHIDIR (rev 1)", "1"}});
    createMainWindow();
    EXPECT_TRUE(dialogs->entries.empty());
    EXPECT_TRUE(Form1->Button1->isEnabled());
}

TEST_F(MainWindow, GarbledReceiverNameDisablesTheReceiverButtons) {
    useReceivers({{"R\xe9\xe9ltek ???", "Realtek", "RTL2838UHIDIR", "1"}});
    createMainWindow();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("ERROR : "));
    EXPECT_TRUE(dialogs->entries[0].text.contains("not properly installed"));
    for (QPushButton* b : {Form1->Button21, Form1->Button13, Form1->Button1, Form1->Button18, Form1->Button19})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
}

TEST_F(MainWindow, InternetProbe) {
    setInternet(false);
    createMainWindow();
    EXPECT_EQ(Form1->Label49->text(), "Internet connection not available. Program functions will be limited");
    EXPECT_FALSE(Form1->Button11->isEnabled());
    EXPECT_EQ(Form1->InternetAvailable, 0);
    destroyWindows();
    setInternet(true);
    createMainWindow();
    EXPECT_TRUE(Form1->Label49->text().isEmpty());
    EXPECT_TRUE(Form1->Button11->isEnabled());
    EXPECT_EQ(Form1->InternetAvailable, 1);
}

// A resolver that never answers: the window is up while the probe still
// waits, and the answer shows once the probe gives up.
TEST_F(MainWindow, StartUpDoesNotWaitForTheInternetProbe) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, released = false;
    };
    auto gate = std::make_shared<Gate>();
    useInternetProbe([gate](const std::string&) {
        std::unique_lock lock(gate->mutex);
        gate->entered = true;
        gate->changed.notify_all();
        // Bounded, so that a station that does wait cannot hang the test.
        gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->released; });
        return false;
    });
    setInternet(true); // not asked: the blocking probe above answers
    createMainWindow(false);
    ASSERT_NE(Form1, nullptr);
    {
        std::unique_lock lock(gate->mutex);
        gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->entered; });
        EXPECT_TRUE(gate->entered);
        EXPECT_FALSE(gate->released);
    }
    EXPECT_FALSE(Form1->InternetProbeAnswered());
    EXPECT_FALSE(Form1->Button11->isEnabled());
    EXPECT_EQ(Form1->InternetAvailable, 0);
    EXPECT_TRUE(Form1->Label49->text().isEmpty());
    {
        std::lock_guard lock(gate->mutex);
        gate->released = true;
    }
    gate->changed.notify_all();
    waitForProbe();
    EXPECT_TRUE(Form1->InternetProbeAnswered());
    EXPECT_EQ(Form1->Label49->text(), "Internet connection not available. Program functions will be limited");
}

// A window closed before its probe answers drops the late answer.
TEST_F(MainWindow, LateProbeAnswerAfterCloseIsDropped) {
    auto release = std::make_shared<std::promise<void>>();
    auto released = release->get_future().share();
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    useInternetProbe([released, done](const std::string&) {
        released.wait_for(std::chrono::seconds(20));
        done->set_value();
        return true;
    });
    createMainWindow(false);
    destroyWindows();
    release->set_value();
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    QCoreApplication::processEvents(); // a late answer would run here
    useInternetProbe([](const std::string&) { return true; });
    createMainWindow(); // and a new window is not touched by it
    EXPECT_TRUE(Form1->InternetProbeAnswered());
}

TEST_F(MainWindow, CaptionListsTimersAndState) {
    createMainWindow();
    EXPECT_EQ(Form1->windowTitle(), "Sarvenholt 13.0.0  - 5 Aug 2026");
    EXPECT_EQ(items(Form1->ComboBox1), (QStringList{"2.4 MSPS", "1.0 MSPS", "0.3 MSPS"}));
    EXPECT_EQ(items(Form1->ComboBox3), (QStringList{"10", "50", "100", "150", "200", "250", "300", "350", "400"}));
    EXPECT_EQ(items(Form1->ComboBox4), (QStringList{"OFF", "1min", "2min", "4min", "10min"}));
    EXPECT_EQ(Form1->Timer3->interval(), 1000);
    EXPECT_EQ(Form1->Timer4->interval(), 1000);
    EXPECT_EQ(Form1->Timer5->interval(), 1000);
    for (auto* t : {Form1->Timer6, Form1->Timer7, Form1->Timer8, Form1->Timer9, Form1->Timer10, Form1->Timer11,
                    Form1->Timer12, Form1->Timer13, Form1->Timer14})
        EXPECT_EQ(t->interval(), 0);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(Form1->MoonAge, station::moonAgeDays(today.year(), today.month(), today.day()));
    EXPECT_EQ(Form1->SkySources[0].RaHours, 19.991);
    EXPECT_EQ(Form1->RtPointIndex, 1000);
    EXPECT_EQ(Form1->FirstPlot, 1);
    EXPECT_EQ(Form1->NoisePredictionEnabled, 0);
    EXPECT_FALSE(Form1->Button3->isEnabled());
    EXPECT_FALSE(Form1->Button6->isEnabled());
    EXPECT_FALSE(Form1->Button8->isEnabled());
    EXPECT_EQ(Form1->ProgramDir, programDir().toStdString());
    EXPECT_EQ(Form1->size(), QSize(373, 730));
}

TEST_F(MainWindow, SunAndMoonTrackersComputeOnceAndStop) {
    createMainWindow();
    Form1->Timer4Timer();
    Form1->Timer5Timer();
    EXPECT_EQ(Form1->Timer4->interval(), 0);
    EXPECT_EQ(Form1->Timer5->interval(), 0);
    EXPECT_EQ(Form1->SunTickCount, 2);
    EXPECT_EQ(Form1->MoonTickCount, 2);
}

TEST_F(MainWindow, TickTimerRaisesTheTickFlags) {
    createMainWindow();
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->NewPointTick, 1);
    EXPECT_EQ(Form1->NewAverageTick, 1);
    EXPECT_EQ(Form1->TimeMarkerTick, 1);
}

TEST_F(MainWindow, WindowsAreCreatedOnceInOrder) {
    platform::TForm::clearCreationLog();
    createAllWindows();
    QStringList expected{"TForm1", "TForm6", "TForm2", "TForm9", "TForm13", "TForm14", "TForm16", "TForm19",
                         "TForm21", "TForm22", "TForm23", "TForm27", "TForm28", "TForm30"};
    for (int i = 31; i <= 39; ++i) expected << QStringLiteral("TForm%1").arg(i);
    expected << "TForm100" << "TForm200" << "TForm43";
    QStringList got;
    for (const QString& c : platform::TForm::creationLog()) got << c;
    EXPECT_EQ(got, expected);
    ASSERT_NE(Form6, nullptr);
    ASSERT_NE(Form100, nullptr);
    ASSERT_NE(Form43, nullptr);
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_EQ(Form6->windowTitle(), "Sarven Holt plot");
    EXPECT_EQ(Form43->windowTitle(), "Mapping LOGGER");
}
