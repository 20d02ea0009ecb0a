// The station program: fix the number format, create every window in order,
// run the event loop. An error that leaves a window's constructor (a settings
// value that does not convert) is shown in the standard exception box and
// ends the program.
#include "platform/core/FileIO.h"
#include "platform/gui/Application.h"
#include "platform/gui/Guard.h"
#include "station/StationWindows.h"
#include "station/core/MainWindow.h"

int main(int argc, char** argv) {
    // A save past a file-size limit is reported like a full disk, not fatal.
    platform::ignoreFileSizeLimitSignal();
    platform::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Sarvenholt"));
    bool created = false;
    platform::guarded([&] {
        station::createStationWindows();
        created = true;
    });
    if (!created) return 0;
    mainWindow->show();
    platform::guarded([&] { app.exec(); });
    return 0;
}
