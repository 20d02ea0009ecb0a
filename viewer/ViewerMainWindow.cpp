/*
 * Builds the main viewer window. A drive list, folder list and file list pick a map file, which is
 * read into Map. Two SurfaceCharts show the map: the raw one and the interpolated one. One is
 * drawn big and the other as a thumbnail in its lower right corner. The bottom panel's sliders,
 * check boxes and frame choice act on whichever chart ActiveSurface selects. Loading runs through
 * onFileListClicked, showLoadedMap, layMapOnSurfaces and onResetClicked, then the view for the
 * map's kind. Scans get the raw/interpolated switch and the ContourPlot option. Other maps get the
 * horizon presets and the Contour button for the contour window.
 */
#include "ViewerMainWindow.h"

#include "SurfaceChart.h"
#include "MapGridWindow.h"
#include "ContourChart.h"
#include "ContourWindow.h"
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

// Set by the constructor and cleared by the destructor only while it still points to that
// instance.
ViewerMainWindow* viewerMainWindow = nullptr;

namespace {

const QColor Navy(0, 0, 128);
const QColor Lime(0, 255, 0);

// Makes a frameless text box with navy text on the given background.
void styleTextBox(platform::TEdit* box, const QColor& background, const QFont& font, Qt::Alignment alignment) {
    box->setFrame(false);
    box->setAlignment(alignment);
    box->setFont(font);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Text, Navy);
    box->setPalette(pal);
}

// An empty family keeps the base font's family; the font is always bold.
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
    // X has 1 decimal, Y 0 and Z 2. FormShow later overwrites the ranges, decimals and label
    // colours, and a loaded map replaces the ranges again.
    chart->X = {{-1, 10}, QStringLiteral("X"), 1, 40, true, Qt::white};
    chart->Y = {{-1.2, 1.2}, QStringLiteral("Y"), 0, 40, true, Qt::yellow};
    chart->Z = {raw ? ValueRange{-20, 50} : ValueRange{-7, 15}, QStringLiteral("Z"), 2, raw ? 10 : 20, true,
                Qt::magenta};
    chart->Colours = SurfaceColours{};
    // This design colour scale stands only until applyColourScale derives one from a loaded map.
    chart->Colours.scale = {-5, 14};
    return chart;
}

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
    // Qt will not uncheck a checked auto-exclusive radio button through setChecked(false), so
    // exclusivity is switched off around the call and restored afterwards.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

// Only the X and Y labels are switched here; Z label visibility is set separately by the callers.
void setCoordinateLabels(SurfaceChart* chart, bool x, bool y) {
    chart->X.labelsVisible = x;
    chart->Y.labelsVisible = y;
    chart->refresh();
}

// The companion view's place in the big view's pixels: its lower right corner.
QRect companionInBigView(int layoutLevel) {
    // At level 0: (955,605) minus (290,8) gives (665,597), and adding 150 reaches (815,747),
    // exactly the big view's size. At the small level: (465,415) plus 105 gives (570,520), flush
    // right and 2 pixels above the bottom of the 570 by 522 view.
    return ViewerMainWindow::ThumbnailRect(layoutLevel).translated(-ViewerMainWindow::BigViewRect(layoutLevel).topLeft());
}

// The ranges are copied straight from the loaded map; captions and grids are set elsewhere.
void setRanges(SurfaceChart* chart, const LoadedMap& map) {
    chart->X.range = map.x;
    chart->Y.range = map.y;
    chart->Z.range = map.z;
}

} // namespace

QRect ViewerMainWindow::BigViewRect(int layoutLevel) {
    // Any level other than 0 gets the small rectangle, which is the design rectangle times 0.7
    // rounded down. For example, 815 × 0.7 = 570.5 gives 570, and 290 × 0.7 = 203.
    return layoutLevel == 0 ? QRect(290, 8, 815, 747) : QRect(203, 8, 570, 522);
}

QRect ViewerMainWindow::ThumbnailRect(int layoutLevel) {
    return layoutLevel == 0 ? QRect(955, 605, 150, 150) : QRect(668, 423, 105, 105);
}

