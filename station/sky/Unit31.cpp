/*
 * Builds the sky noise diagram window and keeps Form31 pointing at it while it lives.
 */
#include "Unit31.h"

TForm31* Form31 = nullptr;

TForm31::TForm31(QWidget* owner) : platform::TForm(QStringLiteral("TForm31"), owner) {
    Form31 = this;
    setCaption(QStringLiteral("Sky Noise diagram"));
    setDesignClientSize(471, 378);
}

TForm31::~TForm31() {
    if (Form31 == this) Form31 = nullptr;
}
