#include "Unit23.h"

#include "platform/core/BusyDelay.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Guard.h"
#include "station/core/Unit1.h"
#include "station/mapping/HorizonGrid.h"
#include "station/sky/RotatorProtocol.h"
#include "station/sky/Unit19.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

TForm23* Form23 = nullptr;

TForm23::TForm23(QWidget* owner) : platform::TForm(QStringLiteral("TForm23"), owner) {
    Form23 = this;
    setCaption(QStringLiteral("Noise Horizon MAP"));
    setDesignClientSize(789, 569);

    Rotator = std::make_unique<station::RotatorLink>(platform::guardedPost(RotatorMailbox));

    Button9 = button(QStringLiteral("MAP"), 16, 470, 100, 32);
    Button8 = button(QStringLiteral("Save readings"), 122, 470, 100, 32);
    // The two state labels share one place; one of them is shown.
    Label18 = label(QStringLiteral("PstRotator active : MAPPING ENABLED "), 16, 514);
    Label17 = label(QStringLiteral("PstRotator not active : MAPPING DISABLED "), 16, 514);
    Label18->setStyleSheet(QStringLiteral("color: green;"));
    Label17->setStyleSheet(QStringLiteral("color: red;"));
    Label17->setVisible(false);

    auto* steps = groupBox(QStringLiteral("Allowed Az / El steps (deg)"), 420, 330, 350, 50);
    const char* captions[] = {"1", "2", "3", "4", "5", "10"};
    QRadioButton** buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3,
                                &RadioButton4, &RadioButton5, &RadioButton6};
    for (int i = 0; i < 6; ++i) {
        *buttons[i] = new QRadioButton(QString::fromLatin1(captions[i]), steps);
        (*buttons[i])->setGeometry(12 + 55 * i, 20, 50, 20);
        (*buttons[i])->setEnabled(false); // usable once the limits have been checked
    }
    const std::array<void (TForm23::*)(), 6> clicks = {&TForm23::RadioButton1Click, &TForm23::RadioButton2Click,
                                                      &TForm23::RadioButton3Click, &TForm23::RadioButton4Click,
                                                      &TForm23::RadioButton5Click, &TForm23::RadioButton6Click};
    for (int i = 0; i < 6; ++i) {
        // Runs whenever the button becomes checked, by the user or by code.
        connect(*buttons[i], &QRadioButton::toggled, this, [this, click = clicks[static_cast<size_t>(i)]](bool on) {
            if (on) platform::guarded([&] { (this->*click)(); });
        });
    }

    label(QStringLiteral("Phase in progress"), 420, 394);
    Edit7 = edit(QString(), 540, 391, 230, 21);
    Edit7->setReadOnly(true);
    label(QStringLiteral("Number of samples"), 420, 420);
    Edit14 = edit(QString(), 540, 417, 80, 21);
    Edit14->setReadOnly(true);
    ProgressBar1 = progressBar(420, 446, 350, 16, 50);

    Button3 = button(QStringLiteral("AZ ?"), 16, 590, 60, 25);
    Button13 = button(QStringLiteral("EL ?"), 82, 590, 60, 25);
    platform::onClick(Button3, [this] { Button3Click(); });
    platform::onClick(Button13, [this] { Button13Click(); });

    setTop(Form1->Form23Top);
    setLeft(Form1->Form23Left);
    countSamples();
}

TForm23::~TForm23() {
    Rotator->Switch(false);
    if (Form23 == this) Form23 = nullptr;
}

void TForm23::countSamples() {
    NumberOfSamples = station::horizonSampleCount(Form1->HorizonAzMin, Form1->HorizonAzMax, Form1->HorizonElMin,
                                                  Form1->HorizonElMax, Form1->HorizonStep);
    Edit14->setText(QString::number(NumberOfSamples));
}

void TForm23::setStep(float stepDeg) {
    Form1->HorizonStep = stepDeg;
    countSamples();
}

void TForm23::ShowRotatorPresence(bool active) {
    Label18->setVisible(active);
    Label17->setVisible(!active);
    if (!active) {
        Button9->setEnabled(false);
        Button8->setEnabled(false);
    }
}

void TForm23::ResetProgress() { ProgressBar1->setValue(0); }

void TForm23::ShowStep(float stepDeg) {
    const std::pair<float, QRadioButton*> steps[] = {{1.0f, RadioButton1}, {2.0f, RadioButton2},
                                                     {3.0f, RadioButton3}, {4.0f, RadioButton4},
                                                     {5.0f, RadioButton5}, {10.0f, RadioButton6}};
    for (const auto& [value, radio] : steps)
        if (stepDeg == value) radio->setChecked(true);
}

void TForm23::ShowPhase(const QString& text) { Edit7->setText(text); }

void TForm23::RadioButton1Click() { setStep(1); }
void TForm23::RadioButton2Click() { setStep(2); }
void TForm23::RadioButton3Click() { setStep(3); }
void TForm23::RadioButton4Click() { setStep(4); }
void TForm23::RadioButton5Click() { setStep(5); }
void TForm23::RadioButton6Click() { setStep(10); }

void TForm23::Button3Click() {
    platform::BusyDelay(100);
    Rotator->AskAzimuth();
    platform::BusyDelay(100);
}

void TForm23::Button13Click() {
    platform::BusyDelay(100);
    Rotator->AskElevation();
    platform::BusyDelay(100);
}

void TForm23::FormShow() {
    Button3Click();
    Button13Click();
    Form19->Button9Click();
    if (Form19->PstRotatorActive != 1) {
        Button9->setEnabled(false);
        Label17->setVisible(true);
        Label18->setVisible(false);
    }
}

void TForm23::FormClose() {
    Form1->HorizonWindowOpen = 0;
    Rotator->Switch(false);
    Rotator->Stop();
    Rotator->Stop();
    Form1->StopCapture = 1;
    Form1->StopHorizon = 1;
    Form1->StopHorizonSpare = 1;
    Form1->StopFlashRead = 1;
    platform::BusyDelay(500);
    Form1->HorizonWindowClosed();
    Button9->setEnabled(true);
}
