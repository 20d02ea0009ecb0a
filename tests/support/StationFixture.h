#pragma once
// A station without hardware or network: recorded dialogs, a synthetic
// receiver, a recording audio output, a fixed Internet probe, standard output
// captured to a file, a fresh program folder as the current folder, and an
// end of program that throws ExitRequest instead of leaving the test.
#include "platform/core/RecordingAudioOutput.h"
#include "platform/core/SyntheticReceiver.h"
#include "platform/gui/Dialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class StationFixture : public ::testing::Test {
protected:
    StationFixture();
    ~StationFixture() override;

    // A receiver that librtlsdr would list for a common dongle.
    static platform::SyntheticDeviceInfo goodDongle();

    void useReceivers(std::vector<platform::SyntheticDeviceInfo> devices);
    void setInternet(bool reachable) { internet_ = reachable; }

    // Creates the main window only, or every window in order.
    void createMainWindow();
    void createAllWindows();
    void destroyWindows();

    // Standard output written so far, split into lines.
    std::vector<std::string> consoleLines() const;

    QString programDir() const { return programDir_.path(); }

    std::shared_ptr<platform::RecordingDialogs> dialogs;
    std::shared_ptr<platform::SyntheticReceiver> receiver;
    // Everything the station plays; nothing plays until audio->play(n).
    std::shared_ptr<platform::AudioRecording> audio;

private:
    QTemporaryDir programDir_;
    QString previousDir_;
    std::FILE* console_ = nullptr;
    bool internet_ = false;
    bool allWindows_ = false;
};

} // namespace testsupport
