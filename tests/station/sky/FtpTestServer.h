#pragma once
// A real FTP server on the loopback address (Debian's python3-pyftpdlib,
// data/ftp_server.py) serving a folder of the test's making, and a listener
// that accepts connections but never answers.
#include "support/ChildProcess.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class FtpTestServer {
public:
    // Extra arguments go to the server script (e.g. "--throttle", "20").
    explicit FtpTestServer(QStringList extra = {})
        : process_("/usr/bin/python3",
                   QStringList{QStringLiteral(SV_SKY_TEST_DATA_DIR "/ftp_server.py"), root_.path()} + extra) {
        if (!process_.Started()) {
            ADD_FAILURE() << "python3 could not be started";
            return;
        }
        // Its first line is the port it serves on (Python's start-up takes
        // seconds on a busy machine).
        QByteArray out;
        QDeadlineTimer deadline(60000);
        while (!out.contains('\n') && !process_.OutputEnded() && !deadline.hasExpired())
            out += process_.TakeOutput(100);
        port_ = out.left(out.indexOf('\n')).trimmed().toInt();
        if (port_ <= 0)
            ADD_FAILURE() << "the FTP server did not start (is python3-pyftpdlib installed? its errors are above)";
    }
    ~FtpTestServer() { process_.Kill(); }
    int port() const { return port_; }

    // Puts a file at a path below the served folder.
    void put(const QString& path, const QByteArray& bytes) {
        const QString full = root_.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private:
    QTemporaryDir root_;
    ChildProcess process_;
    int port_ = 0;
};

// Accepts TCP connections (the kernel completes them) and never greets.
class SilentListener {
public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port on which nothing listens.
inline int deadPort() {
    SilentListener probe;
    return probe.port(); // closed when the probe goes
}

} // namespace testsupport
