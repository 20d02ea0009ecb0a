// Measurement files and the data folder lists of the main window.
#include "Unit1.h"

void TForm1::Button6Click() {}
void TForm1::Button8Click() {}
void TForm1::FileListBox1Click() {}
void TForm1::FileListBox1Change() {}
void TForm1::DirectoryListBox1Click() {}
void TForm1::DirectoryListBox1Change() {}
