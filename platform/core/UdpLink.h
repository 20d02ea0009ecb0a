#pragma once
// The UDP client and server of a rotator link, on the loopback address only.
// The client sends one datagram per message to 127.0.0.1 and works whether or
// not it is switched on (a switched-off client opens a socket for the send),
// so close handlers can switch off and still send their stop. The server binds
// 127.0.0.1 exclusively (a second server on the same port fails to switch on)
// and reads on a listener thread of its own, where its read handler runs.
#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class UdpClient {
public:
    explicit UdpClient(uint16_t port);

    uint16_t Port() const { return port_; }
    bool Active() const { return active_.load(); }
    void setActive(bool on) { active_ = on; }
    bool BroadcastEnabled() const { return broadcast_.load(); }
    void setBroadcastEnabled(bool on) { broadcast_ = on; }

    // One datagram to 127.0.0.1 at the port; callable from any thread. A
    // peer that does not listen is no error (nothing is awaited).
    void send(const QByteArray& payload) const;

private:
    uint16_t port_;
    std::atomic<bool> active_{false};
    std::atomic<bool> broadcast_{false};
};

class UdpServer {
public:
    explicit UdpServer(uint16_t port);
    ~UdpServer();
    UdpServer(const UdpServer&) = delete;
    UdpServer& operator=(const UdpServer&) = delete;

    // Runs on the listener thread with the payload of each datagram from the
    // local host and the moment it arrived (platform::SteadyMicroseconds; the
    // kernel's own receive time, so a listener held back by a busy machine
    // still dates a datagram right). Set it while the server is off.
    std::function<void(const QByteArray& payload, int64_t arrivedUs)> OnRead;

    uint16_t Port() const { return port_; }
    bool Active() const { return listener_.joinable(); }
    // Switching on binds 127.0.0.1 at the port; a port in use throws
    // platform::Exception "Could not bind socket. Address and port are
    // already in use." and leaves the server off. Switching off stops the
    // listener and frees the port before it returns.
    void setActive(bool on);
    bool BroadcastEnabled() const { return broadcast_.load(); }
    void setBroadcastEnabled(bool on) { broadcast_ = on; }

    // True from the moment switching off begins until the server is on
    // again: a read handler that waits for another thread gives up on it
    // (platform::UiCaller), so switching off from that thread never waits on
    // a listener that waits on it.
    bool Stopping() const { return stopping_.load(); }

private:
    void listen(std::function<void(const QByteArray&, int64_t)> onRead, std::shared_ptr<std::promise<std::string>> bound);

    uint16_t port_;
    std::atomic<bool> broadcast_{false};
    std::atomic<bool> stopping_{false};
    std::thread listener_;
};

// A link's client and server switched together, the client first: on makes
// both active with broadcasting allowed, off makes both inactive with
// broadcasting not allowed.
void switchLink(UdpClient& client, UdpServer& server, bool on);

// Tests move a port elsewhere so that suites running side by side never
// meet on the real ports. Applies to sends and binds made afterwards.
void remapUdpPort(uint16_t from, uint16_t to);
void clearUdpPortRemaps();
uint16_t mappedUdpPort(uint16_t port);

} // namespace platform
