#include "uterra.h"

namespace terrazoom {

TForm1::TForm1() : platform::TForm(QStringLiteral("TForm1"), nullptr) {
    setCaption(QStringLiteral("Sarvenholt Terra Zoom 3Dec24"));
    setDesignClientSize(1116, 887);
    centreOnScreen();
}

} // namespace terrazoom
