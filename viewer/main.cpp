// The 3D noise-map viewer.
#include "platform/gui/Application.h"
#include "uterra.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Terrazoom"));
    app.setQuitOnLastWindowClosed(true);
    terrazoom::TForm1 window;
    window.show();
    return app.exec();
}