ViewerMainWindow::ViewerMainWindow() : platform::TForm(QStringLiteral("ViewerMainWindow"), nullptr) {
    viewerMainWindow = this;
    platform::setMainWindowWidget(this);
    // 0.7 is the same factor used by the small view rectangles, the header widths and the label
    // margins.
    setSizeStepFactor(0.7);
    QFont designFont = font();
    designFont.setPixelSize(13);
    setFont(designFont);
    setDesignClientSize(1116, 887);
    centreOnScreen();

    enlargeButton = button(QStringLiteral("+"), 5, 8, 28, 25);
    shrinkButton = button(QStringLiteral("-"), 39, 8, 28, 25);
    driveCombo = combo(73, 8, 210, 22);
    for (const QFileInfo& drive : QDir::drives()) driveCombo->addItem(drive.absoluteFilePath());
    folderList = new platform::TDirectoryListBox(this);
    folderList->setGeometry(5, 34, 278, 149);
    fileList = new platform::TFileListBox(this);
    fileList->setGeometry(6, 185, 278, 132);
    fileList->setMask(QStringLiteral("*.nsm "));
    // A file chosen with the keys is loaded as a clicked one is.
    fileList->setClickOnKeySelection(true);
    fileNameEdit = edit(QString(), 6, 323, 278, 24);

    headerList = new platform::TListView(this);
    headerList->setGeometry(5, 353, 279, 310);
    headerList->setRootIsDecorated(false);
    headerList->setColumnCount(4);
    headerList->setHeaderLabels({QString(), QStringLiteral("Item"), QStringLiteral("Value"), QStringLiteral("Unit")});
    headerList->header()->setStretchLastSection(false);
    headerList->header()->setMinimumSectionSize(1);
    sizeHeaderColumns();

    contourButton = button(QStringLiteral("Contour"), 5, 669, 133, 25);
    // This button shares the Contour button's place. showLoadedMap shows exactly one of the two,
    // depending on whether the map is a scan.
    rawInterpolatedButton = button(QString(), 5, 669, 133, 25);
    autoScaleButton = button(QStringLiteral("AutoScale"), 151, 669, 133, 25);
    resetButton = button(QStringLiteral("Reset"), 5, 697, 133, 25);
    deleteFileButton = button(QStringLiteral("Delete file"), 151, 699, 133, 25);
    saveRawDataButton = button(QStringLiteral("Save Raw data"), 5, 728, 133, 25);
    exitButton = button(QStringLiteral("Exit"), 151, 728, 133, 25);
    rawViewButton = button(QStringLiteral("Row"), 179, 899, 105, 25);

    titleEdit = edit(QStringLiteral("NOISE 3D PLOT"), 297, 15, 272, 25);
    styleTextBox(titleEdit, Lime, boxFont(designFont, QStringLiteral("DejaVu Sans"), true), Qt::AlignCenter);
    viewNameEdit = edit(QString(), 872, 16, 213, 24);
    styleTextBox(viewNameEdit, Qt::white, boxFont(designFont, QString(), false), Qt::AlignRight | Qt::AlignVCenter);
    // At start the raw chart is the big view and the interpolated chart its thumbnail.
    rawSurface = surfaceChart(this, BigViewRect(0), true);
    interpolatedSurface = surfaceChart(this, ThumbnailRect(0), false);
    bigView_ = rawSurface;
    // The top and bottom strips are where the title box, view label and message line lie.
    // placeSurfaces recomputes these for each layout level.
    rawSurface->LabelMargins = QMargins(0, 34, 0, 28);
    rawSurface->LabelCovered = {companionInBigView(0)};
    messageEdit = edit(QString(), 297, 729, 632, 24);
    styleTextBox(messageEdit, Qt::white, boxFont(designFont, QString(), true), Qt::AlignLeft | Qt::AlignVCenter);
    viewControlsPanel = panel(8, 759, 1100, 121);
    ScrBarSclX = panelBar(viewControlsPanel, QRect(354, 20, 157, 20), 20, 200, 100);
    ScrBarSclY = panelBar(viewControlsPanel, QRect(354, 46, 157, 20), 20, 200, 100);
    ScrBarSclZ = panelBar(viewControlsPanel, QRect(354, 72, 157, 20), 20, 200, 100);
    ScrBarAngleX = panelBar(viewControlsPanel, QRect(618, 22, 157, 20), 0, 360, 66);
    ScrBarAngleZ = panelBar(viewControlsPanel, QRect(618, 47, 157, 20), 0, 360, 135);
    colourScaleSlider = panelBar(viewControlsPanel, QRect(918, 30, 157, 17), 0, 200, 0);
    ScrBarMagnif = panelBar(viewControlsPanel, QRect(918, 53, 157, 20), 0, 200, 100);
    scaleVisibleCheck = new QCheckBox(QStringLiteral("Scale  Visible"), viewControlsPanel);
    scaleVisibleCheck->move(126, 38);
    scaleVisibleCheck->setChecked(true);
    meshVisibleCheck = new QCheckBox(QStringLiteral("Mesh visible"), viewControlsPanel);
    meshVisibleCheck->move(126, 75);
    meshVisibleCheck->setChecked(true);
    RGFrameMode = new platform::TRadioGroup(QString(), viewControlsPanel);
    RGFrameMode->setGeometry(150, 8, 123, 100);
    RGFrameMode->setItems({QStringLiteral("No Frame"), QStringLiteral("Wire Frame"), QStringLiteral("Cube Faces")}, 1);
    RGFrameMode->setItemIndex(2);
    contourPlotOption = new QRadioButton(QStringLiteral("ContourPlot"), viewControlsPanel);
    contourPlotOption->setGeometry(662, 73, 113, 17);
    panelLabel(viewControlsPanel, QStringLiteral("Scale X"), 294, 24);
    panelLabel(viewControlsPanel, QStringLiteral("Scale Y"), 293, 50);
    panelLabel(viewControlsPanel, QStringLiteral("Scale Z"), 294, 75);
    panelLabel(viewControlsPanel, QStringLiteral("Angle X"), 558, 23);
    panelLabel(viewControlsPanel, QStringLiteral("Angle Z"), 557, 49);
    panelLabel(viewControlsPanel, QStringLiteral("Color scale"), 839, 31);
    panelLabel(viewControlsPanel, QStringLiteral("Zoom"), 872, 53);
    // The check boxes' captions stand to their left.
    panelLabel(viewControlsPanel, QStringLiteral("Scale  Visible"), 23, 38);
    panelLabel(viewControlsPanel, QStringLiteral("Mesh visible"), 32, 76);
    // The visible captions are the labels to the left. The check boxes keep their names for
    // accessibility only.
    meshVisibleCheck->setText(QString());
    scaleVisibleCheck->setText(QString());
    meshVisibleCheck->setAccessibleName(QStringLiteral("Mesh visible"));
    scaleVisibleCheck->setAccessibleName(QStringLiteral("Scale  Visible"));
    // The title, view label and message line lie over the raw surface.
    titleEdit->raise();
    messageEdit->raise();

    platform::onClick(saveRawDataButton, [this] { onSaveRawDataClicked(); });
    platform::onClick(exitButton, [this] { onExitClicked(); });
    platform::onClick(resetButton, [this] { onResetClicked(); });
    platform::onClick(autoScaleButton, [this] { onAutoScaleClicked(); });
    platform::onClick(deleteFileButton, [this] { onDeleteFileClicked(); });
    platform::onClick(rawInterpolatedButton, [this] { onRawInterpolatedClicked(); });
    platform::onClick(rawViewButton, [this] { onRawViewClicked(); });
    platform::onClick(enlargeButton, [this] { onEnlargeClicked(); });
    platform::onClick(shrinkButton, [this] { onShrinkClicked(); });
    platform::onClick(contourButton, [this] { onContourClicked(); });
    platform::onClick(contourPlotOption, [this] { onContourPlotClicked(); });
    folderList->OnClick = [this] { onFolderListClicked(); };
    fileList->OnClick = [this] { onFileListClicked(); };
    driveCombo->OnChange = [this] { onDriveChanged(); };
    ScrBarSclX->OnChange = [this] { ScrBarSclXChange(); };
    ScrBarSclY->OnChange = [this] { ScrBarSclYChange(); };
    ScrBarSclZ->OnChange = [this] { ScrBarSclZChange(); };
    ScrBarAngleX->OnChange = [this] { ScrBarAngleXChange(); };
    ScrBarAngleZ->OnChange = [this] { ScrBarAngleZChange(); };
    colourScaleSlider->OnChange = [this] { onColourScaleChanged(); };
    ScrBarMagnif->OnChange = [this] { ScrBarMagnifChange(); };
    // QCheckBox::toggled also fires when code changes the state, so setViewLabel's
    // setChecked(true) runs these handlers whenever a box was unchecked.
    QObject::connect(meshVisibleCheck, &QCheckBox::toggled, this, [this] { platform::guarded([this] { onMeshVisibleClicked(); }); });
    QObject::connect(scaleVisibleCheck, &QCheckBox::toggled, this, [this] { platform::guarded([this] { onScaleVisibleClicked(); }); });
    RGFrameMode->OnClick = [this] { RGFrameModeClick(); };

    // The folder named in "init.txt", or the current folder when there is no
    // such file or no such folder.
    const QString current = QDir::currentPath();
    const std::optional<QString> start = readStartFolder(current);
    // With no start folder, StartFolder is left as an empty string.
    StartFolder = start.value_or(QString());
    folderList->setFileList(fileList);
    try {
        folderList->setDirectory(folderToList(current, start));
    } catch (const platform::EInOutError&) {
        // A folder that went away or cannot be entered after all.
        folderList->setDirectory(current);
    }

    ScrBarAngleX->setPosition(66);
    // Angle Z is preset to 133 here and in the raw view, while the chart's own reset uses 135.
    ScrBarAngleZ->setPosition(133);
    colourScaleSlider->setPosition(100);
    ScrBarMagnif->setPosition(100);

    rawSurface->show();
    interpolatedSurface->show();
    // The thumbnail is drawn at one fifth magnification without X or Y labels.
    interpolatedSurface->View.magnification = 0.2;
    interpolatedSurface->resize(150, 150);
    setCoordinateLabels(interpolatedSurface, false, false);
    // These stay disabled until showLoadedMap enables them for a loaded map.
    for (QPushButton* b : {rawInterpolatedButton, contourButton, resetButton, saveRawDataButton, autoScaleButton}) b->setEnabled(false);
    viewNameEdit->setText(QStringLiteral("Raw data"));
    viewNameEdit->raise();
    rawInterpolatedButton->setText(QStringLiteral("Raw data"));
}

