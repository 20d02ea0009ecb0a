#pragma once
// A loopback UDP port for a test to hand to code that binds it later. A port
// that bind(0) gave and that was given back could be taken by a test running
// beside this one before the code binds it; ports below the kernel's
// ephemeral range (from 32768 on Linux) are never given out by bind(0). So
// each test process takes its ports there, in a block chosen by its process
// id, a new one at each call, checked free when taken.
#include <QHostAddress>
#include <QUdpSocket>

#include <cstdint>

#include <unistd.h>

namespace testsupport {

inline uint16_t freeUdpPort() {
    constexpr int First = 20000, Count = 12000, Block = 16;
    static int next = static_cast<int>(getpid() % (Count / Block)) * Block;
    for (int tries = 0; tries < Count; ++tries) {
        const auto port = static_cast<uint16_t>(First + next++ % Count);
        QUdpSocket probe;
        if (probe.bind(QHostAddress(QHostAddress::LocalHost), port)) return port;
    }
    return 0;
}

} // namespace testsupport
