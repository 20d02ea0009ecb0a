#include "ViewerWindows.h"

#include "Unit2.h"
#include "Unit4.h"
#include "uterra.h"

namespace terrazoom {

void createViewerWindows() {
    new TForm1();
    new TForm2(Form1);
    new TForm4(Form1);
}

void destroyViewerWindows() {
    // The main window owns the others.
    delete Form1;
}

} // namespace terrazoom
