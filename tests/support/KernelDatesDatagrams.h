#pragma once
// The kernel dates a datagram as it arrives only once its timestamping is
// switched on, which it does a moment after the first socket asks for it (a
// kernel worker does it, late on a busy machine); until then a datagram is
// dated as it is read. A test of arrival dates first waits for that, and
// holds a socket of its own that keeps the timestamping on meanwhile.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <thread>

namespace testsupport {

class KernelDatesDatagrams {
public:
    KernelDatesDatagrams() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof self;
        if (fd_ < 0 || ::setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&self_), &length) != 0)
            close();
    }
    ~KernelDatesDatagrams() { close(); }
    KernelDatesDatagrams(const KernelDatesDatagrams&) = delete;
    KernelDatesDatagrams& operator=(const KernelDatesDatagrams&) = delete;

    // True once a datagram read 20 ms after it was sent came dated at least
    // 15 ms before its read; tries for at most `timeoutMs`.
    bool waitUntilOn(int timeoutMs = 10000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (fd_ >= 0 && std::chrono::steady_clock::now() < until) {
            const char probe = 'p';
            if (::sendto(fd_, &probe, 1, 0, reinterpret_cast<const sockaddr*>(&self_), sizeof self_) != 1) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            char byte = 0;
            iovec io{&byte, 1};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
            msghdr m{};
            m.msg_iov = &io;
            m.msg_iovlen = 1;
            m.msg_control = control;
            m.msg_controllen = sizeof control;
            if (::recvmsg(fd_, &m, 0) != 1) return false;
            timespec wall{};
            ::clock_gettime(CLOCK_REALTIME, &wall);
            for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
                if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
                timespec at{};
                std::memcpy(&at, CMSG_DATA(c), sizeof at);
                const int64_t agoUs = (wall.tv_sec - at.tv_sec) * 1000000LL + (wall.tv_nsec - at.tv_nsec) / 1000;
                if (agoUs >= 15000) return true;
            }
        }
        return false;
    }

private:
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    sockaddr_in self_{};
};

} // namespace testsupport
