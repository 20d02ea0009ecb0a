// The settings file: reading at start-up, "Save settings", "Reset to default".
#include "Unit1.h"

void TForm1::LoadSettings() {}
void TForm1::Button9Click() {}
void TForm1::Button7Click() {}
