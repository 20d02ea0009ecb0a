/*
 * Builds and runs the viewer's main window: a file browser, a table of the map header, buttons,
 * two surface charts and a panel of bars, check boxes and a frame-mode group. Clicking a listed
 * file reads and loads it, and only on success does it replace Map and lay its grids on the
 * charts. A scan map puts its raw grid in Plot3D1 and its interpolated grid in Plot3D2; a horizon
 * map gets only the raw grid, with view presets of its own. ActiveSurface picks which chart the
 * panel handlers change, and the view buttons swap which chart is big, reset the bars and set
 * ActiveSurface to match. LayoutLevel is 0 at the full design size and -1 at the smaller one, and
 * it picks the chart rectangles and the header widths.
 */
#include "uterra.h"

#include "SurfaceChart.h"
#include "Unit2.h"
#include "ContourChart.h"
#include "Unit4.h"
#include "ViewControls.h"

#include "platform/core/Errors.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Guard.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/RadioGroup.h"
#include "viewer/core/InitFile.h"
#include "viewer/core/ViewerFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace terrazoom {

// The one main window: the constructor sets it, and the destructor clears it only while it still
// points at that window.
TForm1* Form1 = nullptr;

namespace {

const QColor Navy(0, 0, 128);
const QColor Lime(0, 255, 0);

// Gives a text box the frameless, navy-on-colour look shared by the title, the view label and the
// message line.
void styleTextBox(platform::TEdit* box, const QColor& background, const QFont& font, Qt::Alignment alignment) {
    box->setFrame(false);
    box->setAlignment(alignment);
    box->setFont(font);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Text, Navy);
    box->setPalette(pal);
}

