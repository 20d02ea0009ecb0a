#include "Unit19.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/ProcessList.h"
#include "platform/core/Timer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Guard.h"
#include "platform/gui/RadioGroup.h"
#include "station/core/Unit1.h"
#include "station/measurement/Unit6.h"
#include "station/sky/RotatorProtocol.h"

#include <QFrame>
#include <QPushButton>

TForm19* Form19 = nullptr;
uint8_t RotatorProgramFound = 0;

TForm19::TForm19(QWidget* owner) : platform::TForm(QStringLiteral("TForm19"), owner) {
    Form19 = this;
    setCaption(QStringLiteral("SKY Explorer"));
    setDesignClientSize(1097, 708);

    Rotator = std::make_unique<station::RotatorLink>(platform::guardedPost(RotatorMailbox));
    Rotator->OnAnswer = [this](const station::rotator::Answer& answer) { ShowRotatorAnswer(answer); };
    Timer1 = new platform::TTimer(this);

    RadioGroup1 = new platform::TRadioGroup(QStringLiteral("Targets"), this);
    RadioGroup1->setGeometry(8, 553, 290, 150);
    RadioGroup1->setItems({QStringLiteral("Sun"), QStringLiteral("Moon"), QStringLiteral("Cygnus A"),
                           QStringLiteral("Taurus A"), QStringLiteral("Cassiopea A"), QStringLiteral("Sagittarius A"),
                           QStringLiteral("Virgo A"), QStringLiteral("3C273"), QStringLiteral("FRB 20220912A"),
                           QStringLiteral("FRB 20201124A")},
                          2);

    // Rotator controls.
    bevel(306, 553, 250, 150);
    label(QStringLiteral("ROTATOR CONTROLS"), 316, 557);
    Button3 = button(QStringLiteral("Track"), 316, 576, 70, 28);
    Button3->setStyleSheet(QStringLiteral("color: red;"));
    Button4 = button(QStringLiteral("Stop"), 392, 576, 70, 28);
    Shape1 = panel(468, 576, 80, 28);
    Label26 = label(QStringLiteral("Manual"), 478, 583);
    label(QStringLiteral("AZIMUTH"), 316, 620);
    Button13 = button(QStringLiteral("+1"), 400, 614, 40, 26);
    Button14 = button(QStringLiteral("-1"), 446, 614, 40, 26);
    label(QStringLiteral("ELEVATION "), 316, 656);
    Button16 = button(QStringLiteral("+1"), 400, 650, 40, 26);
    Button15 = button(QStringLiteral("-1"), 446, 650, 40, 26);

    // Target and rotator positions.
    bevel(564, 553, 525, 150);
    Label19 = label(QStringLiteral("Tracking target"), 574, 557);
    label(QStringLiteral("Target"), 674, 577);
    label(QStringLiteral("Rotator"), 754, 577);
    label(QStringLiteral("Azimuth"), 574, 597);
    label(QStringLiteral("Elevation"), 574, 623);
    Edit11 = edit(QString(), 674, 594, 70, 21);
    Edit12 = edit(QString(), 674, 620, 70, 21);
    Edit13 = edit(QString(), 754, 594, 70, 21);
    Edit10 = edit(QString(), 754, 620, 70, 21);
    for (platform::TEdit* e : {Edit13, Edit10}) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    label(QStringLiteral("Declination"), 844, 597);
    Edit9 = edit(QString(), 944, 594, 80, 21);
    label(QStringLiteral("Righ Ascension"), 844, 623);
    Edit14 = edit(QString(), 944, 620, 80, 21);

    // Reached by code only.
    Button5 = button(QStringLiteral("Carica oggetti"), 8, 720, 100, 25);
    Button9 = button(QStringLiteral("Pstrotatorcheck"), 116, 720, 100, 25);

    platform::onClick(Button4, [this] { Button4Click(); });
    platform::onClick(Button5, [this] { Button5Click(); });
    platform::onClick(Button9, [this] { Button9Click(); });

    setTop(Form1->Form19Top);
    setLeft(Form1->Form19Left);
}

TForm19::~TForm19() {
    // The listener stops before the controls it writes go away.
    Rotator->Switch(false);
    if (Form19 == this) Form19 = nullptr;
}

void TForm19::OpenWithoutTarget() {
    Button9Click();
    Button5Click();
    Timer1->setInterval(0);
    RadioGroup1->setItemIndex(-1);
    Label19->setText(QStringLiteral("Tracking target"));
    Label19->raise();
    for (platform::TEdit* e : {Edit11, Edit12, Edit9, Edit14, Edit13, Edit10}) e->clear();
    Label26->setText(QStringLiteral("Manual"));
    platform::setPanelColor(Shape1, platform::LampGreen);
    for (QPushButton* b : {Button3, Button4, Button13, Button14, Button15, Button16}) b->setEnabled(false);
    show();
}

void TForm19::Button4Click() {
    Button3->setEnabled(true);
    Timer1->setInterval(0);
    Rotator->Stop();
    Label26->setText(QStringLiteral("Manual"));
    platform::setPanelColor(Shape1, platform::LampGreen);
}

void TForm19::Button5Click() {}

void TForm19::Button9Click() {
    RotatorProgramFound = station::rotator::isRotatorProgramRunning(platform::runningProcessNames()) ? 1 : 0;
    PstRotatorActive = RotatorProgramFound;
}

void TForm19::ShowRotatorAnswer(const station::rotator::Answer& a) {
    (a.kind == station::rotator::Answer::Kind::Azimuth ? Edit13 : Edit10)->setText(a.value);
}

void TForm19::FormShow() {
    Rotator->Send(station::rotator::TrackCommand(false));
    platform::BusyDelay(50);
    Rotator->AskElevation();
    platform::BusyDelay(50);
    Rotator->AskAzimuth();
}

void TForm19::FormClose() {
    Rotator->Switch(false);
    Form1->SkyExplorerOpen = 0;
    Form6->Enable3DPlot(true);
    Timer1->setInterval(0);
    Rotator->Stop();
    Button4Click();
    Form1->SkyExplorerClosed();
}
