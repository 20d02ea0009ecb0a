#pragma once
// The rotator link that the sky explorer, the 3D scan and the horizon window
// each hold: commands to PstRotator on 127.0.0.1:12000, its answers back on
// 127.0.0.1:12001 from the local host only. Answers are parsed on the
// listener thread and handed to the window on the UI thread by the waiting
// call, which gives up once the link is being switched off, so a window may
// switch its link off from the UI thread at any time.
#include "platform/core/UdpLink.h"
#include "platform/core/UiCaller.h"
#include "station/sky/RotatorProtocol.h"

#include <QString>

#include <functional>

namespace station {

class RotatorLink {
public:
    // `post` hands calls to the UI thread (a window passes
    // platform::guardedPost of its mailbox); `holderName` names the window
    // in the refusal another window's launcher shows ("the sky explorer").
    explicit RotatorLink(platform::UiCaller::Post post, QString holderName = {});
    ~RotatorLink(); // switches off before the handler's window goes
    RotatorLink(const RotatorLink&) = delete;
    RotatorLink& operator=(const RotatorLink&) = delete;

    // UI thread: each position answer. Set it while the link is off.
    std::function<void(const rotator::Answer&)> OnAnswer;
    // Listener thread: each position answer as it arrives, before any UI
    // hand-over, for a window whose handlers busy-wait for fresh answers.
    // Set it while the link is off.
    std::function<void(const rotator::Answer&)> OnAnswerNow;

    // Client and server together, the client first: on binds the answer port
    // (throws platform::Exception when it is in use), off frees it.
    void Switch(bool on);
    bool On() const { return server_.Active(); }

    // Only one link can hold the answer port. The link that holds it now
    // (UI thread), none when every link is off.
    static const RotatorLink* Holder();
    // For a window's launcher, before it stops or opens anything: the
    // message to show when another window's link holds the port, empty when
    // this link may switch on.
    QString RefusalWhileHeld() const;

    // Sends work whether or not the link is on, so a close handler can switch
    // off and still send its stop.
    void Send(const QByteArray& message) const { client_.send(message); }
    void Stop() const { Send(rotator::StopCommand()); }
    void AskAzimuth() const { Send(rotator::AzimuthQuery()); }
    void AskElevation() const { Send(rotator::ElevationQuery()); }

    const platform::UdpClient& Client() const { return client_; }
    const platform::UdpServer& Server() const { return server_; }

private:
    void read(const QByteArray& payload, int64_t arrivedUs);

    platform::UdpClient client_;
    platform::UdpServer server_;
    platform::UiCaller ui_;
    QString holderName_;
};

} // namespace station