// The base font made bold, switched to `family` when one is given, and italic on request.
QFont boxFont(const QFont& base, const QString& family, bool italic) {
    QFont f = base;
    if (!family.isEmpty()) f.setFamily(family);
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

// The design values of both charts; the interpolated one differs in its
// frame style and its Z range and label distance.
SurfaceChart* surfaceChart(QWidget* parent, const QRect& rect, bool raw) {
    auto* chart = new SurfaceChart(parent);
    chart->setGeometry(rect);
    chart->setFrameStyle(QFrame::Panel | (raw ? QFrame::Raised : QFrame::Sunken));
    chart->X = {{-1, 10}, QStringLiteral("X"), 1, 40, true, Qt::white};
    chart->Y = {{-1.2, 1.2}, QStringLiteral("Y"), 0, 40, true, Qt::yellow};
    // The raw chart spans a wider Z range than the interpolated one. layMapOnSurfaces replaces
    // both ranges with the map's, the thumbnail's only for a scan map.
    chart->Z = {raw ? ValueRange{-20, 50} : ValueRange{-7, 15}, QStringLiteral("Z"), 2, raw ? 10 : 20, true,
                Qt::magenta};
    chart->Colours = SurfaceColours{};
    chart->Colours.scale = {-5, 14};
    return chart;
}

// A panel bar with its range and starting position; the constructor attaches its handler later.
platform::TScrollBar* panelBar(QWidget* panel, QRect place, int min, int max, int position) {
    auto* s = new platform::TScrollBar(panel);
    s->setGeometry(place);
    s->setRange(min, max);
    s->setValue(position);
    return s;
}

void panelLabel(QWidget* panel, const QString& text, int x, int y) {
    auto* l = new platform::TLabel(panel);
    l->move(x, y);
    l->setText(text);
}

// Unchecking a radio button from code runs no handler.
void uncheck(QRadioButton* button) {
    // Qt keeps a checked auto-exclusive button checked when setChecked(false) is called, so
    // exclusivity is lifted around the change; the click handler is tied to clicks, not to this.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

// Sets only the X and Y label visibility and repaints; callers set the Z labels themselves.
void setCoordinateLabels(SurfaceChart* chart, bool x, bool y) {
    chart->X.labelsVisible = x;
    chart->Y.labelsVisible = y;
    chart->refresh();
}

// Copies the map's ranges without repainting; the caller refreshes once the grid is set as well.
void setRanges(SurfaceChart* chart, const LoadedMap& map) {
    chart->X.range = map.x;
    chart->Y.range = map.y;
    chart->Z.range = map.z;
}

} // namespace

// Level 0 is the full design size, and any other level is 0.7 of it rounded down: 815 x 747
// becomes 570 x 522.
QRect TForm1::BigViewRect(int layoutLevel) {
    return layoutLevel == 0 ? QRect(290, 8, 815, 747) : QRect(203, 8, 570, 522);
}

// The thumbnail lies inside the big view's lower right corner: at level 0 it spans 955-1105 by
// 605-755, within 290-1105 by 8-755.
QRect TForm1::ThumbnailRect(int layoutLevel) {
    return layoutLevel == 0 ? QRect(955, 605, 150, 150) : QRect(668, 423, 105, 105);
}

TForm1::TForm1() : platform::TForm(QStringLiteral("TForm1"), nullptr) {
    Form1 = this;
    platform::setMainWindowWidget(this);
    // Size levels step by 0.7, the same factor that BigViewRect, ThumbnailRect and
    // sizeHeaderColumns use for level -1.
    setSizeStepFactor(0.7);
    QFont designFont = font();
    designFont.setPixelSize(13);
    setFont(designFont);
    setDesignClientSize(1116, 887);
    centreOnScreen();

    Button8 = button(QStringLiteral("+"), 5, 8, 28, 25);
    Button9 = button(QStringLiteral("-"), 39, 8, 28, 25);
    DriveComboBox1 = combo(73, 8, 210, 22);
    // One entry per root the system reports; choosing an entry lists that root.
    for (const QFileInfo& drive : QDir::drives()) DriveComboBox1->addItem(drive.absoluteFilePath());
    DirectoryListBox1 = new platform::TDirectoryListBox(this);
    DirectoryListBox1->setGeometry(5, 34, 278, 149);
    FileListBox1 = new platform::TFileListBox(this);
    FileListBox1->setGeometry(6, 185, 278, 132);
    FileListBox1->setMask(QStringLiteral("*.nsm "));
    Edit1 = edit(QString(), 6, 323, 278, 24);

    // Four header columns: an empty one, one pixel wide, then item, value and unit.
    ListView1 = new QTreeWidget(this);
    ListView1->setGeometry(5, 353, 279, 310);
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QString(), QStringLiteral("Item"), QStringLiteral("Value"), QStringLiteral("Unit")});
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setMinimumSectionSize(1);
    sizeHeaderColumns();

    // Button10 and Button6 share one place; showLoadedMap shows Button6 for a scan map and
    // Button10 for a horizon map.
    Button10 = button(QStringLiteral("Contour"), 5, 669, 133, 25);
    Button6 = button(QString(), 5, 669, 133, 25);
    Button4 = button(QStringLiteral("AutoScale"), 151, 669, 133, 25);
    Button3 = button(QStringLiteral("Reset"), 5, 697, 133, 25);
    Button5 = button(QStringLiteral("Delete file"), 151, 699, 133, 25);
    Button1 = button(QStringLiteral("Save Raw data"), 5, 728, 133, 25);
    Button2 = button(QStringLiteral("Exit"), 151, 728, 133, 25);
    Button7 = button(QStringLiteral("Row"), 179, 899, 105, 25);

    Edit4 = edit(QStringLiteral("NOISE 3D PLOT"), 297, 15, 272, 25);
    styleTextBox(Edit4, Lime, boxFont(designFont, QStringLiteral("Arial Black"), true), Qt::AlignCenter);
    Edit2 = edit(QString(), 872, 16, 213, 24);
    styleTextBox(Edit2, Qt::white, boxFont(designFont, QString(), false), Qt::AlignRight | Qt::AlignVCenter);
    // The raw chart starts as the big view and the interpolated chart as the thumbnail; being
    // created later keeps the thumbnail drawn above.
    Plot3D1 = surfaceChart(this, BigViewRect(0), true);
    Plot3D2 = surfaceChart(this, ThumbnailRect(0), false);
    Edit3 = edit(QString(), 297, 729, 632, 24);
    styleTextBox(Edit3, Qt::white, boxFont(designFont, QString(), true), Qt::AlignLeft | Qt::AlignVCenter);
    Panel1 = panel(8, 759, 1100, 121);
    ScrBarSclX = panelBar(Panel1, QRect(354, 20, 157, 20), 20, 200, 100);
    ScrBarSclY = panelBar(Panel1, QRect(354, 46, 157, 20), 20, 200, 100);
    ScrBarSclZ = panelBar(Panel1, QRect(354, 72, 157, 20), 20, 200, 100);
    ScrBarAngleX = panelBar(Panel1, QRect(618, 22, 157, 20), 0, 360, 66);
    ScrBarAngleZ = panelBar(Panel1, QRect(618, 47, 157, 20), 0, 360, 135);
    ScrollBar1 = panelBar(Panel1, QRect(918, 30, 157, 17), 0, 200, 0);
    ScrBarMagnif = panelBar(Panel1, QRect(918, 53, 157, 20), 0, 200, 100);
    CheckBox2 = new QCheckBox(QStringLiteral("Scale  Visible"), Panel1);
    CheckBox2->move(126, 38);
    CheckBox2->setChecked(true);
    CheckBox1 = new QCheckBox(QStringLiteral("Mesh visible"), Panel1);
    CheckBox1->move(126, 75);
    CheckBox1->setChecked(true);
    RGFrameMode = new platform::TRadioGroup(QString(), Panel1);
    RGFrameMode->setGeometry(150, 8, 123, 100);
    RGFrameMode->setItems({QStringLiteral("No Frame"), QStringLiteral("Wire Frame"), QStringLiteral("Cube Faces")}, 1);
    RGFrameMode->setItemIndex(2);
    RadioButton1 = new QRadioButton(QStringLiteral("ContourPlot"), Panel1);
    RadioButton1->setGeometry(662, 73, 113, 17);
    panelLabel(Panel1, QStringLiteral("Scale X"), 294, 24);
    panelLabel(Panel1, QStringLiteral("Scale Y"), 293, 50);
    panelLabel(Panel1, QStringLiteral("Scale Z"), 294, 75);
    panelLabel(Panel1, QStringLiteral("Angle X"), 558, 23);
    panelLabel(Panel1, QStringLiteral("Angle Z"), 557, 49);
    panelLabel(Panel1, QStringLiteral("Color scale"), 839, 31);
    panelLabel(Panel1, QStringLiteral("Zoom"), 872, 53);
    // The check boxes' captions stand to their left.
    panelLabel(Panel1, QStringLiteral("Scale  Visible"), 23, 38);
    panelLabel(Panel1, QStringLiteral("Mesh visible"), 32, 76);
    // With its text moved to a separate label, each box shows none, so its accessible name carries
    // the caption.
    CheckBox1->setText(QString());
    CheckBox2->setText(QString());
    CheckBox1->setAccessibleName(QStringLiteral("Mesh visible"));
    CheckBox2->setAccessibleName(QStringLiteral("Scale  Visible"));
    // The title, view label and message line lie over the raw surface.
    Edit4->raise();
    Edit3->raise();

    platform::onClick(Button1, [this] { Button1Click(); });
    platform::onClick(Button2, [this] { Button2Click(); });
    platform::onClick(Button3, [this] { Button3Click(); });
    platform::onClick(Button4, [this] { Button4Click(); });
    platform::onClick(Button5, [this] { Button5Click(); });
    platform::onClick(Button6, [this] { Button6Click(); });
    platform::onClick(Button7, [this] { Button7Click(); });
    platform::onClick(Button8, [this] { Button8Click(); });
    platform::onClick(Button9, [this] { Button9Click(); });
    platform::onClick(Button10, [this] { Button10Click(); });
    platform::onClick(RadioButton1, [this] { RadioButton1Click(); });
    DirectoryListBox1->OnClick = [this] { DirectoryListBox1Click(); };
    FileListBox1->OnClick = [this] { FileListBox1Click(); };
    DriveComboBox1->OnChange = [this] { DriveComboBox1Change(); };
    ScrBarSclX->OnChange = [this] { ScrBarSclXChange(); };
    ScrBarSclY->OnChange = [this] { ScrBarSclYChange(); };
    ScrBarSclZ->OnChange = [this] { ScrBarSclZChange(); };
    ScrBarAngleX->OnChange = [this] { ScrBarAngleXChange(); };
    ScrBarAngleZ->OnChange = [this] { ScrBarAngleZChange(); };
    ScrollBar1->OnChange = [this] { ScrollBar1Change(); };
    ScrBarMagnif->OnChange = [this] { ScrBarMagnifChange(); };
    // The check boxes are wired to toggled, which also fires when code changes them, as
    // setViewLabel does.
    QObject::connect(CheckBox1, &QCheckBox::toggled, this, [this] { platform::guarded([this] { CheckBox1Click(); }); });
    QObject::connect(CheckBox2, &QCheckBox::toggled, this, [this] { platform::guarded([this] { CheckBox2Click(); }); });
    RGFrameMode->OnClick = [this] { RGFrameModeClick(); };

    // The folder named in "init.txt", or the current folder when there is no
    // such file or no such folder.
    const QString current = QDir::currentPath();
    const std::optional<QString> start = readStartFolder(current);
    // An empty StartFolder means init.txt named no usable folder.
    StartFolder = start.value_or(QString());
    DirectoryListBox1->setFileList(FileListBox1);
    DirectoryListBox1->setDirectory(folderToList(current, start));

    // The angle and zoom bars start where Button7Click puts them back.
    ScrBarAngleX->setPosition(66);
    ScrBarAngleZ->setPosition(133);
    ScrollBar1->setPosition(100);
    ScrBarMagnif->setPosition(100);

    Plot3D1->show();
    Plot3D2->show();
    // The thumbnail draws at a fifth of the size and without X or Y labels.
    Plot3D2->View.magnification = 0.2;
    Plot3D2->resize(150, 150);
    setCoordinateLabels(Plot3D2, false, false);
    // Buttons that need a map stay off until showLoadedMap turns them on.
    for (QPushButton* b : {Button6, Button10, Button3, Button1, Button4}) b->setEnabled(false);
    Edit2->setText(QStringLiteral("Raw data"));
    Edit2->raise();
    Button6->setText(QStringLiteral("Raw data"));
}

