/*
 * Builds and tears down the station's whole set of windows. createStationWindows constructs the
 * main window with no owner, then each other window with the main window as its owner. It keeps
 * none of the pointers that new returns. Instead it relies on each constructor to assign its own
 * global window variable, which later lines read. destroyStationWindows deletes those globals in
 * exactly the reverse order, ending with the main window.
 */
#include "StationWindows.h"

#include "station/core/MainWindow.h"
#include "station/measurement/PlotWindow.h"
#include "station/measurement/MeterWindow.h"
#include "station/mapping/ScanWindow.h"
#include "station/core/RevisionHistoryWindow.h"
#include "station/measurement/BandExplorerWindow.h"
#include "station/mapping/PstRotatorHelpWindow.h"
#include "station/sky/SkyExplorerWindow.h"
#include "station/sky/LocationWindow.h"
#include "station/measurement/SaveSamplesWindow.h"
#include "station/mapping/NoiseHorizonWindow.h"
#include "station/sky/RotatorPresetsWindow.h"
#include "station/sky/ReceiveChainWindow.h"
#include "station/sky/NoisePredictionWindow.h"
#include "station/sky/SkyNoisePictureWindow.h"
#include "station/sky/SpilloverPictureWindow.h"
#include "station/sky/EffectiveAperturePictureWindow.h"
#include "station/sky/DishGainPictureWindow.h"
#include "station/sky/BeamWidthPictureWindow.h"
#include "station/sky/SystemNoiseTemperaturePictureWindow.h"
#include "station/sky/SystemNoiseFigurePictureWindow.h"
#include "station/sky/GOverTPictureWindow.h"
#include "station/sky/NoiseFloorPictureWindow.h"
#include "station/measurement/ToneWindow.h"
#include "station/mapping/GoClickerWindow.h"
#include "station/mapping/MappingLoggerWindow.h"

namespace station {

void createStationWindows() {
    // Each constructor sets its window variable; every later constructor
    // finds mainWindow complete with the saved positions and choices.
    new MainWindow(nullptr);
    // mainWindow here is the global that the MainWindow constructor assigns to itself. If that
    // constructor throws, it resets the global and rethrows, so no later window is built.
    new PlotWindow(mainWindow);
    new MeterWindow(mainWindow);
    new ScanWindow(mainWindow);
    new RevisionHistoryWindow(mainWindow);
    new BandExplorerWindow(mainWindow);
    new PstRotatorHelpWindow(mainWindow);
    new SkyExplorerWindow(mainWindow);
    new LocationWindow(mainWindow);
    new SaveSamplesWindow(mainWindow);
    new NoiseHorizonWindow(mainWindow);
    new RotatorPresetsWindow(mainWindow);
    new ReceiveChainWindow(mainWindow);
    new NoisePredictionWindow(mainWindow);
    new SkyNoisePictureWindow(mainWindow);
    new SpilloverPictureWindow(mainWindow);
    new EffectiveAperturePictureWindow(mainWindow);
    new DishGainPictureWindow(mainWindow);
    new BeamWidthPictureWindow(mainWindow);
    new SystemNoiseTemperaturePictureWindow(mainWindow);
    new SystemNoiseFigurePictureWindow(mainWindow);
    new GOverTPictureWindow(mainWindow);
    new NoiseFloorPictureWindow(mainWindow);
    new ToneWindow(mainWindow);
    new GoClickerWindow(mainWindow);
    new MappingLoggerWindow(mainWindow);
}

void destroyStationWindows() {
    // Deletion runs in reverse creation order. Each window therefore goes while the main window it
    // was given still exists.
    delete mappingLoggerWindow;
    delete goClickerWindow;
    delete toneWindow;
    delete noiseFloorPictureWindow;
    delete gOverTPictureWindow;
    delete systemNoiseFigurePictureWindow;
    delete systemNoiseTemperaturePictureWindow;
    delete beamWidthPictureWindow;
    delete dishGainPictureWindow;
    delete effectiveAperturePictureWindow;
    delete spilloverPictureWindow;
    delete skyNoisePictureWindow;
    delete noisePredictionWindow;
    delete receiveChainWindow;
    delete rotatorPresetsWindow;
    delete noiseHorizonWindow;
    delete saveSamplesWindow;
    delete locationWindow;
    delete skyExplorerWindow;
    delete pstRotatorHelpWindow;
    delete bandExplorerWindow;
    delete revisionHistoryWindow;
    delete scanWindow;
    delete meterWindow;
    delete plotWindow;
    // The main window goes last. Its destructor ends the measurement threads and clears
    // mainWindow.
    delete mainWindow;
}

} // namespace station
