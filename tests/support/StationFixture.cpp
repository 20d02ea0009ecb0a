/*
 * Builds a station test world and the helpers tests drive it with. The constructor installs
 * recording dialogs, a synthetic receiver, recorded audio, a settable Internet answer and a
 * throwing program end as the current services, makes a temporary program folder current, and
 * moves both rotator ports to loopback ports. changeServices copies the installed services, edits
 * one part and installs them again, so the clock, process list and receiver helpers each replace
 * only their own part. The static helpers and the window checks read mainWindow, so
 * createMainWindow or createAllWindows must run first.
 */
#include "StationFixture.h"

#include "FreePort.h"

#include "platform/core/Console.h"
#include "platform/core/DateTime.h"
#include "platform/core/ExitRequest.h"
#include "platform/core/NetProbe.h"
#include "platform/core/ProcessList.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/Timer.h"
#include "platform/core/Receiver.h"
#include "platform/core/UdpLink.h"
#include "station/StationWindows.h"
#include "platform/gui/Controls.h"
#include "station/core/MainWindow.h"
#include "station/core/UpdateCheck.h"
#include "station/sky/RotatorProtocol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QScrollBar>
#include <QtTest/QTest>
#include <QUdpSocket>

#include <algorithm>
#include <cstring>

namespace testsupport {

StationFixture::StationFixture() {
    dialogs = std::make_shared<platform::RecordingDialogs>();
    receiver = std::make_shared<platform::SyntheticReceiver>();
    audio = std::make_shared<platform::AudioRecording>();
    launcher = std::make_shared<platform::RecordingLauncher>();
    // The captured standard output goes to an anonymous temporary file that consoleLines reads
    // back; std::tmpfile can return null, which consoleLines and the destructor both check.
    console_ = std::tmpfile();
    platform::Services s;
    s.dialogs = dialogs;
    s.receiver = receiver;
    s.audioOutput = [rec = audio] { return std::make_unique<platform::RecordingAudioOutput>(rec); };
    // The probe may still run after the test, when start-up ended early.
    s.internetProbe = [internet = internet_](const std::string&) { return internet->load(); };
    // Ending the program throws, so the code that asked for the end unwinds into the test instead
    // of stopping the test process.
    s.programTerminator = [](int code) { throw platform::ExitRequest{code}; };
    s.console = console_;
    s.launcher = launcher;
    // An empty list: the presence check finds no PstRotator until setRunningProcesses or
    // startPstRotator changes it.
    s.processLister = [] { return std::vector<std::string>{}; };
    s.programFolder = programDir_.path().toStdString();
    // The earlier environment comes back when services_ is reset in the destructor.
    services_ = std::make_unique<platform::ScopedServices>(std::move(s));
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(programDir_.path());
    // The simulated PstRotator listens on a free port; the station's answer
    // port goes to another free one, so suites side by side never meet.
    rotatorPeer_ = std::make_unique<QUdpSocket>();
    // Port 0 lets the kernel pick, and this socket keeps the port, so nothing else can take it; it
    // is the receiving end that rotatorCommands reads.
    rotatorPeer_->bind(QHostAddress(QHostAddress::LocalHost), 0);
    platform::remapUdpPort(station::rotator::CommandPort, rotatorPeer_->localPort());
    // Only chosen here; the station binds it later, and sendRotatorAnswer sends to it.
    answerPort_ = freeUdpPort();
    platform::remapUdpPort(station::rotator::AnswerPort, answerPort_);
}

// Windows go first, while the services they were built with are still installed; the simulator is
// asked to quit before the remaps are cleared.
StationFixture::~StationFixture() {
    destroyWindows();
    pstRotator.reset();
    QDir::setCurrent(previousDir_);
    services_.reset();
    if (console_) std::fclose(console_);
    platform::clearUdpPortRemaps();
}

std::shared_ptr<platform::FixedClock> StationFixture::useFixedClock(const QDateTime& utc, const QTimeZone& zone) {
    auto clock = std::make_shared<platform::FixedClock>(utc.toUTC(), zone);
    // Capturing by reference is enough because changeServices calls the lambda at once.
    changeServices([&](platform::Services& s) { s.clock = clock; });
    return clock;
}

void StationFixture::setRunningProcesses(std::vector<std::string> names) {
    changeServices([&](platform::Services& s) { s.processLister = [names] { return names; }; });
}

std::vector<QByteArray> StationFixture::rotatorCommands() {
    // Loopback delivery is all but immediate; a short quiet spell ends the list.
    std::vector<QByteArray> out;
    // Takes every datagram already queued, then waits up to 100 ms for more; the list ends after
    // one 100 ms wait with nothing new. After startPstRotator the commands go to the simulator, so
    // only earlier ones land here.
    do {
        while (rotatorPeer_->hasPendingDatagrams()) out.push_back(rotatorPeer_->receiveDatagram().data());
    } while (rotatorPeer_->waitForReadyRead(100));
    return out;
}

SimulatedPstRotator& StationFixture::startPstRotator(const SimulatedPstRotator::Options& options) {
    const uint16_t commandPort = freeUdpPort();
    pstRotator = std::make_unique<SimulatedPstRotator>(commandPort, answerPort_, options);
    EXPECT_TRUE(pstRotator->Running()) << "the simulated PstRotator did not start";
    // Remapped only after the simulator is up, so no command goes to a port nothing reads.
    platform::remapUdpPort(station::rotator::CommandPort, commandPort);
    changeServices([](platform::Services& s) { s.processLister = nullptr; });
    return *pstRotator;
}

void StationFixture::sendRotatorAnswer(const QByteArray& payload) {
    rotatorPeer_->writeDatagram(payload, QHostAddress(QHostAddress::LocalHost), answerPort_);
}

platform::SyntheticDeviceInfo StationFixture::goodDongle() {
    return {"Generic RTL2832U OEM", "Realtek", "RTL2838UHIDIR", "00000001"};
}

void StationFixture::useReceivers(std::vector<platform::SyntheticDeviceInfo> devices) {
    receiver = std::make_shared<platform::SyntheticReceiver>(std::move(devices));
    changeServices([&](platform::Services& s) { s.receiver = receiver; });
}

// A program start from the program folder.
void StationFixture::createMainWindow(bool waitForInternetProbe) {
    QDir::setCurrent(programDir_.path());
    // The pointer is not kept here; destroyWindows deletes the window through mainWindow.
    new MainWindow(nullptr);
    if (waitForInternetProbe) waitForProbe();
}

void StationFixture::waitForProbe() {
    // The probe answers on its own thread; its answer arrives as an event.
    QDeadlineTimer deadline(10000);
    // Stops when the answer has come, when mainWindow is null, or after 10 s, whichever is first.
    while (mainWindow && !mainWindow->InternetProbeAnswered() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void StationFixture::createAllWindows() {
    QDir::setCurrent(programDir_.path());
    allWindows_ = true;
    station::createStationWindows();
    waitForProbe();
}

void StationFixture::tickRunningTimers() {
    // A window owned by another is found from both: each timer ticks once.
    std::vector<platform::TTimer*> running;
    // Each timer is kept once, found by a linear search of the list.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (platform::TTimer* t : top->findChildren<platform::TTimer*>())
            if (t->running() && t->OnTimer && std::find(running.begin(), running.end(), t) == running.end())
                running.push_back(t);
    for (platform::TTimer* t : running) t->OnTimer();
}

void StationFixture::destroyWindows() {
    // allWindows_ picks the teardown that matches how the windows were made.
    if (allWindows_) station::destroyStationWindows();
    else delete mainWindow;
    allWindows_ = false;
}

std::vector<std::string> StationFixture::consoleLines() const {
    std::vector<std::string> lines;
    if (!console_) return lines;
    std::fflush(console_);
    // The write position after the flush is the number of bytes written so far; the file is read
    // from the start and the position put back at the end so later output appends.
    long end = std::ftell(console_);
    std::string text(static_cast<size_t>(end), '\0');
    std::rewind(console_);
    size_t got = std::fread(text.data(), 1, text.size(), console_);
    text.resize(got);
    std::fseek(console_, 0, SEEK_END);
    size_t start = 0;
    // "a\nb" gives "a" and "b"; "a\n" gives only "a", since start then equals the size and the
    // loop ends.
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

void StationFixture::pressReceiverArrows(int gainPresses, int frequencyPresses) {
    for (auto [bar, presses] : {std::pair<QScrollBar*, int>{mainWindow->gainSlider, gainPresses},
                                {mainWindow->frequencySlider, frequencyPresses}})
        // The raising arrow of a horizontal bar is at its right end.
        for (int i = 0; i < presses; ++i)
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
}

void StationFixture::typeFrequency(const QString& mhz) {
    mainWindow->onTypedModeLampClicked();
    mainWindow->typedFrequencyMhzEdit->setText(mhz);
    mainWindow->onTypedFrequencyKeyUp();
}

std::vector<std::string> StationFixture::settingsFileLines() const {
    std::vector<std::string> lines;
    QFile f(QDir(programDir()).filePath(QStringLiteral("SarvenholtDB.txt")));
    if (!f.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : f.readAll().split('\n')) lines.push_back(line.trimmed().toStdString());
    return lines;
}

void StationFixture::expectSettingsFileFrequency(int mhz) const {
    const std::vector<std::string> lines = settingsFileLines();
    ASSERT_GE(lines.size(), 17u);
    EXPECT_EQ(lines[15], std::to_string(int64_t{mhz} * 1000000));
    EXPECT_EQ(lines[16], std::to_string(mhz));
}

void StationFixture::expectFrequencyEntry(bool slider, int mhz) {
    EXPECT_EQ(mainWindow->FrequencySliderMode, slider ? 1 : 0);
    // CenterFrequency is in Hz, while the slider position and the typed text are in MHz.
    EXPECT_EQ(mainWindow->CenterFrequency, mhz * 1000000);
    EXPECT_EQ(mainWindow->typedFrequencyMhzEdit->text(), QString::number(mhz));
    if (slider) EXPECT_EQ(mainWindow->frequencySlider->Position(), mhz);
}

std::vector<std::pair<std::string, bool>> StationFixture::receiverControlsEnabled() {
    // Pairs are kept in the order the header lists, so the result can be compared in that order.
    const std::pair<const char*, QWidget*> controls[] = {
        {"sample rate", mainWindow->sampleRateCombo},           {"gain", mainWindow->gainSlider},
        {"frequency slider", mainWindow->frequencySlider},      {"typed frequency", mainWindow->typedFrequencyMhzEdit},
        {"LO converter", mainWindow->loConverterFrequencyMhzEdit}, {"slider lamp", mainWindow->sliderModeLamp},
        {"typed lamp", mainWindow->typedModeLamp}};
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& [name, w] : controls) out.emplace_back(name, w->isEnabled());
    return out;
}

} // namespace testsupport