ViewerMainWindow::~ViewerMainWindow() {
    if (viewerMainWindow == this) viewerMainWindow = nullptr;
    if (platform::mainWindowWidget() == this) platform::setMainWindowWidget(nullptr);
}

// Runs after construction and overrides the design values: label colours, the Z caption, ±2 X and
// Y ranges (replaced when a map loads) and decimals. Z labels start hidden on both charts until a
// view turns them on.
void ViewerMainWindow::FormShow() {
    folderList->setFileList(fileList);
    fileList->setFileEdit(fileNameEdit);
    const QString noise = QStringLiteral("            Noise ( dB )");
    for (SurfaceChart* chart : {rawSurface, interpolatedSurface}) {
        chart->Z.labelColour = Qt::red;
        chart->Y.labelColour = Qt::black;
        chart->X.labelColour = Qt::black;
        chart->MeshColour = QColor(128, 0, 0);
        chart->MeshVisible = true;
        chart->Z.caption = noise;
        chart->X.range = {-2, 2};
        chart->X.decimals = 0;
        chart->X.labelsVisible = true;
        chart->Y.range = {-2, 2};
        chart->Y.decimals = 0;
        chart->Y.labelDistance = 50;
        chart->Y.labelsVisible = true;
        chart->Z.decimals = 1;
    }
    interpolatedSurface->Colours.high = {255, 255, 0};
    interpolatedSurface->Colours.middle = {255, 255, 255};
    interpolatedSurface->Colours.low = {255, 0, 255};
    interpolatedSurface->X.caption = QStringLiteral("Azimuth (deg.)");
    interpolatedSurface->X.labelDistance = 50;
    interpolatedSurface->Y.caption = QStringLiteral("Elevation (deg.)");
    setCaption(QStringLiteral("Sarvenholt Terra Zoom 3Dec24"));
    rawSurface->Z.labelsVisible = false;
    interpolatedSurface->Z.labelsVisible = false;
    rawSurface->refresh();
    interpolatedSurface->refresh();
}

