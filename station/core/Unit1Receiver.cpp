// Receiver settings controls of the main window.
#include "Unit1.h"

#include "platform/gui/Controls.h"

void TForm1::ComboBox1Change() {}
void TForm1::ComboBox3Change() {}
void TForm1::ComboBox4Change() {}
void TForm1::ScrollBar2Change() {}
void TForm1::ScrollBar2Scroll() {}
void TForm1::ScrollBar1Change() {}
void TForm1::ScrollBar1Scroll() {}
void TForm1::Panel1Click() {}
void TForm1::Panel2Click() {}
void TForm1::Edit16KeyUp() {}
void TForm1::Edit20KeyUp() {}
void TForm1::Button4Click() {}
void TForm1::Button16Click() {}
void TForm1::Button17Click() {}
void TForm1::ShowFrequencyEntryMode() {}
