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

namespace platform {
class TEdit;
class TComboBox;
class TDirectoryListBox;
class TFileListBox;
} // namespace platform

namespace terrazoom {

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
    QFrame* Plot3D1;        // place of the raw surface
    QFrame* Plot3D2;        // place of the interpolated surface
    platform::TEdit* Edit3; // message line
    QFrame* Panel1;         // the view controls
    QRadioButton* RadioButton1; // "ContourPlot"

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

protected:
    void FormShow() override;

private:
    void showLoadedMap();
    void sizeHeaderColumns();
    void refreshFileList();
};

extern TForm1* Form1;

} // namespace terrazoom
