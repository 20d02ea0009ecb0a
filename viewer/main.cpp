// The 3D noise-map viewer: create the windows in order, run the event loop.
// An error that leaves a window's constructor is shown in the standard
// exception box and ends the program.
#include "platform/core/FileIO.h"
#include "platform/gui/Application.h"
#include "platform/gui/Guard.h"
#include "viewer/ViewerMainWindow.h"
#include "viewer/ViewerWindows.h"

int main(int argc, char** argv) {
    // A save past a file-size limit is reported like a full disk, not fatal.
    platform::ignoreFileSizeLimitSignal();
    platform::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Terrazoom"));
    app.setQuitOnLastWindowClosed(true);
    bool created = false;
    platform::guarded([&] {
        terrazoom::createViewerWindows();
        created = true;
    });
    if (!created) return 0;
    terrazoom::viewerMainWindow->show();
    platform::guarded([&] { app.exec(); });
    terrazoom::destroyViewerWindows();
    return 0;
}
