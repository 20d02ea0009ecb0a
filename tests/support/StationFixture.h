#pragma once
// A station without hardware or network: recorded dialogs, a synthetic
// receiver, a recording audio output, a fixed Internet probe, standard output
// captured to a file, a fresh program folder (also the current folder at
// start, as when the station is started from its own folder), and an
// end of program that throws ExitRequest instead of leaving the test. Started
// programs and opened documents are recorded, the process list holds no
// PstRotator unless a test says so, the clock can be fixed, and the rotator
// ports are moved to free loopback ports where a simulated PstRotator
// receives the commands.
#include "platform/core/RecordingAudioOutput.h"
#include "platform/core/Services.h"
#include "platform/core/SyntheticReceiver.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Launcher.h"
#include "support/SimulatedPstRotator.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QDateTime;
class QTimeZone;
class QUdpSocket;

namespace platform {
class FixedClock;
}

namespace testsupport {

class StationFixture : public ::testing::Test {
protected:
    StationFixture();
    ~StationFixture() override;

    // A receiver that librtlsdr would list for a common dongle.
    static platform::SyntheticDeviceInfo goodDongle();

    void useReceivers(std::vector<platform::SyntheticDeviceInfo> devices);
    void setInternet(bool reachable) { *internet_ = reachable; }

    // Creates the main window only (by default waiting for the answer of its
    // Internet probe), or every window in order.
    void createMainWindow(bool waitForInternetProbe = true);
    void createAllWindows();
    void waitForProbe();
    void destroyWindows();
    // Runs once the handler of every running timer of the program's windows,
    // as its tick does: the windows as a user sees them a second after they
    // opened (the clock's texts, the trackers' first positions), whether or
    // not the test was slow enough for the real tick to land.
    void tickRunningTimers();

    // Standard output written so far, split into lines.
    std::vector<std::string> consoleLines() const;

    QString programDir() const { return programDir_.path(); }

    // The clock stands at `utc` in `zone` until the test moves it (the
    // system clock otherwise).
    std::shared_ptr<platform::FixedClock> useFixedClock(const QDateTime& utc, const QTimeZone& zone);

    // The names the PstRotator presence check sees.
    void setRunningProcesses(std::vector<std::string> names);
    // Changes one service of the test's environment.
    template <typename F>
    void changeServices(F change) {
        platform::Services s = platform::services();
        change(s);
        platform::setServices(std::move(s));
    }

    // Datagrams that reached the simulated PstRotator since the last call, in
    // order.
    std::vector<QByteArray> rotatorCommands();
    // Sends an answer from the simulated PstRotator to the station's answer
    // port.
    void sendRotatorAnswer(const QByteArray& payload);

    // Presses, with the mouse as a user does, the arrow that raises the main
    // window's gain slider `gainPresses` times and the one that raises its
    // frequency slider `frequencyPresses` times; a disabled slider takes none.
    static void pressReceiverArrows(int gainPresses, int frequencyPresses);
    // Typed entry chosen with its lamp and `mhz` typed into the box, as a
    // user does; the receiver is tuned at the key's release.
    static void typeFrequency(const QString& mhz);
    // The lines of the settings file in the program folder, line ends dropped.
    std::vector<std::string> settingsFileLines() const;
    // That file names `mhz` as the frequency (lines 16 and 17).
    void expectSettingsFileFrequency(int mhz) const;
    // The frequency entry in slider or typed mode, the receiver's frequency,
    // the typed box and, in slider mode, the slider all at `mhz`.
    static void expectFrequencyEntry(bool slider, int mhz);
    // Which of the main window's controls that retune the receiver can be
    // used, each named: sample rate, gain, frequency slider, typed frequency,
    // LO converter, the two entry-mode lamps.
    static std::vector<std::pair<std::string, bool>> receiverControlsEnabled();

    // Starts the simulated PstRotator as a process on a free command port,
    // which the station's commands go to from then on, and lets the
    // presence check read the real process list.
    SimulatedPstRotator& startPstRotator(const SimulatedPstRotator::Options& options = {});
    std::unique_ptr<SimulatedPstRotator> pstRotator;

    std::shared_ptr<platform::RecordingDialogs> dialogs;
    std::shared_ptr<platform::SyntheticReceiver> receiver;
    // Everything the station plays; nothing plays until audio->play(n).
    std::shared_ptr<platform::AudioRecording> audio;
    std::shared_ptr<platform::RecordingLauncher> launcher;

private:
    std::unique_ptr<platform::ScopedServices> services_; // the environment before the test comes back at its end
    std::unique_ptr<QUdpSocket> rotatorPeer_;
    uint16_t answerPort_ = 0;
    QTemporaryDir programDir_;
    QString previousDir_;
    std::FILE* console_ = nullptr;
    // Read by the probe on its own thread, which can outlive the fixture.
    std::shared_ptr<std::atomic<bool>> internet_ = std::make_shared<std::atomic<bool>>(false);
    bool allWindows_ = false;
};

} // namespace testsupport
