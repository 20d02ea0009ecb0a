#pragma once
// The viewer's main window: the file browser over the noise map files of a
// folder, the header table of the loaded map, "Delete file", the CSV export,
// the two size levels and the places of the 3D surfaces and their controls.
// The map itself is read and held by the viewer core (viewer/core); the
// surface and contour views read it from Map.
#include "platform/gui/Form.h"
#include "viewer/core/NoiseMap.h"

#include <QRect>
#include <QString>

class QPushButton;
class QFrame;
class QRadioButton;
class QTreeWidget;
class QCheckBox;

namespace platform {
class TEdit;
class TComboBox;
class TDirectoryListBox;
class TFileListBox;
class TScrollBar;
class TRadioGroup;
class TLabel;
} // namespace platform

namespace terrazoom {

class SurfaceChart;

class ViewerMainWindow : public platform::TForm {
    Q_OBJECT
public:
    ViewerMainWindow();
    ~ViewerMainWindow() override;

    QPushButton* enlargeButton; // "+"
    QPushButton* shrinkButton;  // "-"
    platform::TComboBox* driveCombo;
    platform::TDirectoryListBox* folderList;
    platform::TFileListBox* fileList; // mask "*.nsm "
    platform::TEdit* fileNameEdit;    // name box
    QTreeWidget* headerList;          // header table: "", "Item", "Value", "Unit"
    QPushButton* rawInterpolatedButton; // raw/interpolated toggle
    QPushButton* contourButton;         // "Contour"
    QPushButton* autoScaleButton;       // "AutoScale"
    QPushButton* resetButton;           // "Reset"
    QPushButton* deleteFileButton;      // "Delete file"
    QPushButton* saveRawDataButton;     // "Save Raw data"
    QPushButton* exitButton;            // "Exit"
    QPushButton* rawViewButton;         // "Row", below the client area
    platform::TEdit* titleEdit;        // title box
    platform::TEdit* viewNameEdit;     // view label
    SurfaceChart* rawSurface;          // raw surface
    SurfaceChart* interpolatedSurface; // interpolated surface
    platform::TEdit* messageEdit;      // message line
    QFrame* viewControlsPanel;         // the view controls
    platform::TScrollBar* ScrBarSclX;        // "Scale X", 20-200 (factor x 100)
    platform::TScrollBar* ScrBarSclY;        // "Scale Y"
    platform::TScrollBar* ScrBarSclZ;        // "Scale Z"
    platform::TScrollBar* ScrBarAngleX;      // "Angle X", 0-360 degrees
    platform::TScrollBar* ScrBarAngleZ;      // "Angle Z"
    platform::TScrollBar* colourScaleSlider; // "Color scale", 0-200
    platform::TScrollBar* ScrBarMagnif;      // "Zoom", 0-200 (magnification x 100)
    QCheckBox* scaleVisibleCheck;            // "Scale  Visible"
    QCheckBox* meshVisibleCheck;             // "Mesh visible"
    platform::TRadioGroup* RGFrameMode;      // "No Frame", "Wire Frame", "Cube Faces"
    QRadioButton* contourPlotOption;         // "ContourPlot"

    // The chart the panel controls act on: 0 raw, 1 interpolated.
    int ActiveSurface = 0;

    // 0 normal, -1 reduced to 70 %.
    int LayoutLevel = 0;
    // Line 9 of "init.txt" as read at start-up; empty without one.
    QString StartFolder;

    // The last map read (all 0 and empty grids before the first one).
    LoadedMap Map;
    bool MapLoaded = false;
    // Folder and name of the file the map was read from.
    QString LoadedFolder, LoadedFileName;
    // Name of the last CSV export.
    QString ExportName;

    // Places of the big view and the thumbnail at a layout level.
    static QRect BigViewRect(int layoutLevel);
    static QRect ThumbnailRect(int layoutLevel);

    // Handlers.
    void onFileListClicked();
    void onFolderListClicked();
    void onDriveChanged();
    void onSaveRawDataClicked(); // "Save Raw data"
    void onExitClicked();        // "Exit"
    void onDeleteFileClicked();  // "Delete file"
    void onEnlargeClicked();     // "+"
    void onShrinkClicked();      // "-"

    // The surface and contour views: the reader runs them at the points where
    // a loaded map is laid onto the surfaces.
    void onResetClicked();           // "Reset"
    void onAutoScaleClicked();       // "AutoScale"
    void onRawInterpolatedClicked(); // raw/interpolated toggle
    void onRawViewClicked();         // raw view set-up
    void onContourClicked();         // "Contour"
    void onContourPlotClicked();
    void ShowHorizonView();

    // The panel's handlers, on the active surface.
    void ScrBarSclXChange();
    void ScrBarSclYChange();
    void ScrBarSclZChange();
    void ScrBarAngleXChange();
    void ScrBarAngleZChange();
    void ScrBarMagnifChange();
    void onColourScaleChanged();
    void onMeshVisibleClicked();
    void onScaleVisibleClicked();
    void RGFrameModeClick();

    SurfaceChart* activeSurface() const;

protected:
    void FormShow() override;

private:
    void showLoadedMap();
    void layMapOnSurfaces();
    void applyColourScale(SurfaceChart* chart);
    void placeSurfaces(SurfaceChart* big, SurfaceChart* thumbnail, bool thumbnailShown);
    void showMapInContourWindow();
    void setViewLabel(const QString& text);
    void showScanMessage();
    void applyHorizonPresets();
    void sizeHeaderColumns();
    void refreshFileList();
    // The surface in the big view.
    SurfaceChart* bigView_ = nullptr;
};

extern ViewerMainWindow* viewerMainWindow;

} // namespace terrazoom
