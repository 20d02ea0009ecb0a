/*
 * Builds the system noise temperature window and keeps Form36 pointing at it while it lives.
 */
#include "Unit36.h"

TForm36* Form36 = nullptr;

TForm36::TForm36(QWidget* owner) : platform::TForm(QStringLiteral("TForm36"), owner) {
    Form36 = this;
    setCaption(QStringLiteral("System Noise Temperature"));
    setDesignClientSize(359, 309);
}

TForm36::~TForm36() {
    if (Form36 == this) Form36 = nullptr;
}
