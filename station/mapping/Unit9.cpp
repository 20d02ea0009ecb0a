#include "Unit9.h"

#include "platform/core/BusyDelay.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Guard.h"
#include "station/core/Unit1.h"
#include "station/measurement/Unit6.h"
#include "station/sky/RotatorProtocol.h"
#include "station/sky/Unit19.h"

#include <QPushButton>
#include <QRadioButton>

TForm9* Form9 = nullptr;

TForm9::TForm9(QWidget* owner) : platform::TForm(QStringLiteral("TForm9"), owner) {
    Form9 = this;
    setCaption(QStringLiteral("3D Scan"));
    setDesignClientSize(840, 403);

    Rotator = std::make_unique<station::RotatorLink>(platform::guardedPost(RotatorMailbox));

    bevel(560, 8, 272, 120);
    label(QStringLiteral("ROTATORS POSITION"), 570, 12);
    label(QStringLiteral("Current"), 660, 30);
    label(QStringLiteral("Next"), 740, 30);
    label(QStringLiteral("Azimuth"), 570, 50);
    label(QStringLiteral("Elevation"), 570, 76);
    Edit8 = edit(QString(), 660, 47, 70, 21);
    Edit9 = edit(QString(), 660, 73, 70, 21);
    Edit44 = edit(QString(), 740, 47, 70, 21);
    Edit45 = edit(QString(), 740, 73, 70, 21);
    for (platform::TEdit* e : {Edit8, Edit9, Edit44, Edit45}) e->setReadOnly(true);
    label(QStringLiteral("Status    :"), 570, 104);
    Label7 = label(QStringLiteral("Idle"), 640, 104);
    Label7->setAutoFillBackground(true);
    Label7->setStyleSheet(QStringLiteral("background-color: black; color: lime;"));

    Button9 = button(QStringLiteral("GO"), 560, 140, 80, 32);
    Button7 = button(QStringLiteral("Close"), 752, 140, 80, 32);

    // Reached by code only.
    RadioButton1 = radioButton(QStringLiteral(" Execute routine noise dump"), 8, 420, 220, 20);
    RadioButton2 = radioButton(QStringLiteral(" DO NOT execute routine noise dump"), 8, 444, 220, 20);
    Button1 = button(QStringLiteral("Manual"), 240, 420, 80, 25);
    Button3 = button(QStringLiteral("Azimuth ?"), 326, 420, 80, 25);
    Button4 = button(QStringLiteral("Elavation ?"), 412, 420, 80, 25);
    Button11 = button(QStringLiteral("Update rotors  position"), 498, 420, 140, 25);

    platform::onClick(Button7, [this] { Button7Click(); });
    platform::onClick(Button1, [this] { Button1Click(); });
    platform::onClick(Button3, [this] { Button3Click(); });
    platform::onClick(Button4, [this] { Button4Click(); });
    platform::onClick(RadioButton1, [this] { RadioButton1Click(); });
    platform::onClick(RadioButton2, [this] { RadioButton2Click(); });

    setTop(Form1->Form9Top);
    setLeft(Form1->Form9Left);
}

TForm9::~TForm9() {
    Rotator->Switch(false);
    if (Form9 == this) Form9 = nullptr;
}

void TForm9::OpenIdle() {
    Edit8->setText(QStringLiteral("180"));
    Edit9->setText(QStringLiteral("45"));
    Button3Click();
    Button4Click();
    Label7->setStyleSheet(QStringLiteral("background-color: black; color: lime;"));
    Label7->setText(QStringLiteral("Idle"));
    Label7->repaint();
    Button8Click();
    show();
    RadioButton1Click();
}

void TForm9::Button1Click() { Rotator->Stop(); }

void TForm9::Button3Click() {
    Rotator->AskAzimuth();
    platform::BusyDelay(200);
}

void TForm9::Button4Click() {
    Rotator->AskElevation();
    platform::BusyDelay(200);
}

void TForm9::RadioButton1Click() {
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
}

void TForm9::RadioButton2Click() {
    RadioButton2->setChecked(true);
    RadioButton1->setChecked(false);
}

// The steps shared by "Close" and the close handler: the rotator stops, the
// window and the main window go back to idle, the link goes off.
void TForm9::returnToIdle() {
    Button1Click();
    Edit44->clear();
    Edit45->clear();
    Rotator->Stop();
    Button9->setEnabled(true);
    Button11->setEnabled(true);
    Label7->setText(QStringLiteral("Idle"));
    Label7->repaint();
    Form6->Enable3DPlot(Form1->SkyExplorerOpen != 1 && Form19->PstRotatorActive == 1);
    Rotator->Switch(false);
    Form1->ScanWindowClosed();
}

void TForm9::Button7Click() {
    returnToIdle();
    Close();
}

void TForm9::FormClose() { returnToIdle(); }

// Back to the initial state before a new scan; of the scan's own controls the
// window has only "Manual" so far.
void TForm9::Button8Click() { Button1->setEnabled(false); }
