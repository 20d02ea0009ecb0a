#include "Unit6.h"

#include "platform/gui/Controls.h"
#include "station/core/Unit1.h"

#include <QPushButton>

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* owner) : platform::TForm(QStringLiteral("TForm6"), owner) {
    Form6 = this;
    setCaption(QStringLiteral("Sarven Holt plot"));
    setDesignClientSize(1047, 841);
    setTop(Form1->Form6Top);
    setLeft(Form1->Form6Left);
    Button3 = button(QStringLiteral("Show noise \"up\""), 14, 126, 104, 25);
    Button15 = button(QStringLiteral("Show noise \"down\""), 123, 126, 104, 25);
    Button16 = button(QStringLiteral("Analog meter"), 16, 206, 71, 25);
    Button18 = button(QStringLiteral("3D Plot"), 88, 206, 78, 25);
    ScrollBar2 = scrollBar(16, 482, 211, 20, 5, 300, 300);
}

void TForm6::Button3Click() {}
void TForm6::Button15Click() {}

TForm6::~TForm6() {
    if (Form6 == this) Form6 = nullptr;
}