TForm1::~TForm1() {
    // Clears each global only while it still refers to this window.
    if (Form1 == this) Form1 = nullptr;
    if (platform::mainWindowWidget() == this) platform::setMainWindowWidget(nullptr);
}

void TForm1::FormShow() {
    // Ties the file list to the name box, so clicking a file puts its name where FileListBox1Click
    // reads it.
    DirectoryListBox1->setFileList(FileListBox1);
    FileListBox1->setFileEdit(Edit1);
    const QString noise = QStringLiteral("            Noise ( dB )");
    for (SurfaceChart* chart : {Plot3D1, Plot3D2}) {
        chart->Z.labelColour = Qt::red;
        chart->Y.labelColour = Qt::black;
        chart->X.labelColour = Qt::black;
        chart->MeshColour = QColor(128, 0, 0);
        chart->MeshVisible = true;
        chart->Z.caption = noise;
        // X and Y span -2 to 2 until layMapOnSurfaces sets the map's ranges.
        chart->X.range = {-2, 2};
        chart->X.decimals = 0;
        chart->X.labelsVisible = true;
        chart->Y.range = {-2, 2};
        chart->Y.decimals = 0;
        chart->Y.labelDistance = 50;
        chart->Y.labelsVisible = true;
        chart->Z.decimals = 1;
    }
    Plot3D2->Colours.high = {255, 255, 0};
    Plot3D2->Colours.middle = {255, 255, 255};
    Plot3D2->Colours.low = {255, 0, 255};
    Plot3D2->X.caption = QStringLiteral("Azimuth (deg.)");
    Plot3D2->X.labelDistance = 50;
    Plot3D2->Y.caption = QStringLiteral("Elevation (deg.)");
    setCaption(QStringLiteral("Sarvenholt Terra Zoom 3Dec24"));
    // Z labels stay off until Button7Click or Button6Click turns them on for the chosen view.
    Plot3D1->Z.labelsVisible = false;
    Plot3D2->Z.labelsVisible = false;
    Plot3D1->refresh();
    Plot3D2->refresh();
}

