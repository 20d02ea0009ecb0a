// "Check for updates" against a web server on the loopback address.
#include "support/StationFixture.h"

#include "station/core/MainWindow.h"
#include "station/core/UpdateCheck.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPushButton>
#include <QtTest/QTest>

using testsupport::StationFixture;

namespace {

// Answers every request with one fixed response and closes the connection.
class TinyWebServer {
public:
    // Without announceLength the body's end is only the closed connection.
    TinyWebServer(int status, QByteArray body, bool announceLength = true)
        : status_(status), body_(std::move(body)), announceLength_(announceLength) {
        // Port 0 lets the system choose a free port, which url() reads back; only the loopback
        // address listens.
        server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
        // Each accepted socket deletes itself when it disconnects and is served whenever bytes
        // arrive; using the socket as context ties the connection's lifetime to it.
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
            }
        });
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/sarvenholt_version.txt";
    }
    // The first line of each complete request, in arrival order.
    std::vector<QByteArray> requests;

private:
    void serve(QTcpSocket* s) {
        // A request can arrive in pieces; bytes collect per socket until the blank line that ends
        // the headers.
        QByteArray& buffer = pending_[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        // Keeps only the request line, e.g. "GET /sarvenholt_version.txt HTTP/1.1".
        requests.push_back(buffer.left(buffer.indexOf("\r\n")));
        pending_.erase(s);
        // Any status other than 200 gets the reason text "Not Found".
        const QByteArray reason = status_ == 200 ? "OK" : "Not Found";
        const QByteArray length =
            announceLength_ ? "Content-Length: " + QByteArray::number(body_.size()) + "\r\n" : QByteArray();
        // HTTP/1.0 plus closing the connection after writing lets the client find the body's end
        // even without Content-Length.
        s->write("HTTP/1.0 " + QByteArray::number(status_) + " " + reason + "\r\nContent-Type: text/plain\r\n" +
                 length + "\r\n" + body_);
        s->disconnectFromHost();
    }
    QTcpServer server_;
    int status_;
    QByteArray body_;
    bool announceLength_;
    std::map<QTcpSocket*, QByteArray> pending_;
};

// A port on which nothing listens.
std::string deadUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return "http://127.0.0.1:" + std::to_string(port) + "/sarvenholt_version.txt";
}

} // namespace

// Internet on, one good receiver and only the main window; the dialog record is emptied so only
// the check's message counts.
class UpdateCheckButton : public StationFixture {
protected:
    void SetUp() override {
        setInternet(true);
        useReceivers({goodDongle()});
        createMainWindow();
        dialogs->entries.clear();
    }
    // Presses the button and waits for the check's one message.
    QString check(const std::string& url) {
        // Points the check at the given URL, with the program folder as the place for the copy.
        changeServices([&](platform::Services& s) {
            s.updateCheckPlace = station::UpdateCheckPlace{url, "https://maker.example/", programDir().toStdString()};
        });
        mainWindow->onCheckUpdatesClicked();
        // The button stays disabled while a check runs.
        EXPECT_FALSE(mainWindow->checkUpdatesButton->isEnabled()); // no second check meanwhile
        // The check finishes while events are processed, so this waits up to 60 seconds for its
        // message.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !dialogs->entries.empty(); }, 60000));
        // Waits 50 ms more so that a second message would be counted.
        QTest::qWait(50); // a second message would have arrived by now
        EXPECT_EQ(dialogs->entries.size(), 1u);
        EXPECT_TRUE(mainWindow->checkUpdatesButton->isEnabled());
        return dialogs->entries.empty() ? QString() : dialogs->entries.back().text;
    }
    bool copyExists() const { return QFile::exists(QDir(programDir()).filePath("sarvenholt_version.txt")); }
};

TEST_F(UpdateCheckButton, NewerVersion) {
    TinyWebServer web(200, "VERSION=13.0.1\r\n");
    EXPECT_EQ(check(web.url()), "A newer version of Sarvenholt is available.\n\nInstalled version: 13.0.0\n"
                                "Available version: 13.0.1\n\nPlease download it from:\nhttps://maker.example/");
    ASSERT_EQ(web.requests.size(), 1u);
    EXPECT_EQ(web.requests[0], "GET /sarvenholt_version.txt HTTP/1.1");
    EXPECT_FALSE(copyExists());
}

TEST_F(UpdateCheckButton, SameVersion) {
    TinyWebServer web(200, "VERSION=13.0.0\r\n");
    EXPECT_EQ(check(web.url()), "You have the latest version of Sarvenholt 13.0.0.");
    EXPECT_TRUE(copyExists());
}

TEST_F(UpdateCheckButton, OlderVersionOnTheSite) {
    TinyWebServer web(200, "VERSION=12.0.0\r\n");
    EXPECT_EQ(check(web.url()), "You have the latest version of Sarvenholt 13.0.0.");
}

TEST_F(UpdateCheckButton, FileWithoutVersionEntry) {
    TinyWebServer web(200, "RELEASE=13.0.1\r\n");
    EXPECT_EQ(check(web.url()), "The Sarvenholt version file is invalid.\nThe VERSION entry was not found.");
}

// A 404 answer gets the same message as a connection failure and leaves no copy.
TEST_F(UpdateCheckButton, MissingFileOnTheSite) {
    TinyWebServer web(404, "<html>no such file</html>");
    EXPECT_EQ(check(web.url()),
              "Error connecting to the Sarvenholt web site.\nPlease check your Internet connection and try again.");
    EXPECT_FALSE(copyExists());
}

TEST_F(UpdateCheckButton, NoServer) {
    EXPECT_EQ(check(deadUrl()),
              "Error connecting to the Sarvenholt web site.\nPlease check your Internet connection and try again.");
    EXPECT_FALSE(copyExists());
}

// The 80 KB body is above the 64 KB in the message; both rounds, one announcing the length and one
// ending only at the closed connection, must give this message.
TEST_F(UpdateCheckButton, VersionFileOverTheCapHasItsOwnMessage) {
    const QByteArray huge = "VERSION=13.0.1\r\n" + QByteArray(80 * 1024, '#');
    for (bool announced : {true, false}) {
        SCOPED_TRACE(announced);
        // Each round starts with an empty dialog record and its own server.
        dialogs->entries.clear();
        TinyWebServer web(200, huge, announced);
        EXPECT_EQ(check(web.url()), "The Sarvenholt version file on the web site is larger than 64 KB, so it was not "
                                    "read.\nPlease look for a new version at:\nhttps://maker.example/");
        EXPECT_FALSE(copyExists());
    }
}
