#include "UdpLink.h"

#include "Errors.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <map>

namespace platform {

namespace {
std::mutex remapMutex;
std::map<uint16_t, uint16_t> remaps;

constexpr int ListenerPollMs = 20;

// Only the local host may talk to a link: the rotator program runs beside
// the station, and nothing from elsewhere may move the antenna's read-back.
bool fromLocalHost(const QHostAddress& sender) {
    bool ok = false;
    const quint32 v4 = sender.toIPv4Address(&ok);
    return ok && v4 == QHostAddress(QHostAddress::LocalHost).toIPv4Address();
}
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
        listener_ = std::thread([this, handler = OnRead, bound] { listen(handler, bound); });
        const std::string error = result.get();
        if (!error.empty()) {
            listener_.join();
            throw Exception(error);
        }
        return;
    }
    stopping_ = true;
    listener_.join();
}

void UdpServer::listen(std::function<void(const QByteArray&)> onRead,
                       std::shared_ptr<std::promise<std::string>> bound) {
    QUdpSocket socket;
    if (!socket.bind(QHostAddress(QHostAddress::LocalHost), mappedUdpPort(port_), QAbstractSocket::DontShareAddress)) {
        bound->set_value(socket.error() == QAbstractSocket::AddressInUseError
                             ? std::string("Could not bind socket. Address and port are already in use.")
                             : "Could not bind socket. " + socket.errorString().toStdString());
        return;
    }
    bound->set_value(std::string());
    while (!stopping_) {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(ListenerPollMs)) continue;
        while (!stopping_ && socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            if (!datagram.isValid() || !fromLocalHost(datagram.senderAddress())) continue;
            if (onRead) onRead(datagram.data());
        }
    }
}

void switchLink(UdpClient& client, UdpServer& server, bool on) {
    client.setActive(on);
    client.setBroadcastEnabled(on);
    server.setActive(on);
    server.setBroadcastEnabled(on);
}

} // namespace platform