void TForm1::DirectoryListBox1Click() {
    // A row with no folder, which gives an empty result, leaves the listing as it is.
    const QString folder = DirectoryListBox1->folderOfRow(DirectoryListBox1->currentRow());
    if (!folder.isEmpty()) DirectoryListBox1->setDirectory(folder);
}

void TForm1::DriveComboBox1Change() {
    const QString drive = DriveComboBox1->currentText();
    if (!drive.isEmpty()) DirectoryListBox1->setDirectory(drive);
}

void TForm1::FileListBox1Click() {
    // Tied again on each click, so Edit1 holds the clicked name before it is read.
    FileListBox1->setFileEdit(Edit1);
    const QString folder = FileListBox1->Directory();
    const QString name = Edit1->text();
    MapFileRead read = readMapFile(QDir(folder).filePath(name));
    // A file over the limit gets the map error message and is not parsed.
    if (read.tooLarge) {
        platform::dialogs().message(mapErrorMessage());
        return;
    }
    // A file that cannot be opened reads as an empty first line.
    MapLoad load = loadNoiseMap(read.bytes);
    // Only the loaded map is kept; the file's bytes are dropped once they are parsed.
    read.bytes = std::string();
    // A file that is refused leaves the map on screen as it was.
    if (load.status == platform::NoiseMapStatus::KindNotANumber) {
        platform::dialogs().exception(load.error);
        return;
    }
    if (!load.ok()) {
        platform::dialogs().message(load.error);
        return;
    }
    // Map, its folder and its name change together and only here, so Button1Click exports the map
    // shown to the folder it came from.
    Map = std::move(load.map);
    MapLoaded = true;
    LoadedFolder = folder;
    LoadedFileName = name;
    showLoadedMap();
}

