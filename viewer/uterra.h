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

class TForm1 : public platform::TForm {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    QPushButton* Button8; // "+"
    QPushButton* Button9; // "-"
    platform::TComboBox* DriveComboBox1;
    platform::TDirectoryListBox* DirectoryListBox1;
    platform::TFileListBox* FileListBox1; // mask "*.nsm "
    platform::TEdit* Edit1;               // name box
    QTreeWidget* ListView1;               // header table: "", "Item", "Value", "Unit"
    QPushButton* Button6;  // raw/interpolated toggle
    QPushButton* Button10; // "Contour"
    QPushButton* Button4;  // "AutoScale"
    QPushButton* Button3;  // "Reset"
    QPushButton* Button5;  // "Delete file"
    QPushButton* Button1;  // "Save Raw data"
    QPushButton* Button2;  // "Exit"
    QPushButton* Button7;  // "Row", below the client area
    platform::TEdit* Edit4; // title box
    platform::TEdit* Edit2; // view label
    SurfaceChart* Plot3D1;  // raw surface
    SurfaceChart* Plot3D2;  // interpolated surface
    platform::TEdit* Edit3; // message line
    QFrame* Panel1;         // the view controls
    platform::TScrollBar* ScrBarSclX;   // "Scale X", 20-200 (factor x 100)
    platform::TScrollBar* ScrBarSclY;   // "Scale Y"
    platform::TScrollBar* ScrBarSclZ;   // "Scale Z"
    platform::TScrollBar* ScrBarAngleX; // "Angle X", 0-360 degrees
    platform::TScrollBar* ScrBarAngleZ; // "Angle Z"
    platform::TScrollBar* ScrollBar1;   // "Color scale", 0-200
    platform::TScrollBar* ScrBarMagnif; // "Zoom", 0-200 (magnification x 100)
    QCheckBox* CheckBox2;               // "Scale  Visible"
    QCheckBox* CheckBox1;               // "Mesh visible"
    platform::TRadioGroup* RGFrameMode; // "No Frame", "Wire Frame", "Cube Faces"
    QRadioButton* RadioButton1;         // "ContourPlot"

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
    void FileListBox1Click();
    void DirectoryListBox1Click();
    void DriveComboBox1Change();
    void Button1Click(); // "Save Raw data"
    void Button2Click(); // "Exit"
    void Button5Click(); // "Delete file"
    void Button8Click(); // "+"
    void Button9Click(); // "-"

    // The surface and contour views: the reader runs them at the points where
    // a loaded map is laid onto the surfaces.
    void Button3Click();  // "Reset"
    void Button4Click();  // "AutoScale"
    void Button6Click();  // raw/interpolated toggle
    void Button7Click();  // raw view set-up
    void Button10Click(); // "Contour"
    void RadioButton1Click();
    void ShowHorizonView();

    // The panel's handlers, on the active surface.
    void ScrBarSclXChange();
    void ScrBarSclYChange();
    void ScrBarSclZChange();
    void ScrBarAngleXChange();
    void ScrBarAngleZChange();
    void ScrBarMagnifChange();
    void ScrollBar1Change();
    void CheckBox1Click();
    void CheckBox2Click();
    void RGFrameModeClick();

    SurfaceChart* activeSurface() const;

protected:
    void FormShow() override;

private:
    void showLoadedMap();
    void layMapOnSurfaces();
    void applyColourScale(SurfaceChart* chart);
    void placeSurfaces(SurfaceChart* big, SurfaceChart* thumbnail);
    void setViewLabel(const QString& text);
    void showScanMessage();
    void applyHorizonPresets();
    void sizeHeaderColumns();
    void refreshFileList();
};

extern TForm1* Form1;

} // namespace terrazoom
