/*
 * Joins a UDP client and server into one rotator link. Each datagram the server reads is parsed,
 * handed at once to OnAnswerNow on the listener thread, then posted to OnAnswer on the UI thread.
 * A file-wide pointer records whose server is active, so other links can refuse to switch on.
 */
#include "RotatorLink.h"

namespace station {

namespace {
// The link that holds the answer port; switched on and off on the UI thread.
const RotatorLink* holder = nullptr;
} // namespace

RotatorLink::RotatorLink(platform::UiCaller::Post post, QString holderName)
    : client_(rotator::CommandPort), server_(rotator::AnswerPort),
      ui_(std::move(post), [this] { return server_.Stopping(); }), holderName_(std::move(holderName)) {
    server_.OnRead = [this](const QByteArray& payload, int64_t arrivedUs) { read(payload, arrivedUs); };
}

// The server goes inactive before the caller is cancelled, so no read can post after the cancel.
RotatorLink::~RotatorLink() {
    server_.setActive(false);
    ui_.Cancel();
    if (holder == this) holder = nullptr;
}

void RotatorLink::Switch(bool on) {
    platform::switchLink(client_, server_, on);
    // The holder follows the server's real state, so a switch-on that fails leaves the holder
    // unchanged.
    if (server_.Active()) holder = this;
    else if (holder == this) holder = nullptr;
}

const RotatorLink* RotatorLink::Holder() { return holder; }

QString RotatorLink::RefusalWhileHeld() const {
    if (holder == nullptr || holder == this) return {};
    return QStringLiteral("The rotator is in use by the %1.\nClose it first; nothing was stopped.")
        .arg(holder->holderName_.isEmpty() ? QStringLiteral("other rotator window") : holder->holderName_);
}

void RotatorLink::read(const QByteArray& payload, int64_t arrivedUs) {
    auto answer = rotator::parseAnswer(payload);
    if (!answer) return;
    answer->arrivedUs = arrivedUs;
    if (OnAnswerNow) OnAnswerNow(*answer);
    if (!OnAnswer) return;
    ui_.Call([this, a = *answer] { OnAnswer(a); });
}

} // namespace station