void ViewerMainWindow::onFolderListClicked() {
    const QString folder = folderList->folderOfRow(folderList->currentRow());
    // An empty folder name from the list is ignored.
    if (!folder.isEmpty()) folderList->setDirectory(folder);
}

void ViewerMainWindow::onDriveChanged() {
    const QString drive = driveCombo->currentText();
    if (!drive.isEmpty()) folderList->setDirectory(drive);
}

void ViewerMainWindow::onFileListClicked() {
    fileList->setFileEdit(fileNameEdit);
    const QString folder = fileList->Directory();
    const QString name = fileNameEdit->text();
    MapFileRead read = readMapFile(QDir(folder).filePath(name));
    // A file over the size limit gets a message and is not parsed at all.
    if (read.tooLarge) {
        platform::dialogs().message(mapErrorMessage());
        return;
    }
    // A file that cannot be read is refused as one whose first line is empty.
    MapLoad load = loadMapFile(read);
    // The file's bytes are released once parsed; only the parsed result is used from here on.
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
    // The map and its folder and name are recorded only after a successful load, so Save and
    // Delete act on the last good file.
    Map = std::move(load.map);
    MapLoaded = true;
    LoadedFolder = folder;
    LoadedFileName = name;
    showLoadedMap();
}

// The order matters. Buttons are enabled and the scan-only controls toggled first. Then the map
// goes onto the charts and a reset runs the raw view. The header table is refilled, the view for
// the map's kind is chosen, and the colour scale is applied last so it reflects this map.
void ViewerMainWindow::showLoadedMap() {
    for (QPushButton* b : {rawInterpolatedButton, contourButton, resetButton, saveRawDataButton, autoScaleButton}) b->setEnabled(true);
    titleEdit->setText(Map.title);
    const bool scan = Map.isScan();
    contourPlotOption->setVisible(scan);
    rawInterpolatedButton->setVisible(scan);
    contourButton->setVisible(!scan);
    layMapOnSurfaces();
    // MapLoaded is already true here, so the raw view inside the reset applies the horizon presets
    // to a non-scan map. ShowHorizonView then applies them again.
    onResetClicked();

    headerList->clear();
    for (const HeaderRow& row : Map.headerTable)
        headerList->addTopLevelItem(new QTreeWidgetItem(QStringList{QString(), row.item, row.value, row.unit}));
    headerList->show();

    if (scan) {
        // The grid window may not exist; then the interpolated grid is simply not tabulated.
        if (mapGridWindow) mapGridWindow->ShowInterpolatedGrid(Map.interpolated);
        onRawViewClicked();
    } else {
        ShowHorizonView();
    }
    // A map with no message leaves the current text. For horizon maps ShowHorizonView has already
    // set it to a single space.
    if (Map.message) messageEdit->setText(*Map.message);
    // The colour scale follows the map just read, even where the bar already
    // stood at its preset and ran no handler.
    applyColourScale(rawSurface);
    if (scan) applyColourScale(interpolatedSurface);
    // An open contour window shows the horizon map just read; a scan has its
    // own top view ("ContourPlot"), so the window closes rather than draw it.
    if (contourWindow && contourWindow->isVisible()) {
        if (scan)
            contourWindow->Close();
        else
            showMapInContourWindow();
    }
}

