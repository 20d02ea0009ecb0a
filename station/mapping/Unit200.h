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

class TForm200 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm200(QWidget* owner);
    ~TForm200() override;

    platform::TOnOffBut* OnOffBut1; // toggled whenever the whole-degree azimuth moves
    QPushButton* Button1;           // "Clicker GO"
    platform::TEdit* Edit1;         // polling interval, ms
    platform::TLabel* Label1;       // "ms"
    QPushButton* Button2;           // "Stop"
    QPlainTextEdit* Memo1;          // one line per press attempt
    platform::TTimer* Timer1;       // the poll

    station::clicker::GoClicker Clicker;
    // The noise horizon window's azimuth text (its Edit1), read at every
    // poll. Empty until the horizon window provides it: the poll then keeps
    // the last number.
    std::function<QString()> HorizonAzimuthText;

    void Button1Click();
    void Button2Click();
    void Timer1Timer();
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

extern TForm200* Form200;
