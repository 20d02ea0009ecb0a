// Sky clock and trackers of the main window, and "Enter location".
#include "Unit1.h"

#include "station/sky/Unit21.h"

void TForm1::Timer3Timer() {}

// The Sun and Moon trackers compute once after start-up and then stop their
// own timer until the sky explorer's target choice starts it again.
void TForm1::Timer4Timer() {
    if (SunTickCount == 1) {
        Timer4->setInterval(0);
        SunTickCount = 2;
    }
}

void TForm1::Timer5Timer() {
    if (MoonTickCount == 1) {
        Timer5->setInterval(0);
        MoonTickCount = 2;
    }
}

void TForm1::Timer6Timer() {}
void TForm1::Timer7Timer() {}
void TForm1::Timer8Timer() {}
void TForm1::Timer9Timer() {}
void TForm1::Timer10Timer() {}
void TForm1::Timer11Timer() {}
void TForm1::Timer12Timer() {}
void TForm1::Timer13Timer() {}
void TForm1::Timer14Timer() {}
void TForm1::Button19Click() {
    Button3Click();
    Form21->EnterLocation();
}