void ViewerMainWindow::onSaveRawDataClicked() {
    if (!MapLoaded) return;
    // The name is computed first, so ExportName holds one even when the export throws. A
    // successful export replaces it with the name it returns.
    ExportName = csvExportName(LoadedFileName);
    try {
        ExportName = exportMapCsv(LoadedFolder, LoadedFileName, Map);
    } catch (const platform::EFCreateError& error) {
        platform::dialogs().message(QStringLiteral("The data were not saved.\n%1").arg(QString::fromStdString(error.what())));
        return;
    }
    platform::dialogs().message(QStringLiteral("Data saved in the working folder as :    ") + ExportName);
}

void ViewerMainWindow::onExitClicked() { close(); }

void ViewerMainWindow::onDeleteFileClicked() {
    const QString folder = fileList->Directory();
    const QString name = fileNameEdit->text();
    // A refusal from deletionProblem is shown and nothing is deleted. In every case the file list
    // is refreshed afterwards.
    if (const std::optional<QString> problem = deletionProblem(folder, name)) {
        platform::dialogs().message(*problem);
    } else if (platform::dialogs().askYesNo(
                   QStringLiteral("Pls confirm"),
                   QStringLiteral("Are you sure that you want to delete the file \"%1\" ?").arg(name), false)) {
        if (const std::optional<QString> failure = deleteListedFile(folder, name)) platform::dialogs().message(*failure);
    }
    refreshFileList();
}

void ViewerMainWindow::refreshFileList() {
    folderList->setFileList(fileList);
    fileList->Update();
}

void ViewerMainWindow::onEnlargeClicked() {
    // Enlarging works only from level -1 to 0, and shrinking only from 0 to -1; other presses do
    // nothing. The chart that is not big is the thumbnail, and its current visibility decides
    // whether the big view keeps a covered corner.
    if (LayoutLevel != -1) return;
    applySizeLevel(0);
    LayoutLevel = 0;
    sizeHeaderColumns();
    SurfaceChart* thumbnail = bigView_ == rawSurface ? interpolatedSurface : rawSurface;
    placeSurfaces(bigView_, thumbnail, thumbnail->isVisibleTo(this));
}

void ViewerMainWindow::onShrinkClicked() {
    if (LayoutLevel != 0) return;
    applySizeLevel(1);
    LayoutLevel = -1;
    sizeHeaderColumns();
    SurfaceChart* thumbnail = bigView_ == rawSurface ? interpolatedSurface : rawSurface;
    placeSurfaces(bigView_, thumbnail, thumbnail->isVisibleTo(this));
}

// The header table's columns scale with the window.
void ViewerMainWindow::sizeHeaderColumns() {
    // At level 0 the widths are 1, 110, 100 and 63. Otherwise they are 1, 77, 70 and 44 (63 × 0.7
    // = 44.1, rounded). The max keeps the empty first column at least 1 pixel wide.
    const double factor = LayoutLevel == 0 ? 1.0 : 0.7;
    const int widths[] = {1, 110, 100, 63};
    for (int c = 0; c < 4; ++c)
        headerList->setColumnWidth(c, std::max(1, static_cast<int>(std::lround(widths[c] * factor))));
}

// Ranges, captions and grids of the map just read, on the charts (hidden
// and reset first).
void ViewerMainWindow::layMapOnSurfaces() {
    rawSurface->hide();
    interpolatedSurface->hide();
    rawSurface->reset();
    interpolatedSurface->reset();
    rawSurface->X.caption = Map.rawXCaption;
    rawSurface->Y.caption = Map.rawYCaption;
    setRanges(rawSurface, Map);
    setCoordinateLabels(rawSurface, true, true);
    // A non-scan map gives the interpolated chart an empty grid and leaves its ranges as they
    // were.
    if (Map.isScan()) {
        setRanges(interpolatedSurface, Map);
        setCoordinateLabels(interpolatedSurface, false, false);
        rawSurface->setGrid(Map.raw);
        interpolatedSurface->setGrid(Map.interpolated);
    } else {
        rawSurface->setGrid(Map.raw);
        interpolatedSurface->setGrid(MapGrid());
    }
}