void TForm1::showLoadedMap() {
    // Once a map is loaded the buttons stay enabled.
    for (QPushButton* b : {Button6, Button10, Button3, Button1, Button4}) b->setEnabled(true);
    Edit4->setText(Map.title);
    const bool scan = Map.isScan();
    RadioButton1->setVisible(scan);
    Button6->setVisible(scan);
    Button10->setVisible(!scan);
    // The grids go onto the charts before Button3Click sets up the raw view for them.
    layMapOnSurfaces();
    Button3Click();

    ListView1->clear();
    // One table row per header entry, with the first column left empty.
    for (const HeaderRow& row : Map.headerTable)
        ListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{QString(), row.item, row.value, row.unit}));
    ListView1->show();

    if (scan) {
        // Form2 gets the interpolated grid only when it exists.
        if (Form2) Form2->ShowInterpolatedGrid(Map.interpolated);
        Button7Click();
    } else {
        ShowHorizonView();
    }
    // A map message, when there is one, replaces the line that ShowHorizonView or showScanMessage
    // left.
    if (Map.message) Edit3->setText(*Map.message);
    // The colour scale follows the map just read, even where the bar already
    // stood at its preset and ran no handler.
    applyColourScale(Plot3D1);
    if (scan) applyColourScale(Plot3D2);
}

void TForm1::Button1Click() {
    // Nothing is exported before a map is loaded, even if this handler runs.
    if (!MapLoaded) return;
    ExportName = csvExportName(LoadedFileName);
    try {
        // Only a failure to create the file is reported here, with the platform's reason.
        ExportName = exportMapCsv(LoadedFolder, LoadedFileName, Map);
    } catch (const platform::EFCreateError& error) {
        platform::dialogs().message(QStringLiteral("The data were not saved.\n%1").arg(QString::fromStdString(error.what())));
        return;
    }
    platform::dialogs().message(QStringLiteral("Data saved in the working folder as :    ") + ExportName);
}

void TForm1::Button2Click() { close(); }

void TForm1::Button5Click() {
    const QString folder = FileListBox1->Directory();
    const QString name = Edit1->text();
    // The name is checked before asking, so a bad name never reaches the confirmation.
    if (const std::optional<QString> problem = deletionProblem(folder, name)) {
        platform::dialogs().message(*problem);
    } else if (platform::dialogs().askYesNo(
                   QStringLiteral("Pls confirm"),
                   QStringLiteral("Are you sure that you want to delete the file \"%1\" ?").arg(name), false)) {
        if (const std::optional<QString> failure = deleteListedFile(folder, name)) platform::dialogs().message(*failure);
    }
    // The list is read again whatever the outcome, so it matches the folder.
    refreshFileList();
}

void TForm1::refreshFileList() {
    DirectoryListBox1->setFileList(FileListBox1);
    FileListBox1->Update();
}

void TForm1::Button8Click() {
    // Only the step from level -1 to level 0 applies; clicking again at level 0 does nothing.
    if (LayoutLevel != -1) return;
    applySizeLevel(0);
    LayoutLevel = 0;
    sizeHeaderColumns();
}

void TForm1::Button9Click() {
    // Only the step from level 0 to level -1 applies.
    if (LayoutLevel != 0) return;
    applySizeLevel(1);
    LayoutLevel = -1;
    sizeHeaderColumns();
}

// The header table's columns scale with the window.
void TForm1::sizeHeaderColumns() {
    // For example, the Item column is 110 pixels at level 0 and lround(77.0) = 77 at level -1; the
    // max keeps every column at least one pixel wide.
    const double factor = LayoutLevel == 0 ? 1.0 : 0.7;
    const int widths[] = {1, 110, 100, 63};
    for (int c = 0; c < 4; ++c)
        ListView1->setColumnWidth(c, std::max(1, static_cast<int>(std::lround(widths[c] * factor))));
}

