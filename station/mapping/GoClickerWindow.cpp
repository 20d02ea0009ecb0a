/*
 * Builds the GO clicker window and drives its GoClicker from a timer. Clicker GO restarts the
 * numbering, clears the log and starts the timer with the edit's interval. Stop disables the
 * timer, and HaltPolling sets its interval to zero. Each tick reads the horizon window's azimuth
 * text under the main window's semaphore and passes it, with the main window's flash distance and
 * rotator azimuth, to Clicker.Poll. The tick then applies the result to the lamp and the log. The
 * global goClickerWindow points at the newest window built.
 */
#include "GoClickerWindow.h"

#include "platform/core/NumberFormat.h"
#include "platform/core/Timer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Guard.h"
#include "platform/gui/OnOffBut.h"
#include "station/core/MainWindow.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>

GoClickerWindow* goClickerWindow = nullptr;

GoClickerWindow::GoClickerWindow(QWidget* owner) : platform::TForm(QStringLiteral("GoClickerWindow"), owner) {
    goClickerWindow = this;
    setCaption(QStringLiteral("PstRotator GO Clicker"));
    setDesignClientSize(520, 354);
    // A sizeable window: the controls keep their designed places.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    centreOnFirstShow();

    azimuthMovedLamp = new platform::TOnOffBut(this, true);
    azimuthMovedLamp->setGeometry(16, 20, 17, 17);
    clickerGoButton = button(QStringLiteral("Clicker GO"), 48, 14, 120, 29);
    pollIntervalMsEdit = edit(QString::fromLatin1(station::clicker::DefaultIntervalText), 184, 18, 80, 21);
    pollIntervalUnitLabel = label(QStringLiteral("ms"), 270, 21);
    stopButton = button(QStringLiteral("Stop"), 392, 14, 112, 29);
    pressLogText = new QPlainTextEdit(this);
    pressLogText->setGeometry(16, 56, 488, 282);
    pressLogText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pressLogText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pollTimer = new platform::TTimer(this);
    pollTimer->OnTimer = [this] { platform::guarded([this] { onPollTimer(); }); };

    platform::onClick(clickerGoButton, [this] { onClickerGoClicked(); });
    platform::onClick(stopButton, [this] { onStopClicked(); });
}

GoClickerWindow::~GoClickerWindow() {
    // The global is cleared only while it still points here, so destroying an older window leaves
    // a newer one reachable.
    if (goClickerWindow == this) goClickerWindow = nullptr;
}

// An interval of 0 stands for a stopped timer, so the disabled state and HaltPolling both come out
// as 0 here.
void GoClickerWindow::applyTimer() { pollTimer->setInterval(timerEnabled_ ? timerIntervalMs_ : 0); }

void GoClickerWindow::onClickerGoClicked() {
    Clicker.Restart();
    pressLogText->clear();
    timerEnabled_ = true;
    // On the first click, or after HaltPolling, timerIntervalMs_ is still 0, so this call leaves
    // the timer still until the interval below is read.
    applyTimer();
    // A text that is no integer stops here with the conversion error: the
    // timer stays enabled with its former interval.
    timerIntervalMs_ = platform::StrToInt(pollIntervalMsEdit->text().toStdString());
    applyTimer();
    clickerGoButton->setText(QStringLiteral("Clicker started"));
    // The button stays disabled while polling, so Stop is needed before another start.
    clickerGoButton->setEnabled(false);
}

void GoClickerWindow::onStopClicked() {
    timerEnabled_ = false;
    applyTimer();
    Clicker.Restart();
    clickerGoButton->setText(QStringLiteral("Clicker Go"));
    clickerGoButton->setEnabled(true);
}

void GoClickerWindow::HaltPolling() {
    // timerEnabled_ stays true and Clicker GO stays disabled, so only Stop brings the buttons
    // back.
    timerIntervalMs_ = 0;
    applyTimer();
}

void GoClickerWindow::AddClickerLogLine(const QString& text) { pressLogText->appendPlainText(text); }

void GoClickerWindow::onPollTimer() {
    // The horizon window's position edits are read under its semaphore; all
    // its holders run on this thread, so it is free here.
    std::optional<QString> text;
    // wait(0) does not block. If it fails, text stays none and Poll keeps its last azimuth.
    if (mainWindow->HorizonUiSemaphore.wait(0)) {
        // With no text source set, an empty text is passed rather than none.
        text = HorizonAzimuthText ? HorizonAzimuthText() : QString();
        mainWindow->HorizonUiSemaphore.release();
    }
    const station::clicker::PollResult r =
        Clicker.Poll(text, mainWindow->FlashDistance.load(), mainWindow->RotatorAzimuth.load(), platform::desktopWindows());
    // Poll sets a log line only when the azimuth did not move, so each tick either toggles the
    // lamp or logs.
    if (r.toggleLed) azimuthMovedLamp->toggle();
    if (r.logLine) AddClickerLogLine(*r.logLine);
}
