#pragma once
// Creates the viewer's windows once, in the fixed order: the main window
// first (it reads "init.txt" and lists the start folder), then the data grid
// window, then the contour window.
namespace terrazoom {

void createViewerWindows();
// Tests only: destroys the windows again.
void destroyViewerWindows();

} // namespace terrazoom