// 0 selects the raw chart; any other value selects the interpolated one.
SurfaceChart* ViewerMainWindow::activeSurface() const { return ActiveSurface == 0 ? rawSurface : interpolatedSurface; }

void ViewerMainWindow::applyColourScale(SurfaceChart* chart) {
    // The scale is derived from the loaded map's reading minimum and maximum together with the
    // slider position, then the chart repaints.
    chart->Colours.scale = colourScaleRange(Map.readingMinimum, Map.readingMaximum, colourScaleSlider->Position());
    chart->refresh();
}

// The places are recorded as designed too, so a size level keeps the views
// where the last view switch put them. The title box, the view label and the
// message line stay over both surfaces, and so does the thumbnail when shown.
void ViewerMainWindow::placeSurfaces(SurfaceChart* big, SurfaceChart* thumbnail, bool thumbnailShown) {
    bigView_ = big;
    // The recorded design place is always the level-0 rectangle, while the actual geometry follows
    // the current level.
    recordDesignGeometry(big, BigViewRect(0));
    recordDesignGeometry(thumbnail, ThumbnailRect(0));
    big->setGeometry(BigViewRect(LayoutLevel));
    thumbnail->setGeometry(ThumbnailRect(LayoutLevel));
    // The title box and view label cover the big view's top, the message
    // line its bottom, the thumbnail its lower right corner: no coordinate
    // label goes there.
    const double f = LayoutLevel == 0 ? 1.0 : 0.7;
    // At the small level 34 × 0.7 = 23.8 rounds to 24 and 28 × 0.7 = 19.6 rounds to 20.
    big->LabelMargins = QMargins(0, static_cast<int>(std::lround(34 * f)), 0, static_cast<int>(std::lround(28 * f)));
    big->LabelCovered.clear();
    if (thumbnailShown) big->LabelCovered.push_back(companionInBigView(LayoutLevel));
    thumbnail->LabelMargins = QMargins();
    thumbnail->LabelCovered.clear();
    // The raise order puts the thumbnail above the big view and the three text boxes above both.
    thumbnail->raise();
    titleEdit->raise();
    viewNameEdit->raise();
    messageEdit->raise();
}

// Showing a view also resets its panel state: both boxes checked and Cube Faces chosen. chooseItem
// runs RGFrameModeClick only when another frame mode was chosen.
void ViewerMainWindow::setViewLabel(const QString& text) {
    viewNameEdit->setText(text);
    viewNameEdit->raise();
    scaleVisibleCheck->setChecked(true);
    meshVisibleCheck->setChecked(true);
    chooseItem(RGFrameMode, 2);
}

void ViewerMainWindow::showScanMessage() {
    // When scanModeMessage gives none, the message line keeps its current text.
    if (const std::optional<QString> message = scanModeMessage(Map.modeValue)) messageEdit->setText(*message);
    messageEdit->raise();
    messageEdit->show();
}

// The panel handlers act on the active surface.
void ViewerMainWindow::ScrBarAngleXChange() {
    // The angle bars give degrees directly (0..360). The scale bars (20..200) and the zoom bar
    // (0..200) are divided by 100, so 150 becomes a factor of 1.5.
    activeSurface()->View.angleXDeg = ScrBarAngleX->Position();
    activeSurface()->refresh();
}

void ViewerMainWindow::ScrBarAngleZChange() {
    activeSurface()->View.angleZDeg = ScrBarAngleZ->Position();
    activeSurface()->refresh();
}

void ViewerMainWindow::ScrBarMagnifChange() {
    activeSurface()->View.magnification = ScrBarMagnif->Position() * 0.01;
    activeSurface()->refresh();
}

void ViewerMainWindow::ScrBarSclXChange() {
    activeSurface()->View.scaleX = ScrBarSclX->Position() * 0.01;
    activeSurface()->refresh();
}

void ViewerMainWindow::ScrBarSclYChange() {
    activeSurface()->View.scaleY = ScrBarSclY->Position() * 0.01;
    activeSurface()->refresh();
}

void ViewerMainWindow::ScrBarSclZChange() {
    activeSurface()->View.scaleZ = ScrBarSclZ->Position() * 0.01;
    activeSurface()->refresh();
}

void ViewerMainWindow::onColourScaleChanged() { applyColourScale(activeSurface()); }

void ViewerMainWindow::onMeshVisibleClicked() {
    activeSurface()->MeshVisible = meshVisibleCheck->isChecked();
    activeSurface()->refresh();
}

