// Window launchers, EXIT and the update check of the main window.
#include "Unit1.h"

#include "platform/core/ExitRequest.h"

void TForm1::Button2Click() { platform::endProgram(0); }
void TForm1::Button10Click() {}
void TForm1::Button12Click() {}
void TForm1::Button14Click() {}
void TForm1::Button13Click() {}
void TForm1::Button18Click() {}
void TForm1::Button21Click() {}
void TForm1::Button22Click() {}
void TForm1::Button11Click() {}
