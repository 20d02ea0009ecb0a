#include "platform/core/BusyDelay.h"
#include "platform/core/Errors.h"
#include "platform/core/UdpLink.h"
#include "support/FreePort.h"
#include "support/KernelDatesDatagrams.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <mutex>
#include <vector>

namespace {

// Processes events until `done` holds or a generous bound passes.
template <typename Pred>
bool waitFor(Pred done) {
    // A ten-second bound, far longer than loopback delivery needs.
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    // Checks the predicate once more, so a late success at the deadline still counts.
    return done();
}

// Collects every datagram in arrival order and stops only after 100 ms without a new one, so sends
// made just before the call are not missed.
std::vector<QByteArray> drain(QUdpSocket& s) {
    std::vector<QByteArray> out;
    do {
        while (s.hasPendingDatagrams()) out.push_back(s.receiveDatagram().data());
    } while (s.waitForReadyRead(100));
    return out;
}

// Payloads written by the server's handler and read by the test thread, both under the mutex.
struct Received {
    std::mutex mutex;
    std::vector<QByteArray> payloads;
    size_t size() {
        std::lock_guard lock(mutex);
        return payloads.size();
    }
};

} // namespace

TEST(UdpLink, ClientSendsOneDatagramPerMessageWhetherOnOrOff) {
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    platform::UdpClient client(peer.localPort());
    // Sent while the client is still switched off, yet it is expected to arrive first.
    client.send("<PST><STOP>1</STOP></PST>");
    client.setActive(true);
    client.send("<PST>AZ?</PST>");
    client.setActive(false);
    client.send("<PST>EL?</PST>");
    EXPECT_EQ(drain(peer), (std::vector<QByteArray>{"<PST><STOP>1</STOP></PST>", "<PST>AZ?</PST>", "<PST>EL?</PST>"}));
}

TEST(UdpLink, RemappedPortCarriesTheSends) {
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Sends meant for 12000 go to the peer's port instead.
    platform::remapUdpPort(12000, peer.localPort());
    platform::UdpClient(12000).send("x");
    // The send has already gone out, so clearing the remap before the drain does not change it.
    platform::clearUdpPortRemaps();
    EXPECT_EQ(drain(peer), std::vector<QByteArray>{"x"});
    // After clearing, an unmapped port maps to itself.
    EXPECT_EQ(platform::mappedUdpPort(12000), 12000);
}

TEST(UdpLink, ServerReadsDatagramsOfTheLocalHostOnly) {
    const uint16_t port = testsupport::freeUdpPort();
    platform::UdpServer server(port);
    Received got;
    server.OnRead = [&](const QByteArray& p, int64_t) {
        std::lock_guard lock(got.mutex);
        got.payloads.push_back(p);
    };
    server.setActive(true);
    ASSERT_TRUE(server.Active());

    // Another loopback address is not this host's rotator program.
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    stranger.writeDatagram("AZ:1.0\r", QHostAddress(QHostAddress::LocalHost), port);
    QUdpSocket local;
    local.writeDatagram("AZ:123.40\r", QHostAddress(QHostAddress::LocalHost), port);

    // The stranger's datagram was sent first; had the server accepted it, it would appear in the
    // payloads checked below.
    ASSERT_TRUE(waitFor([&] { return got.size() >= 1; }));
    // Switching off before taking the lock keeps the handler from adding while the payloads are
    // compared.
    server.setActive(false);
    std::lock_guard lock(got.mutex);
    EXPECT_EQ(got.payloads, std::vector<QByteArray>{"AZ:123.40\r"});
}

// A listener held back (here by its own handler) reads a datagram late; its
// date is still the moment it arrived, which a reader that interpolates
// positions between reports relies on.
TEST(UdpLink, ADatagramIsDatedWhenItArrivedNotWhenItWasRead) {
    testsupport::KernelDatesDatagrams kernel;
    // The test relies on the support helper being on before the server starts.
    ASSERT_TRUE(kernel.waitUntilOn());
    const uint16_t port = testsupport::freeUdpPort();
    platform::UdpServer server(port);
    std::atomic<bool> release{false};
    std::mutex mutex;
    std::vector<std::pair<int64_t, int64_t>> dates; // arrival, read
    // The first call blocks until `release`, holding the listener so that the second datagram
    // waits unread in the socket.
    server.OnRead = [&](const QByteArray&, int64_t arrivedUs) {
        bool first = false;
        {
            std::lock_guard lock(mutex);
            dates.emplace_back(arrivedUs, platform::SteadyMicroseconds());
            first = dates.size() == 1;
        }
        while (first && !release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    server.setActive(true);
    QUdpSocket local;
    local.writeDatagram("AZ:1.0\r", QHostAddress(QHostAddress::LocalHost), port);
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex);
        return dates.size() == 1;
    }));
    // `before` and `after` bracket the second send in the clock that the arrival dates are
    // compared against.
    const int64_t before = platform::SteadyMicroseconds();
    local.writeDatagram("AZ:2.0\r", QHostAddress(QHostAddress::LocalHost), port);
    const int64_t after = platform::SteadyMicroseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the listener is still held
    release = true;
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex);
        return dates.size() == 2;
    }));
    server.setActive(false);
    std::lock_guard lock(mutex);
    const auto [arrived, read] = dates[1];
    // Sent between `before` and `after` (1 ms for the change of clocks), read 200 ms later.
    EXPECT_GE(arrived, before - 1000);
    EXPECT_LE(arrived, after + 1000);
    // The listener was held 200 ms after the send, so the read comes at least 199 ms after the
    // arrival, which leaves 1 ms of margin.
    EXPECT_GE(read - arrived, 199000);
}

TEST(UdpLink, OnlyOneServerHoldsThePortAndSwitchingOffFreesIt) {
    const uint16_t port = testsupport::freeUdpPort();
    // Both servers are constructed on one free port; only switching on binds it.
    platform::UdpServer first(port), second(port);
    first.setActive(true);
    try {
        second.setActive(true);
        FAIL() << "the second server switched on";
    } catch (const platform::Exception& e) {
        // The failed bind is reported by throwing, and the second server stays off.
        EXPECT_STREQ(e.what(), "Could not bind socket. Address and port are already in use.");
    }
    EXPECT_FALSE(second.Active());
    EXPECT_TRUE(first.Active());
    first.setActive(false);
    EXPECT_FALSE(first.Active());
    // Once the first server has released the port, the second can bind it.
    second.setActive(true);
    EXPECT_TRUE(second.Active());
}

TEST(UdpLink, SwitchingALinkSetsClientAndServerTogether) {
    platform::UdpClient client(testsupport::freeUdpPort());
    platform::UdpServer server(testsupport::freeUdpPort());
    // One call switches both ends on, and sets the broadcast flag of both as well.
    platform::switchLink(client, server, true);
    EXPECT_TRUE(client.Active() && client.BroadcastEnabled() && server.Active() && server.BroadcastEnabled());
    platform::switchLink(client, server, false);
    EXPECT_FALSE(client.Active() || client.BroadcastEnabled() || server.Active() || server.BroadcastEnabled());
}
