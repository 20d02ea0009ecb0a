#include "platform/core/UdpLink.h"
#include "platform/core/UiMailbox.h"
#include "station/sky/RotatorLink.h"
#include "support/FreePort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using station::RotatorLink;
using station::rotator::Answer;

namespace {

// The link's ports moved to free ones, with a socket standing in for
// PstRotator on the command port.
class RotatorLinkTest : public ::testing::Test {
protected:
    RotatorLinkTest() {
        peer.bind(QHostAddress(QHostAddress::LocalHost), 0);
        platform::remapUdpPort(station::rotator::CommandPort, peer.localPort());
        answerPort = testsupport::freeUdpPort();
        platform::remapUdpPort(station::rotator::AnswerPort, answerPort);
    }
    ~RotatorLinkTest() override { platform::clearUdpPortRemaps(); }

    void answer(const QByteArray& payload) {
        QUdpSocket().writeDatagram(payload, QHostAddress(QHostAddress::LocalHost), answerPort);
    }

    // Runs the test thread's events (it plays the UI thread) until `done`.
    template <typename Pred>
    bool pumpUntil(Pred done) {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        return done();
    }

    QUdpSocket peer;
    uint16_t answerPort = 0;
    platform::UiMailbox mailbox;
    std::atomic<int> posted{0};
    platform::UiCaller::Post post = [this](std::function<void()> call) {
        mailbox.post(std::move(call));
        ++posted;
    };
};

} // namespace

TEST_F(RotatorLinkTest, AnswersReachTheUiThreadParsedAndCommandsReachPstRotator) {
    RotatorLink link(post);
    std::vector<Answer> answers;
    QThread* ui = QThread::currentThread();
    std::atomic<bool> offThread{false};
    link.OnAnswer = [&](const Answer& a) {
        if (QThread::currentThread() != ui) offThread = true;
        answers.push_back(a);
    };
    link.Switch(true);
    EXPECT_TRUE(link.On());
    EXPECT_TRUE(link.Client().Active() && link.Client().BroadcastEnabled() && link.Server().BroadcastEnabled());
    answer("AZ:123.40");
    answer("nonsense");
    answer("EL:7");
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
    EXPECT_FALSE(offThread);
    EXPECT_EQ(answers[0].kind, Answer::Kind::Azimuth);
    EXPECT_EQ(answers[0].value, "123.4");
    EXPECT_EQ(answers[1].kind, Answer::Kind::Elevation);
    EXPECT_EQ(answers[1].value, "7");

    link.Stop();
    ASSERT_TRUE(peer.waitForReadyRead(5000));
    EXPECT_EQ(peer.receiveDatagram().data(), station::rotator::StopCommand());
    link.Switch(false);
    EXPECT_FALSE(link.On() || link.Client().Active() || link.Server().BroadcastEnabled());
}

// The UI thread switches the link off while the listener waits for it: the
// wait is abandoned, nothing deadlocks and the answer is never shown.
TEST_F(RotatorLinkTest, SwitchingOffWhileTheListenerWaitsOnTheUiThread) {
    RotatorLink link(post);
    std::atomic<bool> shown{false};
    link.OnAnswer = [&](const Answer&) { shown = true; };
    link.Switch(true);
    answer("AZ:10");
    // No events run here, so the listener's call stays queued while it waits.
    QDeadlineTimer deadline(10000);
    while (posted.load() == 0 && !deadline.hasExpired()) QThread::msleep(2);
    ASSERT_EQ(posted.load(), 1);
    link.Switch(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
}