// Ranges, captions and grids of the map just read, on the charts (hidden
// and reset first).
void TForm1::layMapOnSurfaces() {
    // Both charts are hidden while their settings change; a later view set-up shows them again.
    Plot3D1->hide();
    Plot3D2->hide();
    Plot3D1->reset();
    Plot3D2->reset();
    Plot3D1->X.caption = Map.rawXCaption;
    Plot3D1->Y.caption = Map.rawYCaption;
    setRanges(Plot3D1, Map);
    setCoordinateLabels(Plot3D1, true, true);
    if (Map.isScan()) {
        setRanges(Plot3D2, Map);
        setCoordinateLabels(Plot3D2, false, false);
        Plot3D1->setGrid(Map.raw);
        Plot3D2->setGrid(Map.interpolated);
    } else {
        Plot3D1->setGrid(Map.raw);
        // A horizon map has no interpolated grid, so the thumbnail gets an empty one, which draws
        // nothing.
        Plot3D2->setGrid(MapGrid());
    }
}

// ActiveSurface 0 selects the raw chart, and any other value selects the interpolated one.
SurfaceChart* TForm1::activeSurface() const { return ActiveSurface == 0 ? Plot3D1 : Plot3D2; }

void TForm1::applyColourScale(SurfaceChart* chart) {
    // The bar position (0-200) and the map's extreme readings set the colour limits through
    // colourScaleRange.
    chart->Colours.scale = colourScaleRange(Map.readingMinimum, Map.readingMaximum, ScrollBar1->Position());
    chart->refresh();
}

void TForm1::placeSurfaces(SurfaceChart* big, SurfaceChart* thumbnail) {
    // The chart passed first takes the big rectangle; raising the thumbnail keeps it drawn over
    // the big view it lies inside.
    big->setGeometry(BigViewRect(LayoutLevel));
    thumbnail->setGeometry(ThumbnailRect(LayoutLevel));
    thumbnail->raise();
}

void TForm1::setViewLabel(const QString& text) {
    Edit2->setText(text);
    Edit2->raise();
    // Returns to both boxes checked and cube faces; a box that changes state runs its handler on
    // the active surface.
    CheckBox2->setChecked(true);
    CheckBox1->setChecked(true);
    chooseItem(RGFrameMode, 2);
}

void TForm1::showScanMessage() {
    // When the scan mode has no message, the line keeps its text but is still brought to the
    // front.
    if (const std::optional<QString> message = scanModeMessage(Map.modeValue)) Edit3->setText(*message);
    Edit3->raise();
    Edit3->show();
}

// The panel handlers act on the active surface.
void TForm1::ScrBarAngleXChange() {
    // Angles take the bar position directly, in degrees from 0 to 360.
    activeSurface()->View.angleXDeg = ScrBarAngleX->Position();
    activeSurface()->refresh();
}

void TForm1::ScrBarAngleZChange() {
    activeSurface()->View.angleZDeg = ScrBarAngleZ->Position();
    activeSurface()->refresh();
}

void TForm1::ScrBarMagnifChange() {
    // Percent to factor: position 150 gives magnification 1.5.
    activeSurface()->View.magnification = ScrBarMagnif->Position() * 0.01;
    activeSurface()->refresh();
}

void TForm1::ScrBarSclXChange() {
    // Scale bars run from 20 to 200 percent, so the factors run from 0.2 to 2.
    activeSurface()->View.scaleX = ScrBarSclX->Position() * 0.01;
    activeSurface()->refresh();
}

void TForm1::ScrBarSclYChange() {
    activeSurface()->View.scaleY = ScrBarSclY->Position() * 0.01;
    activeSurface()->refresh();
}

void TForm1::ScrBarSclZChange() {
    activeSurface()->View.scaleZ = ScrBarSclZ->Position() * 0.01;
    activeSurface()->refresh();
}

// The colour bar also acts only on the active chart.
void TForm1::ScrollBar1Change() { applyColourScale(activeSurface()); }

void TForm1::CheckBox1Click() {
    activeSurface()->MeshVisible = CheckBox1->isChecked();
    activeSurface()->refresh();
}

void TForm1::CheckBox2Click() {
    SurfaceChart* chart = activeSurface();
    const bool visible = CheckBox2->isChecked();
    // Z is set first, so the single refresh in setCoordinateLabels covers all three axes.
    chart->Z.labelsVisible = visible;
    setCoordinateLabels(chart, visible, visible);
}

