/*
 * Carries rotator-link datagrams over loopback. A process-wide port remap table redirects every
 * send and bind, and the client opens a throwaway socket for each send. The server runs a listener
 * thread that binds, reports the outcome back through a promise, then polls and drains the socket.
 * It dates each datagram with the kernel's receive stamp and passes local ones to a copy of OnRead
 * taken at switch-on.
 */
#include "UdpLink.h"

#include "BusyDelay.h"
#include "Errors.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <map>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <cstring>
#include <ctime>

namespace platform {

namespace {
std::mutex remapMutex;
std::map<uint16_t, uint16_t> remaps;

// Bounds how long the listener takes to notice stopping_ while no datagram arrives.
constexpr int ListenerPollMs = 20;
} // namespace

void remapUdpPort(uint16_t from, uint16_t to) {
    std::lock_guard lock(remapMutex);
    remaps[from] = to;
}

void clearUdpPortRemaps() {
    std::lock_guard lock(remapMutex);
    remaps.clear();
}

uint16_t mappedUdpPort(uint16_t port) {
    std::lock_guard lock(remapMutex);
    auto it = remaps.find(port);
    // Ports without a remap pass through unchanged.
    return it == remaps.end() ? port : it->second;
}

UdpClient::UdpClient(uint16_t port) : port_(port) {}

void UdpClient::send(const QByteArray& payload) const {
    QUdpSocket socket;
    socket.writeDatagram(payload, QHostAddress(QHostAddress::LocalHost), mappedUdpPort(port_));
}

UdpServer::UdpServer(uint16_t port) : port_(port) {}

UdpServer::~UdpServer() { setActive(false); }

void UdpServer::setActive(bool on) {
    if (on == Active()) return;
    if (on) {
        stopping_ = false;
        auto bound = std::make_shared<std::promise<std::string>>();
        std::future<std::string> result = bound->get_future();
        // OnRead is copied into the thread here, so changing it later does not reach a running
        // listener.
        listener_ = std::thread([this, handler = OnRead, bound] { listen(handler, bound); });
        // Blocks until listen has bound or failed; on failure the thread has already returned, so
        // the join is quick and the server stays off.
        const std::string error = result.get();
        if (!error.empty()) {
            listener_.join();
            throw Exception(error);
        }
        return;
    }
    // stopping_ stays true after the join until the next switch-on resets it.
    stopping_ = true;
    listener_.join();
}

void UdpServer::listen(std::function<void(const QByteArray&, int64_t)> onRead,
                       std::shared_ptr<std::promise<std::string>> bound) {
    QUdpSocket socket;
    if (!socket.bind(QHostAddress(QHostAddress::LocalHost), mappedUdpPort(port_), QAbstractSocket::DontShareAddress)) {
        bound->set_value(socket.error() == QAbstractSocket::AddressInUseError
                             ? std::string("Could not bind socket. Address and port are already in use.")
                             : "Could not bind socket. " + socket.errorString().toStdString());
        // The promise is fulfilled on both paths before the listener can block, since setActive
        // waits on it.
        return;
    }
    // The kernel dates each datagram as it arrives; the socket is read
    // directly so that the date comes along with it.
    const int fd = static_cast<int>(socket.socketDescriptor());
    const int on = 1;
    // Without stamps, every datagram is dated at the moment it is read.
    const bool stamped = setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) == 0;
    bound->set_value(std::string());
    // 64 KiB holds any UDP datagram whole.
    std::vector<char> buffer(65536);
    while (!stopping_) {
        pollfd p{fd, POLLIN, 0};
        // A time-out or a poll error just loops back to recheck stopping_.
        if (::poll(&p, 1, ListenerPollMs) <= 0) continue;
        while (!stopping_) {
            sockaddr_in from{};
            iovec io{buffer.data(), buffer.size()};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
            msghdr m{};
            m.msg_name = &from;
            m.msg_namelen = sizeof from;
            m.msg_iov = &io;
            m.msg_iovlen = 1;
            m.msg_control = control;
            m.msg_controllen = sizeof control;
            // Drains every waiting datagram without blocking; the first failed read returns to
            // poll.
            const ssize_t n = ::recvmsg(fd, &m, MSG_DONTWAIT);
            if (n < 0) break;
            const int64_t now = SteadyMicroseconds();
            int64_t arrived = now;
            for (cmsghdr* c = CMSG_FIRSTHDR(&m); stamped && c; c = CMSG_NXTHDR(&m, c)) {
                if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
                timespec at{}, wall{};
                std::memcpy(&at, CMSG_DATA(c), sizeof at);
                clock_gettime(CLOCK_REALTIME, &wall);
                // The kernel's date is on the wall clock: moved to the
                // monotonic one by how long ago it was.
                const int64_t agoUs = (wall.tv_sec - at.tv_sec) * 1000000LL + (wall.tv_nsec - at.tv_nsec) / 1000;
                // Stamps from the future or more than a minute old, as after a wall-clock step,
                // are ignored; e.g. a stamp 3 ms ago gives now - 3000.
                if (agoUs >= 0 && agoUs < 60000000LL) arrived = now - agoUs;
            }
            // Only the local host may talk to a link: the rotator program
            // runs beside the station, and nothing from elsewhere may move
            // the antenna's read-back.
            if (from.sin_family != AF_INET || ntohl(from.sin_addr.s_addr) != INADDR_LOOPBACK) continue;
            if (onRead) onRead(QByteArray(buffer.data(), static_cast<qsizetype>(n)), arrived);
        }
    }
}

void switchLink(UdpClient& client, UdpServer& server, bool on) {
    client.setActive(on);
    // The client is switched before the server, so a bind failure throws after the client is
    // already switched on.
    client.setBroadcastEnabled(on);
    server.setActive(on);
    server.setBroadcastEnabled(on);
}

} // namespace platform
