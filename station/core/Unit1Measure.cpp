// Measurement start and stop of the main window.
#include "Unit1.h"

void TForm1::Button1Click() {}
void TForm1::Button3Click() {}