void TForm1::RGFrameModeClick() {
    SurfaceChart* chart = activeSurface();
    // Painting is held while the mode and colours change, so no frame is drawn half set.
    chart->setPaintingSuppressed(true);
    switch (RGFrameMode->ItemIndex()) {
    case 0:
        chart->Frame = FrameMode::NoFrame;
        break;
    case 1:
        // Wire frame uses light cube lines and dark hidden lines; cube faces reverse the two.
        chart->CubeFrameColour = QColor(224, 224, 224);
        chart->HiddenLineColour = QColor(80, 80, 80);
        chart->Frame = FrameMode::WireFrame;
        break;
    case 2:
        chart->CubeFrameColour = QColor(64, 64, 64);
        chart->HiddenLineColour = QColor(176, 176, 176);
        chart->Frame = FrameMode::CubeFaces;
        break;
    default:
        break;
    }
    // Both charts are released, whichever one was held.
    Plot3D1->setPaintingSuppressed(false);
    Plot3D2->setPaintingSuppressed(false);
}

// Raw view set-up.
void TForm1::Button7Click() {
    Plot3D1->hide();
    Plot3D2->hide();
    // The raw chart blends in three steps, from light blue through yellow to orange.
    Plot3D1->Colours.coding = ColourCoding::ThreeColours;
    Plot3D1->Colours.high = {255, 165, 0};
    Plot3D1->Colours.low = {173, 216, 230};
    Plot3D1->Colours.middle = {255, 255, 0};
    ScrBarAngleX->setPosition(66);
    ScrBarAngleZ->setPosition(133);
    ScrollBar1->setPosition(120);
    ScrBarMagnif->setPosition(100);
    Edit2->hide();
    Plot3D1->View.magnification = 1;
    Plot3D2->View.magnification = 0.2;
    placeSurfaces(Plot3D1, Plot3D2);
    Plot3D1->Z.labelsVisible = true;
    Plot3D2->Z.labelsVisible = false;
    setViewLabel(QStringLiteral("Raw data"));
    Edit2->show();
    // Set before the horizon presets, so any bar handler they trigger acts on the raw chart.
    ActiveSurface = 0;
    Button6->setText(QStringLiteral("Interpolated data"));
    // A horizon map takes its own presets in place of the scan view's positions.
    if (!Map.isScan() && MapLoaded) applyHorizonPresets();
    Plot3D1->show();
    Plot3D1->refresh();
    Plot3D2->refresh();
}

// The horizon map's view: stretched along the elevation, seen from low in the west.
void TForm1::applyHorizonPresets() {
    // Scale X at 180 percent; angle X at 30 puts the eye 30 / 2 = 15 degrees above the map plane.
    ScrBarSclX->setPosition(180);
    ScrBarSclY->setPosition(120);
    ScrBarSclZ->setPosition(120);
    // The view is also written to Plot3D1 directly, so it holds these values whether or not the
    // bars' handlers run.
    Plot3D1->View.scaleX = ScrBarSclX->Position() * 0.01;
    Plot3D1->View.scaleY = ScrBarSclY->Position() * 0.01;
    Plot3D1->View.scaleZ = ScrBarSclZ->Position() * 0.01;
    ScrBarAngleX->setPosition(30);
    ScrBarAngleZ->setPosition(300);
    Plot3D1->View.angleXDeg = ScrBarAngleX->Position();
    Plot3D1->View.angleZDeg = ScrBarAngleZ->Position();
    ScrollBar1->setPosition(100);
    // The colour bar is set to 100 and applied to Plot3D1 at once.
    applyColourScale(Plot3D1);
    ScrBarMagnif->setPosition(90);
    Plot3D1->View.magnification = 0.90;
    // A horizon map has no thumbnail.
    Plot3D2->hide();
    Plot3D1->refresh();
}

void TForm1::ShowHorizonView() {
    applyHorizonPresets();
    Plot3D1->show();
    // Blanks the message line; showLoadedMap then writes the map's message over it when there is
    // one.
    Edit3->setText(QStringLiteral(" "));
}

void TForm1::Button3Click() {
    // Both charts return to their defaults before the raw view is set up on them.
    Plot3D1->reset();
    Plot3D2->reset();
    Button7Click();
    setCoordinateLabels(Plot3D1, true, true);
    // The top-view choice is cleared without running its handler.
    uncheck(RadioButton1);
}

