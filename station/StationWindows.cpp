#include "StationWindows.h"

#include "station/core/Unit1.h"
#include "station/measurement/Unit6.h"
#include "station/measurement/Unit2.h"
#include "station/mapping/Unit9.h"
#include "station/core/Unit13.h"
#include "station/measurement/Unit14.h"
#include "station/mapping/Unit16.h"
#include "station/sky/Unit19.h"
#include "station/sky/Unit21.h"
#include "station/measurement/Unit22.h"
#include "station/mapping/Unit23.h"
#include "station/sky/Unit27.h"
#include "station/sky/Unit28.h"
#include "station/sky/Unit30.h"
#include "station/sky/Unit31.h"
#include "station/sky/Unit32.h"
#include "station/sky/Unit33.h"
#include "station/sky/Unit34.h"
#include "station/sky/Unit35.h"
#include "station/sky/Unit36.h"
#include "station/sky/Unit37.h"
#include "station/sky/Unit38.h"
#include "station/sky/Unit39.h"
#include "station/measurement/Unit100.h"
#include "station/mapping/Unit200.h"
#include "station/mapping/Unit43.h"

namespace station {

void createStationWindows() {
    // Each constructor sets its window variable; every later constructor
    // finds Form1 complete with the saved positions and choices.
    new TForm1(nullptr);
    new TForm6(Form1);
    new TForm2(Form1);
    new TForm9(Form1);
    new TForm13(Form1);
    new TForm14(Form1);
    new TForm16(Form1);
    new TForm19(Form1);
    new TForm21(Form1);
    new TForm22(Form1);
    new TForm23(Form1);
    new TForm27(Form1);
    new TForm28(Form1);
    new TForm30(Form1);
    new TForm31(Form1);
    new TForm32(Form1);
    new TForm33(Form1);
    new TForm34(Form1);
    new TForm35(Form1);
    new TForm36(Form1);
    new TForm37(Form1);
    new TForm38(Form1);
    new TForm39(Form1);
    new TForm100(Form1);
    new TForm200(Form1);
    new TForm43(Form1);
}

void destroyStationWindows() {
    delete Form43;
    delete Form200;
    delete Form100;
    delete Form39;
    delete Form38;
    delete Form37;
    delete Form36;
    delete Form35;
    delete Form34;
    delete Form33;
    delete Form32;
    delete Form31;
    delete Form30;
    delete Form28;
    delete Form27;
    delete Form23;
    delete Form22;
    delete Form21;
    delete Form19;
    delete Form16;
    delete Form14;
    delete Form13;
    delete Form9;
    delete Form2;
    delete Form6;
    delete Form1;
}

} // namespace station
