#include "RotatorLink.h"

namespace station {

RotatorLink::RotatorLink(platform::UiCaller::Post post)
    : client_(rotator::CommandPort), server_(rotator::AnswerPort),
      ui_(std::move(post), [this] { return server_.Stopping(); }) {
    server_.OnRead = [this](const QByteArray& payload) { read(payload); };
}

RotatorLink::~RotatorLink() {
    server_.setActive(false);
    ui_.Cancel();
}

void RotatorLink::Switch(bool on) { platform::switchLink(client_, server_, on); }

void RotatorLink::read(const QByteArray& payload) {
    const auto answer = rotator::parseAnswer(payload);
    if (!answer) return;
    if (OnAnswerNow) OnAnswerNow(*answer);
    if (!OnAnswer) return;
    ui_.Call([this, a = *answer] { OnAnswer(a); });
}

} // namespace station