void TForm1::Button6Click() {
    // Read before Button3Click, which sets the text to "Interpolated data"; "Raw data" on the
    // button means the interpolated view is showing, so a click goes back to raw.
    const bool toRaw = Button6->text() == QStringLiteral("Raw data");
    Button3Click();
    Plot3D1->hide();
    Plot3D2->hide();
    Edit2->hide();
    if (toRaw) {
        Plot3D1->View.magnification = 1;
        Plot3D2->View.magnification = 0.2;
        setCoordinateLabels(Plot3D1, true, true);
        setCoordinateLabels(Plot3D2, false, false);
        placeSurfaces(Plot3D1, Plot3D2);
        Plot3D1->Z.labelsVisible = true;
        Plot3D2->Z.labelsVisible = false;
        setViewLabel(QStringLiteral("Raw data"));
        Plot3D2->show();
        Plot3D1->show();
        Edit2->show();
        ActiveSurface = 0;
        Button6->setText(QStringLiteral("Interpolated data"));
    } else {
        // Interpolated view: Plot3D2 becomes big and active, and Plot3D1 becomes the thumbnail at
        // a fifth of the size.
        Plot3D2->View.magnification = 1;
        Plot3D1->View.magnification = 0.2;
        setCoordinateLabels(Plot3D1, false, false);
        setCoordinateLabels(Plot3D2, true, true);
        placeSurfaces(Plot3D2, Plot3D1);
        Plot3D1->Z.labelsVisible = false;
        Plot3D2->Z.labelsVisible = true;
        setViewLabel(QStringLiteral("Cubic spline interpolated data"));
        Plot3D1->show();
        Plot3D2->show();
        Edit2->show();
        ActiveSurface = 1;
        Button6->setText(QStringLiteral("Raw data"));
        applyColourScale(Plot3D2);
    }
    uncheck(RadioButton1);
    // The bars show the scan view's positions, with the colour bar at 110.
    ScrBarAngleX->setPosition(66);
    ScrBarAngleZ->setPosition(133);
    ScrollBar1->setPosition(110);
    ScrBarMagnif->setPosition(100);
    showScanMessage();
    // Every switch ends with the scan title.
    Edit4->setText(QStringLiteral("NOISE SCAN Plot "));
    Edit4->raise();
}

// The top view of the interpolated surface.
void TForm1::RadioButton1Click() {
    RadioButton1->setChecked(true);
    Plot3D1->hide();
    Plot3D2->hide();
    Edit2->hide();
    Plot3D2->View.magnification = 1;
    Plot3D1->View.magnification = 0.2;
    setCoordinateLabels(Plot3D1, false, false);
    setCoordinateLabels(Plot3D2, true, true);
    placeSurfaces(Plot3D2, Plot3D1);
    Edit2->setText(QStringLiteral("Cubic spline interpolated data"));
    Plot3D1->Z.labelsVisible = false;
    // In the top view the Z axis points at the eye, so both charts hide their Z labels.
    Plot3D2->Z.labelsVisible = false;
    setViewLabel(Edit2->text());
    Plot3D1->show();
    Plot3D2->show();
    Edit2->show();
    ActiveSurface = 1;
    Button6->setText(QStringLiteral("Raw data"));
    // Angle X at 180 looks straight down; angle Z at 90 turns the map a quarter turn.
    ScrBarAngleX->setPosition(180);
    ScrBarAngleZ->setPosition(90);
    ScrollBar1->setPosition(110);
    applyColourScale(Plot3D2);
    showScanMessage();
}

void TForm1::Button4Click() {
    SurfaceChart* chart = activeSurface();
    // autoScale sets the chart's scale factors, and the bars are then moved to show them.
    chart->autoScale();
    // Factor to percent, rounded up: 1.234 gives 124. The 1e-9 keeps a product just above a whole
    // number, such as 7.000000000000001 from 0.07, at that number, and the 1e6 cap keeps the
    // result within int.
    auto percent = [](double factor) { return static_cast<int>(std::min(1e6, std::ceil(factor * 100.0 - 1e-9))); };
    ScrBarSclX->setPosition(percent(chart->View.scaleX));
    ScrBarSclY->setPosition(percent(chart->View.scaleY));
    ScrBarSclZ->setPosition(percent(chart->View.scaleZ));
    uncheck(RadioButton1);
}

void TForm1::Button10Click() {
    // With no contour window, nothing happens.
    if (!Form4) return;
    Form4->setMap(Map.raw, Map.z);
    // The axes are padded by 10 on each side, so a 360-point azimuth axis spans -10 to 370.
    Form4->CP1->setRange(-10, Map.AzimuthCount + 10, -10, Map.ElevationCount + 10);
    Form4->CP1->MouseAction = ContourMouseAction::Pan;
    chooseItem(Form4->RadioGroup1, 0);
    // The contour window opens with the same fixed presets each time.
    Form4->ScrollBar2->setPosition(180);
    Form4->ScrollBar3->setPosition(50);
    chooseItem(Form4->PlotMode, 3);
    chooseItem(Form4->Pivot, 6);
    chooseItem(Form4->ColorMap, 1);
    Form4->show();
    Form4->raise();
}

} // namespace terrazoom