void ViewerMainWindow::onScaleVisibleClicked() {
    SurfaceChart* chart = activeSurface();
    const bool visible = scaleVisibleCheck->isChecked();
    chart->Z.labelsVisible = visible;
    setCoordinateLabels(chart, visible, visible);
}

void ViewerMainWindow::RGFrameModeClick() {
    SurfaceChart* chart = activeSurface();
    // Painting is held off while the frame fields change together. Afterwards both charts are
    // released, not only the active one.
    chart->setPaintingSuppressed(true);
    switch (RGFrameMode->ItemIndex()) {
    case 0:
        chart->Frame = FrameMode::NoFrame;
        break;
    case 1:
        // Wire Frame uses a light frame with darker hidden lines. Cube Faces restores the chart's
        // declared defaults of 64 and 176 grey.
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
    rawSurface->setPaintingSuppressed(false);
    interpolatedSurface->setPaintingSuppressed(false);
}

// Raw view set-up.
void ViewerMainWindow::onRawViewClicked() {
    // Both charts are hidden while being reconfigured. The raw view is placed without the
    // thumbnail, so no corner is marked covered and the interpolated chart stays hidden.
    rawSurface->hide();
    interpolatedSurface->hide();
    rawSurface->Colours.coding = ColourCoding::ThreeColours;
    rawSurface->Colours.high = {255, 165, 0};
    rawSurface->Colours.low = {173, 216, 230};
    rawSurface->Colours.middle = {255, 255, 0};
    ScrBarAngleX->setPosition(66);
    ScrBarAngleZ->setPosition(133);
    colourScaleSlider->setPosition(120);
    ScrBarMagnif->setPosition(100);
    viewNameEdit->hide();
    rawSurface->View.magnification = 1;
    interpolatedSurface->View.magnification = 0.2;
    placeSurfaces(rawSurface, interpolatedSurface, false);
    rawSurface->Z.labelsVisible = true;
    interpolatedSurface->Z.labelsVisible = false;
    setViewLabel(QStringLiteral("Raw data"));
    viewNameEdit->show();
    ActiveSurface = 0;
    rawInterpolatedButton->setText(QStringLiteral("Interpolated data"));
    // The horizon presets apply only once a non-scan map is loaded.
    if (!Map.isScan() && MapLoaded) applyHorizonPresets();
    rawSurface->show();
    rawSurface->refresh();
    interpolatedSurface->refresh();
}

// The horizon map's view: stretched along the elevation, seen from low in the west.
void ViewerMainWindow::applyHorizonPresets() {
    // For example, 180 gives an X scale of 1.8 and 120 gives 1.2. The chart values are then read
    // back from the bars.
    ScrBarSclX->setPosition(180);
    ScrBarSclY->setPosition(120);
    ScrBarSclZ->setPosition(120);
    rawSurface->View.scaleX = ScrBarSclX->Position() * 0.01;
    rawSurface->View.scaleY = ScrBarSclY->Position() * 0.01;
    rawSurface->View.scaleZ = ScrBarSclZ->Position() * 0.01;
    ScrBarAngleX->setPosition(30);
    ScrBarAngleZ->setPosition(300);
    rawSurface->View.angleXDeg = ScrBarAngleX->Position();
    rawSurface->View.angleZDeg = ScrBarAngleZ->Position();
    colourScaleSlider->setPosition(100);
    applyColourScale(rawSurface);
    ScrBarMagnif->setPosition(90);
    rawSurface->View.magnification = 0.90;
    // A horizon map has no interpolated grid, so the thumbnail is hidden.
    interpolatedSurface->hide();
    rawSurface->refresh();
}

void ViewerMainWindow::ShowHorizonView() {
    applyHorizonPresets();
    rawSurface->show();
    messageEdit->setText(QStringLiteral(" "));
}

void ViewerMainWindow::onResetClicked() {
    // Both charts are reset before the raw view rewrites colours and slider presets, so the
    // presets win over the chart's own reset values.
    rawSurface->reset();
    interpolatedSurface->reset();
    onRawViewClicked();
    setCoordinateLabels(rawSurface, true, true);
    uncheck(contourPlotOption);
}

void ViewerMainWindow::onRawInterpolatedClicked() {
    // The button names the view to switch to. It is read before onResetClicked rewrites it to
    // "Interpolated data", which would otherwise always select the interpolated branch.
    const bool toRaw = rawInterpolatedButton->text() == QStringLiteral("Raw data");
    onResetClicked();
    rawSurface->hide();
    interpolatedSurface->hide();
    viewNameEdit->hide();
    if (toRaw) {
        rawSurface->View.magnification = 1;
        interpolatedSurface->View.magnification = 0.2;
        setCoordinateLabels(rawSurface, true, true);
        setCoordinateLabels(interpolatedSurface, false, false);
        placeSurfaces(rawSurface, interpolatedSurface, true);
        rawSurface->Z.labelsVisible = true;
        interpolatedSurface->Z.labelsVisible = false;
        setViewLabel(QStringLiteral("Raw data"));
        interpolatedSurface->show();
        rawSurface->show();
        viewNameEdit->show();
        ActiveSurface = 0;
        rawInterpolatedButton->setText(QStringLiteral("Interpolated data"));
    } else {
        // Here the interpolated chart becomes big and the raw one the thumbnail at 0.2. Only this
        // branch reapplies the colour scale to the interpolated chart.
        interpolatedSurface->View.magnification = 1;
        rawSurface->View.magnification = 0.2;
        setCoordinateLabels(rawSurface, false, false);
        setCoordinateLabels(interpolatedSurface, true, true);
        placeSurfaces(interpolatedSurface, rawSurface, true);
        rawSurface->Z.labelsVisible = false;
        interpolatedSurface->Z.labelsVisible = true;
        setViewLabel(QStringLiteral("Cubic spline interpolated data"));
        rawSurface->show();
        interpolatedSurface->show();
        viewNameEdit->show();
        ActiveSurface = 1;
        rawInterpolatedButton->setText(QStringLiteral("Raw data"));
        applyColourScale(interpolatedSurface);
    }
    uncheck(contourPlotOption);
    ScrBarAngleX->setPosition(66);
    ScrBarAngleZ->setPosition(133);
    colourScaleSlider->setPosition(110);
    ScrBarMagnif->setPosition(100);
    showScanMessage();
    // The title is replaced by a fixed scan title, whatever the map's own title.
    titleEdit->setText(QStringLiteral("NOISE SCAN Plot "));
    titleEdit->raise();
}

// The top view of the interpolated surface.
void ViewerMainWindow::onContourPlotClicked() {
    // Checks itself, so the option shows as chosen however this is reached. The interpolated chart
    // becomes big and is seen with angle X 180 and angle Z 90, without Z labels.
    contourPlotOption->setChecked(true);
    rawSurface->hide();
    interpolatedSurface->hide();
    viewNameEdit->hide();
    interpolatedSurface->View.magnification = 1;
    rawSurface->View.magnification = 0.2;
    setCoordinateLabels(rawSurface, false, false);
    setCoordinateLabels(interpolatedSurface, true, true);
    placeSurfaces(interpolatedSurface, rawSurface, true);
    viewNameEdit->setText(QStringLiteral("Cubic spline interpolated data"));
    rawSurface->Z.labelsVisible = false;
    interpolatedSurface->Z.labelsVisible = false;
    setViewLabel(viewNameEdit->text());
    rawSurface->show();
    interpolatedSurface->show();
    viewNameEdit->show();
    ActiveSurface = 1;
    rawInterpolatedButton->setText(QStringLiteral("Raw data"));
    ScrBarAngleX->setPosition(180);
    ScrBarAngleZ->setPosition(90);
    colourScaleSlider->setPosition(110);
    applyColourScale(interpolatedSurface);
    showScanMessage();
}

void ViewerMainWindow::onAutoScaleClicked() {
    SurfaceChart* chart = activeSurface();
    chart->autoScale();
    // Rounds up to whole percent, and the 1e-9 keeps float noise from adding one. For example,
    // 1.234 gives 124, while a product of 50.0000000001 gives 50, not 51. The result is capped at
    // 1e6.
    auto percent = [](double factor) { return static_cast<int>(std::min(1e6, std::ceil(factor * 100.0 - 1e-9))); };
    ScrBarSclX->setPosition(percent(chart->View.scaleX));
    ScrBarSclY->setPosition(percent(chart->View.scaleY));
    ScrBarSclZ->setPosition(percent(chart->View.scaleZ));
    uncheck(contourPlotOption);
}

void ViewerMainWindow::showMapInContourWindow() {
    contourWindow->setMap(Map.raw, Map.z);
    // The range is padded by 10 on every side. For example, 360 azimuths give -10 to 370.
    contourWindow->contourChart->setRange(-10, Map.AzimuthCount + 10, -10, Map.ElevationCount + 10);
}

void ViewerMainWindow::onContourClicked() {
    if (!contourWindow) return;
    showMapInContourWindow();
    // The mouse action is set directly as well, since chooseItem runs no handler when choice 0 is
    // already selected.
    contourWindow->contourChart->MouseAction = ContourMouseAction::Pan;
    chooseItem(contourWindow->mouseActionChoice, 0);
    contourWindow->isoHighSlider->setPosition(180);
    contourWindow->isoLowSlider->setPosition(50);
    chooseItem(contourWindow->PlotMode, 3);
    chooseItem(contourWindow->Pivot, 6);
    chooseItem(contourWindow->ColorMap, 1);
    contourWindow->show();
    contourWindow->raise();
}

} // namespace terrazoom
