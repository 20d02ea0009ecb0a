#include "ViewerWindows.h"

#include "ContourWindow.h"
#include "MapGridWindow.h"
#include "ViewerMainWindow.h"

namespace terrazoom {

void createViewerWindows() {
    new ViewerMainWindow();
    new MapGridWindow(viewerMainWindow);
    new ContourWindow(viewerMainWindow);
}

void destroyViewerWindows() {
    // The main window owns the others.
    delete viewerMainWindow;
}

} // namespace terrazoom
