#include "uterra.h"

#include "Unit2.h"

#include "platform/core/Errors.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "viewer/core/InitFile.h"
#include "viewer/core/ViewerFiles.h"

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

TForm1* Form1 = nullptr;

namespace {

const QColor Navy(0, 0, 128);
const QColor Lime(0, 255, 0);

void styleTextBox(platform::TEdit* box, const QColor& background, const QFont& font, Qt::Alignment alignment) {
    box->setFrame(false);
    box->setAlignment(alignment);
    box->setFont(font);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Text, Navy);
    box->setPalette(pal);
}

QFont boxFont(const QFont& base, const QString& family, bool italic) {
    QFont f = base;
    if (!family.isEmpty()) f.setFamily(family);
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

QFrame* surfacePlace(QWidget* parent, const QRect& rect) {
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setGeometry(rect);
    platform::setPanelColor(f, Qt::white);
    return f;
}

} // namespace

QRect TForm1::BigViewRect(int layoutLevel) {
    return layoutLevel == 0 ? QRect(290, 8, 815, 747) : QRect(203, 8, 570, 522);
}

QRect TForm1::ThumbnailRect(int layoutLevel) {
    return layoutLevel == 0 ? QRect(955, 605, 150, 150) : QRect(668, 423, 105, 105);
}

TForm1::TForm1() : platform::TForm(QStringLiteral("TForm1"), nullptr) {
    Form1 = this;
    platform::setMainWindowWidget(this);
    setSizeStepFactor(0.7);
    QFont designFont = font();
    designFont.setPixelSize(13);
    setFont(designFont);
    setDesignClientSize(1116, 887);
    centreOnScreen();

    Button8 = button(QStringLiteral("+"), 5, 8, 28, 25);
    Button9 = button(QStringLiteral("-"), 39, 8, 28, 25);
    DriveComboBox1 = combo(73, 8, 210, 22);
    for (const QFileInfo& drive : QDir::drives()) DriveComboBox1->addItem(drive.absoluteFilePath());
    DirectoryListBox1 = new platform::TDirectoryListBox(this);
    DirectoryListBox1->setGeometry(5, 34, 278, 149);
    FileListBox1 = new platform::TFileListBox(this);
    FileListBox1->setGeometry(6, 185, 278, 132);
    FileListBox1->setMask(QStringLiteral("*.nsm "));
    Edit1 = edit(QString(), 6, 323, 278, 24);

    ListView1 = new QTreeWidget(this);
    ListView1->setGeometry(5, 353, 279, 310);
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QString(), QStringLiteral("Item"), QStringLiteral("Value"), QStringLiteral("Unit")});
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setMinimumSectionSize(1);
    sizeHeaderColumns();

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
    Plot3D1 = surfacePlace(this, BigViewRect(0));
    Plot3D2 = surfacePlace(this, ThumbnailRect(0));
    Edit3 = edit(QString(), 297, 729, 632, 24);
    styleTextBox(Edit3, Qt::white, boxFont(designFont, QString(), true), Qt::AlignLeft | Qt::AlignVCenter);
    Panel1 = panel(8, 759, 1100, 121);
    RadioButton1 = new QRadioButton(QStringLiteral("ContourPlot"), Panel1);
    RadioButton1->setGeometry(662, 73, 113, 17);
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

    // The folder named in "init.txt", or the current folder when there is no
    // such file or no such folder.
    const QString current = QDir::currentPath();
    const std::optional<QString> start = readStartFolder(current);
    StartFolder = start.value_or(QString());
    DirectoryListBox1->setFileList(FileListBox1);
    DirectoryListBox1->setDirectory(folderToList(current, start));

    Plot3D1->show();
    Plot3D2->show();
    for (QPushButton* b : {Button6, Button10, Button3, Button1, Button4}) b->setEnabled(false);
    Edit2->setText(QStringLiteral("Raw data"));
    Edit2->raise();
    Button6->setText(QStringLiteral("Raw data"));
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
    if (platform::mainWindowWidget() == this) platform::setMainWindowWidget(nullptr);
}

