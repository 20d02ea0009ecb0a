#pragma once
// The PstRotator GO clicker window: while polling it watches the rotator
// azimuth the noise horizon window shows and presses PstRotator's GO button
// whenever that azimuth stands still (GoClicker.h). Closing it only hides
// it; a running poll goes on.
#include "platform/gui/Form.h"
#include "station/mapping/GoClicker.h"

#include <QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace platform {
class TEdit;
class TLabel;
class TOnOffBut;
class TTimer;
} // namespace platform

class GoClickerWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit GoClickerWindow(QWidget* owner);
    ~GoClickerWindow() override;

    platform::TOnOffBut* azimuthMovedLamp;   // toggled whenever the whole-degree azimuth moves
    QPushButton* clickerGoButton;            // "Clicker GO"
    platform::TEdit* pollIntervalMsEdit;     // polling interval, ms
    platform::TLabel* pollIntervalUnitLabel; // "ms"
    QPushButton* stopButton;                 // "Stop"
    QPlainTextEdit* pressLogText;            // one line per press attempt
    platform::TTimer* pollTimer;             // the poll

    station::clicker::GoClicker Clicker;
    // The noise horizon window's azimuth text (its azimuth box), read at every
    // poll. Empty until the horizon window provides it: the poll then keeps
    // the last number.
    std::function<QString()> HorizonAzimuthText;

    void onClickerGoClicked();
    void onStopClicked();
    void onPollTimer();
    void AddClickerLogLine(const QString& text);
    // For the horizon window's stop button: the poll's interval becomes 0,
    // which stops the ticks and leaves the buttons as they are.
    void HaltPolling();

    bool TimerEnabled() const { return timerEnabled_; }
    int TimerIntervalMs() const { return timerIntervalMs_; }

private:
    // The timer ticks while enabled with an interval above 0.
    void applyTimer();
    bool timerEnabled_ = false;
    int timerIntervalMs_ = 0;
};

extern GoClickerWindow* goClickerWindow;
