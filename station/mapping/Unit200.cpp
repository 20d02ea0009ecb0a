#include "Unit200.h"

#include "platform/core/NumberFormat.h"
#include "platform/core/Timer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Guard.h"
#include "platform/gui/OnOffBut.h"
#include "station/core/Unit1.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>

TForm200* Form200 = nullptr;

TForm200::TForm200(QWidget* owner) : platform::TForm(QStringLiteral("TForm200"), owner) {
    Form200 = this;
    setCaption(QStringLiteral("PstRotator GO Clicker"));
    setDesignClientSize(520, 354);
    // A sizeable window: the controls keep their designed places.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    centreOnFirstShow();

    OnOffBut1 = new platform::TOnOffBut(this, true);
    OnOffBut1->setGeometry(16, 20, 17, 17);
    Button1 = button(QStringLiteral("Clicker GO"), 48, 14, 120, 29);
    Edit1 = edit(QString::fromLatin1(station::clicker::DefaultIntervalText), 184, 18, 80, 21);
    Label1 = label(QStringLiteral("ms"), 270, 21);
    Button2 = button(QStringLiteral("Stop"), 392, 14, 112, 29);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(16, 56, 488, 282);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Timer1 = new platform::TTimer(this);
    Timer1->OnTimer = [this] { platform::guarded([this] { Timer1Timer(); }); };

    platform::onClick(Button1, [this] { Button1Click(); });
    platform::onClick(Button2, [this] { Button2Click(); });
}

TForm200::~TForm200() {
    if (Form200 == this) Form200 = nullptr;
}

void TForm200::applyTimer() { Timer1->setInterval(timerEnabled_ ? timerIntervalMs_ : 0); }

void TForm200::Button1Click() {
    Clicker.Restart();
    Memo1->clear();
    timerEnabled_ = true;
    applyTimer();
    // A text that is no integer stops here with the conversion error: the
    // timer stays enabled with its former interval.
    timerIntervalMs_ = platform::StrToInt(Edit1->text().toStdString());
    applyTimer();
    Button1->setText(QStringLiteral("Clicker started"));
    Button1->setEnabled(false);
}

void TForm200::Button2Click() {
    timerEnabled_ = false;
    applyTimer();
    Clicker.Restart();
    Button1->setText(QStringLiteral("Clicker Go"));
    Button1->setEnabled(true);
}

void TForm200::HaltPolling() {
    timerIntervalMs_ = 0;
    applyTimer();
}

void TForm200::AddClickerLogLine(const QString& text) { Memo1->appendPlainText(text); }

void TForm200::Timer1Timer() {
    // The horizon window's position edits are read under its semaphore; all
    // its holders run on this thread, so it is free here.
    std::optional<QString> text;
    if (Form1->HorizonUiSemaphore.wait(0)) {
        text = HorizonAzimuthText ? HorizonAzimuthText() : QString();
        Form1->HorizonUiSemaphore.release();
    }
    const station::clicker::PollResult r =
        Clicker.Poll(text, Form1->FlashDistance.load(), Form1->RotatorAzimuth.load(), platform::desktopWindows());
    if (r.toggleLed) OnOffBut1->toggle();
    if (r.logLine) AddClickerLogLine(*r.logLine);
}