void TForm1::FormShow() {
    DirectoryListBox1->setFileList(FileListBox1);
    FileListBox1->setFileEdit(Edit1);
    setCaption(QStringLiteral("Sarvenholt Terra Zoom 3Dec24"));
}

void TForm1::DirectoryListBox1Click() {
    const QString folder = DirectoryListBox1->folderOfRow(DirectoryListBox1->currentRow());
    if (!folder.isEmpty()) DirectoryListBox1->setDirectory(folder);
}

void TForm1::DriveComboBox1Change() {
    const QString drive = DriveComboBox1->currentText();
    if (!drive.isEmpty()) DirectoryListBox1->setDirectory(drive);
}

void TForm1::FileListBox1Click() {
    FileListBox1->setFileEdit(Edit1);
    const QString folder = FileListBox1->Directory();
    const QString name = Edit1->text();
    MapFileRead read = readMapFile(QDir(folder).filePath(name));
    if (read.tooLarge) {
        platform::dialogs().message(mapErrorMessage());
        return;
    }
    // A file that cannot be opened reads as an empty first line.
    MapLoad load = loadNoiseMap(read.bytes);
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
    Map = std::move(load.map);
    MapLoaded = true;
    LoadedFolder = folder;
    LoadedFileName = name;
    showLoadedMap();
}

void TForm1::showLoadedMap() {
    for (QPushButton* b : {Button6, Button10, Button3, Button1, Button4}) b->setEnabled(true);
    Edit4->setText(Map.title);
    const bool scan = Map.isScan();
    RadioButton1->setVisible(scan);
    Button6->setVisible(scan);
    Button10->setVisible(!scan);
    Button3Click();

    ListView1->clear();
    for (const HeaderRow& row : Map.headerTable)
        ListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{QString(), row.item, row.value, row.unit}));
    ListView1->show();

    if (scan) {
        if (Form2) Form2->ShowInterpolatedGrid(Map.interpolated);
        Button7Click();
    } else {
        ShowHorizonView();
    }
    if (Map.message) Edit3->setText(*Map.message);
}

void TForm1::Button1Click() {
    if (!MapLoaded) return;
    ExportName = csvExportName(LoadedFileName);
    try {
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
    if (const std::optional<QString> problem = deletionProblem(folder, name)) {
        platform::dialogs().message(*problem);
    } else if (platform::dialogs().askYesNo(
                   QStringLiteral("Pls confirm"),
                   QStringLiteral("Are you sure that you want to delete the file \"%1\" ?").arg(name), false)) {
        if (const std::optional<QString> failure = deleteListedFile(folder, name)) platform::dialogs().message(*failure);
    }
    refreshFileList();
}

void TForm1::refreshFileList() {
    DirectoryListBox1->setFileList(FileListBox1);
    FileListBox1->Update();
}

void TForm1::Button8Click() {
    if (LayoutLevel != -1) return;
    applySizeLevel(0);
    LayoutLevel = 0;
    sizeHeaderColumns();
}

void TForm1::Button9Click() {
    if (LayoutLevel != 0) return;
    applySizeLevel(1);
    LayoutLevel = -1;
    sizeHeaderColumns();
}

// The header table's columns scale with the window.
void TForm1::sizeHeaderColumns() {
    const double factor = LayoutLevel == 0 ? 1.0 : 0.7;
    const int widths[] = {1, 110, 100, 63};
    for (int c = 0; c < 4; ++c)
        ListView1->setColumnWidth(c, std::max(1, static_cast<int>(std::lround(widths[c] * factor))));
}

// The surface and contour views are built on these.
void TForm1::Button3Click() {}
void TForm1::Button4Click() {}
void TForm1::Button6Click() {}
void TForm1::Button7Click() {}
void TForm1::Button10Click() {}
void TForm1::RadioButton1Click() {}
void TForm1::ShowHorizonView() {}

} // namespace terrazoom
