/*
 * Runs the noise plot window: a chart whose layer 1 holds the real-time trace in black, layer 2
 * the smoothed trace in red and layer 3 blue time markers, beside buttons for hold modes, views,
 * scales, sizes, printing and saving. Plot ranges, hold flags, size level and combo indices are
 * kept in the main window's fields, which the handlers update together with the chart. The
 * measurement side calls PrepareMeasurementChart, then BeginMeasurementDisplay and PlaceStartPens,
 * then per reading the segment-drawing methods, ShowHolds and DrawPlotTimeMarker. Painting is held
 * by HoldChartPainting and lifted only by requestRedraw when no plot runs, by DrawPlotTimeMarker's
 * throttled repaint, and once for a loaded measurement. It also relays to the meter (Form2),
 * sample dialog (Form22), sound window (Form100) and 3D window (Form9).
 */
#include "Unit6.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/UdpLink.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "station/core/Unit1.h"
#include "station/mapping/Unit9.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/measurement/NoiseMeter.h"
#include "station/measurement/Unit100.h"
#include "station/measurement/Unit2.h"
#include "station/measurement/Unit22.h"
#include "station/sky/Unit19.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

// Set in the constructor and cleared by the destructor while it still points here.
TForm6* Form6 = nullptr;

namespace {

QString readout(float value) { return QString::fromStdString(station::MeterReadout(value)); }

using platform::setTextIfChanged;

// Italic plus underline marks the active hold button, the same look Form2 gives its own hold
// buttons.
void setFontStyle(QWidget* w, bool italicUnderlined) {
    QFont f = w->font();
    f.setItalic(italicUnderlined);
    f.setUnderline(italicUnderlined);
    w->setFont(f);
}

// Section headings are bold and blue.
void heading(platform::TLabel* l) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: blue;"));
}

} // namespace

TForm6::TForm6(QWidget* owner) : platform::TForm(QStringLiteral("TForm6"), owner) {
    Form6 = this;
    setCaption(QStringLiteral("Sarven Holt plot"));
    setDesignClientSize(1047, 841);
    buildControls();
    setupChart();
    connectHandlers();
    // Zooming starts from its first step.
    ZoomStep = 0;
    platform::fillCombo(ComboBox1, station::YMaxChoices());
    platform::fillCombo(ComboBox2, station::YMinChoices());
    // No Y choice is shown until ShowYChoices or a Y reset selects one.
    ComboBox1->setItemIndex(-1);
    ComboBox2->setItemIndex(-1);
    setTop(Form1->Form6Top);
    setLeft(Form1->Form6Left);
}

TForm6::~TForm6() {
    // The measurement thread draws into this window: it ends first.
    if (Form1) Form1->EndMeasurementThreads(5000);
    if (Form6 == this) Form6 = nullptr;
}

void TForm6::buildControls() {
    // The status line: "Loading", "Run" or "Stop", or any text given to ShowStatus.
    Label2 = label(QStringLiteral("Loading"), 17, 8, 211, 19);
    {
        QFont f = Label2->font();
        f.setPixelSize(16);
        f.setBold(true);
        f.setItalic(true);
        Label2->setFont(f);
        Label2->setStyleSheet(QStringLiteral("color: red;"));
    }
    Label11 = label(QStringLiteral("Local time"), 30, 40);
    Edit6 = edit(QString(), 94, 36, 134, 21);
    Label8 = label(QStringLiteral("Start time"), 30, 63);
    Edit1 = edit(QString(), 94, 59, 134, 21);
    Label9 = label(QStringLiteral("Elapsed time"), 16, 85);
    Edit2 = edit(QString(), 94, 81, 134, 21);
    for (platform::TEdit* e : {Edit6, Edit1, Edit2}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }

    Panel1 = bevel(8, 108, 233, 487);
    Label10 = label(QStringLiteral("Measure sarven holt ( noise )"), 17, 110);
    heading(Label10);
    Button3 = button(QStringLiteral("Show noise \"up\""), 14, 126, 104, 25);
    Button3->setToolTip(QStringLiteral("Show noise readings using MAX HOLD algorithm"));
    Button15 = button(QStringLiteral("Show noise \"down\""), 123, 126, 104, 25);
    Button15->setToolTip(QStringLiteral("Show noise readings using MIN HOLD algorithm"));
    Label12 = label(QStringLiteral("Real time / hold (dB)"), 17, 160);
    // Edit9 and Edit7 show the real-time deviation and hold, Edit11 and Edit10 the smoothed
    // deviation and hold, as ShowHolds fills them.
    Edit9 = edit(QString(), 123, 157, 52, 21);
    Edit7 = edit(QString(), 174, 157, 52, 21);
    Label5 = label(QStringLiteral("Smooth. / hold (dB)"), 17, 183);
    Edit11 = edit(QString(), 123, 178, 52, 21);
    Edit10 = edit(QString(), 174, 178, 52, 21);
    for (platform::TEdit* e : {Edit9, Edit7, Edit11, Edit10}) {
        e->setReadOnly(true);
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    Button16 = button(QStringLiteral("Analog meter"), 16, 206, 71, 25);
    Button16->setToolTip(QStringLiteral("Enable analog display of noise measures "));
    Button18 = button(QStringLiteral("3D Plot"), 88, 206, 78, 25);
    Button33 = button(QStringLiteral("Sound"), 166, 206, 62, 25);

    Label1 = label(QStringLiteral("Modify view"), 17, 237);
    heading(Label1);
    Button8 = button(QStringLiteral("All traces"), 16, 253, 101, 59);
    Button9 = button(QStringLiteral("Real time trace"), 123, 253, 106, 28);
    Button10 = button(QStringLiteral("Smoothed  trace "), 123, 284, 106, 28);
    Button7 = button(QStringLiteral("Default"), 16, 315, 101, 28);
    Button11 = button(QStringLiteral("Medium"), 123, 315, 50, 28);
    Button6 = button(QStringLiteral("Big"), 179, 315, 50, 28);

    Label7 = label(QStringLiteral("Modify scales"), 17, 345);
    heading(Label7);
    Button5 = button(QStringLiteral("Reset"), 16, 360, 101, 28);
    Button4 = button(QStringLiteral(" Expand  X scale"), 123, 360, 106, 28);
    Button2 = button(QStringLiteral("Reset"), 16, 390, 101, 73);
    Button1 = button(QStringLiteral("Zoom"), 123, 390, 106, 28);
    Label17 = label(QStringLiteral("Ymax ="), 123, 425);
    heading(Label17);
    ComboBox1 = combo(172, 420, 56, 21);
    Label18 = label(QStringLiteral("Ymin  ="), 123, 447);
    heading(Label18);
    ComboBox2 = combo(173, 444, 56, 21);
    Label19 = label(QStringLiteral("Plot speed"), 17, 464);
    heading(Label19);
    // The speed bar starts at its highest position; SetPlotSpeedRange can move that top.
    ScrollBar2 = scrollBar(16, 482, 211, 20, station::PlotSpeedMinPosition, station::PlotSpeedMaxPosition,
                           station::PlotSpeedMaxPosition);

    Button23 = button(QStringLiteral("Stop "), 17, 508, 80, 25);
    Button28 = button(QStringLiteral("Suspend"), 98, 508, 63, 25);
    Button29 = button(QStringLiteral("Restart"), 162, 508, 65, 25);
    Button25 = button(QStringLiteral("+"), 17, 535, 24, 25);
    Button24 = button(QStringLiteral("Close"), 41, 535, 56, 24);
    Button12 = button(QStringLiteral("Print "), 98, 535, 63, 24);
    Button27 = button(QStringLiteral("Save samples"), 162, 535, 65, 24);
    Button26 = button(QStringLiteral("-"), 17, 560, 24, 23);
    // The default name used by "Save data".
    Edit5 = edit(QStringLiteral("Plot"), 41, 561, 120, 21);
    Button20 = button(QStringLiteral("Save data"), 162, 560, 65, 23);
    Button20->setToolTip(QStringLiteral("Data will be saved in the folder selected in first screen"));

    RChart1 = new platform::TRChart(this);
    RChart1->setGeometry(266, 20, 472, 583);
}

void TForm6::setupChart() {
    platform::TRChart& c = *RChart1;
    c.setRimLeft(30);
    c.setRimRight(20);
    c.setRimTop(20);
    c.setRimBottom(25);
    c.setFontSize(11);
    c.setTextAlignment(platform::TTextAlign::taCenter);
    c.setTextBkStyle(platform::TTextBkStyle::tbClear);
    c.ScaleX(1).setVisible(true);
    c.ScaleX(1).setLocation(platform::TScaleLocation::slBottom);
    c.ScaleY(1).setVisible(true);
    c.ScaleY(1).setLocation(platform::TScaleLocation::slLeft);
    c.ScaleY(1).setCaption(QStringLiteral("dB"));
    // Scales 2 to 4 stay hidden until zoom, Y reset or a measurement set-up shows the right-hand Y
    // scale.
    for (int n = 2; n <= 4; ++n) {
        c.ScaleX(n).setVisible(false);
        c.ScaleY(n).setVisible(false);
    }
    // Layer 3, where DrawPlotTimeMarker puts its markers, is joined to layer 1, the real-time
    // trace; DrawPlotTimeMarker sets the same join again before each marker.
    c.setJointLayer(3, 1);
    // The chart starts with painting held.
    HoldChartPainting();
}

void TForm6::connectHandlers() {
    using platform::onClick;
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button4, [this] { Button4Click(); });
    onClick(Button5, [this] { Button5Click(); });
    onClick(Button6, [this] { Button6Click(); });
    onClick(Button7, [this] { Button7Click(); });
    onClick(Button8, [this] { Button8Click(); });
    onClick(Button9, [this] { Button9Click(); });
    onClick(Button10, [this] { Button10Click(); });
    onClick(Button11, [this] { Button11Click(); });
    onClick(Button12, [this] { Button12Click(); });
    onClick(Button15, [this] { Button15Click(); });
    onClick(Button16, [this] { Button16Click(); });
    onClick(Button18, [this] { Button18Click(); });
    onClick(Button20, [this] { Button20Click(); });
    onClick(Button23, [this] { Button23Click(); });
    onClick(Button24, [this] { Button24Click(); });
    onClick(Button25, [this] { Button25Click(); });
    onClick(Button26, [this] { Button26Click(); });
    onClick(Button27, [this] { Button27Click(); });
    onClick(Button28, [this] { Button28Click(); });
    onClick(Button29, [this] { Button29Click(); });
    onClick(Button33, [this] { Button33Click(); });
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    ComboBox2->OnChange = [this] { ComboBox2Change(); };
    ScrollBar2->OnChange = [this] { ScrollBar2Change(); };
}

// ------------------------------------------------------------ chart painting

void TForm6::HoldChartPainting() {
    // Many handlers call this both before and after changing the chart, so no half-made state is
    // drawn and auto-redraw is off again when they return.
    RChart1->setSuppressPaint(true);
    RChart1->setAutoRedraw(false);
}

void TForm6::requestRedraw() {
    // While a plot runs, painting stays held here; DrawPlotTimeMarker's throttled repaint shows
    // the change on a later tick.
    if (Form1->NoisePlotRunning == 1) return;
    // Otherwise suppression is lifted and at once restored, with auto-redraw turned off again.
    RChart1->setSuppressPaint(false);
    HoldChartPainting();
}

// ------------------------------------------------------------------ Y scales

void TForm6::showSecondYScale() {
    // The right-hand Y scale in black with whole-number labels, for zoom and Y reset.
    platform::TRChartScale& y2 = RChart1->ScaleY(2);
    y2.setVisible(true);
    y2.setLocation(platform::TScaleLocation::slRight);
    y2.setDecPlaces(0);
    y2.setColorScale(platform::clBlack);
    y2.setColorLabels(platform::clBlack);
}

void TForm6::Button1Click() {
    HoldChartPainting();
    // Time markers are hidden while zoomed; the Y reset shows them again.
    RChart1->setLayerVisible(3, false);
    showSecondYScale();
    // Both Y scales and all four Form1 limits get the same range from ZoomRange(ZoomCentre,
    // ZoomStep); ZoomStep rises after each zoom, so the next click asks for the following step.
    const station::YRange r = station::ZoomRange(Form1->ZoomCentre, ZoomStep);
    Form1->PlotY2Min = r.min;
    Form1->PlotY1Min = r.min;
    Form1->PlotY2Max = r.max;
    Form1->PlotY1Max = r.max;
    RChart1->ScaleY(2).setRange(r.min, r.max);
    RChart1->ScaleY(1).setRange(r.min, r.max);
    requestRedraw();
    HoldChartPainting();
    ++ZoomStep;
    // When a step gives an empty range (min equal to max), the Y reset runs, which also sets
    // ZoomStep back to 0.
    if (Form1->PlotY1Min == Form1->PlotY1Max) Button2Click();
}

void TForm6::Button2Click() {
    HoldChartPainting();
    RChart1->setLayerVisible(3, true);
    showSecondYScale();
    // Limits go to PlotYMinDb..PlotYMaxDb first; then both combos are set to their first entries
    // and applied, so the final range is whatever those entries give on top of the defaults.
    Form1->PlotY2Min = station::PlotYMinDb;
    Form1->PlotY2Max = station::PlotYMaxDb;
    RChart1->ScaleY(2).setRange(station::PlotYMinDb, station::PlotYMaxDb);
    Form1->PlotY1Min = station::PlotYMinDb;
    Form1->PlotY1Max = station::PlotYMaxDb;
    RChart1->ScaleY(1).setRange(station::PlotYMinDb, station::PlotYMaxDb);
    ComboBox1->setItemIndex(0);
    ComboBox2->setItemIndex(0);
    ApplyYMaxChoice();
    ApplyYMinChoice();
    requestRedraw();
    HoldChartPainting();
    ZoomStep = 0;
}

// Form1's two maxima and both scales' high ends always move together here; setYMin does the same
// for the low ends.
void TForm6::setYMax(int32_t db) {
    Form1->PlotY2Max = db;
    Form1->PlotY1Max = db;
    RChart1->ScaleY(1).setRangeHigh(db);
    RChart1->ScaleY(2).setRangeHigh(db);
}

void TForm6::setYMin(int32_t db) {
    Form1->PlotY2Min = db;
    Form1->PlotY1Min = db;
    RChart1->ScaleY(1).setRangeLow(db);
    RChart1->ScaleY(2).setRangeLow(db);
}

void TForm6::ApplyYMaxChoice() {
    // No choice at the index (such as -1, nothing selected) leaves the range alone. A choice whose
    // checked flag is off is applied as it is.
    if (const auto choice = station::YMaxChoiceAt(ComboBox1->ItemIndex())) {
        if (!choice->checked) {
            setYMax(choice->db);
        } else {
            // A checked choice is applied only while min is below max, then tested again against
            // the new max: with min -10 and a choice of -20, max becomes -20, min >= max holds,
            // and the Y reset runs.
            if (Form1->PlotY1Min < Form1->PlotY1Max) setYMax(choice->db);
            if (Form1->PlotY1Min >= Form1->PlotY1Max) Button2Click();
        }
    }
    // After such a reset ComboBox1 shows index 0, so 0 is what gets stored.
    Form1->YMaxIndex = ComboBox1->ItemIndex();
}

void TForm6::ApplyYMinChoice() {
    if (const auto choice = station::YMinChoiceAt(ComboBox2->ItemIndex())) {
        if (!choice->checked) {
            setYMin(choice->db);
        } else {
            // The same checked test as ApplyYMaxChoice, with the roles of min and max swapped.
            if (Form1->PlotY1Max > Form1->PlotY1Min) setYMin(choice->db);
            if (Form1->PlotY1Max <= Form1->PlotY1Min) Button2Click();
        }
    }
    Form1->YMinIndex = ComboBox2->ItemIndex();
}

void TForm6::ComboBox1Change() { ApplyYMaxChoice(); }
void TForm6::ComboBox2Change() { ApplyYMinChoice(); }

// ------------------------------------------------------------------ X scale

void TForm6::Button4Click() {
    // Each click widens the X axis from 0 by PlotXSpan: from a fresh chart (0..PlotXSpan), two
    // clicks give 0..3×PlotXSpan.
    Form1->PlotXMin = 0;
    const int32_t xMax = Form1->PlotXMax += station::PlotXSpan;
    for (int n : {1, 2}) RChart1->ScaleX(n).setRange(0, xMax);
    requestRedraw();
    HoldChartPainting();
}

void TForm6::Button5Click() {
    // XResetRange works from the starting X maximum and the chart's point count; its result goes
    // to both X scales and to Form1.
    const station::XRange r = station::XResetRange(Form1->PlotXMaxStart, Form1->ChartPointCount);
    Form1->PlotXMax = r.max;
    for (int n : {1, 2}) RChart1->ScaleX(n).setRange(r.min, r.max);
    Form1->PlotXMin = r.min;
    requestRedraw();
    HoldChartPainting();
}

// --------------------------------------------------------------- hold modes

void TForm6::setHoldMode(bool maxHold) {
    // MinHold and MaxHold are always written as opposites; HoldReset asks for new hold references
    // and HoldOn turns holding on.
    Form1->MinHold = maxHold ? 0 : 1;
    Form1->HoldReset = 1;
    Form1->MaxHold = maxHold ? 1 : 0;
    Form1->HoldOn = 1;
    // The meter button is enabled and the hold styles are set only after BusyDelay(2000) returns.
    platform::BusyDelay(2000);
    Button16->setEnabled(true);
    setFontStyle(maxHold ? Button3 : Button15, true);
    setFontStyle(maxHold ? Button15 : Button3, false);
    // The meter, when it exists, mirrors the mode on its own buttons and captions.
    if (Form2) Form2->ShowHoldMode(maxHold);
}

void TForm6::Button3Click() { setHoldMode(true); }
void TForm6::Button15Click() { setHoldMode(false); }

// ------------------------------------------------------------------- traces

void TForm6::Button8Click() {
    HoldChartPainting();
    // Layer 1 is the real-time trace and layer 2 the smoothed one; the three trace handlers only
    // switch their visibility.
    RChart1->setLayerVisible(1, true);
    RChart1->setLayerVisible(2, true);
    requestRedraw();
    HoldChartPainting();
}

void TForm6::Button9Click() {
    HoldChartPainting();
    RChart1->setLayerVisible(2, false);
    RChart1->setLayerVisible(1, true);
    requestRedraw();
    HoldChartPainting();
}

void TForm6::Button10Click() {
    HoldChartPainting();
    RChart1->setLayerVisible(1, false);
    RChart1->setLayerVisible(2, true);
    requestRedraw();
    HoldChartPainting();
}

// -------------------------------------------------------------------- sizes

void TForm6::applyPreset(station::PlotPreset preset) {
    // The saved level indexes the preset's sizes; a level for which the preset has no figures
    // leaves the window unchanged.
    const int level = Form1->Form6SizeSteps;
    const auto size = station::PlotPresetSizeAt(preset, level);
    if (!size) return;
    const auto design = *station::PlotPresetSizeAt(preset, 0);
    // The preset at level 0 becomes the design that "+" and "-" scale from;
    // the window itself takes the preset's own figures for its level.
    const QRect chart = designGeometry(RChart1);
    // The chart keeps its design position and height and takes the preset's design width.
    setDesignClientSize(design.width, design.height);
    setDesignGeometry(RChart1, QRect(chart.x(), chart.y(), design.chartWidth, chart.height()));
    // applySizeLevel runs only on a level change; after it, the preset's own figures for this
    // level override the scaled sizes.
    if (sizeLevel() != level) applySizeLevel(level);
    setClientSize(size->width, size->height);
    RChart1->resize(size->chartWidth, RChart1->height());
    requestRedraw();
    HoldChartPainting();
}

void TForm6::Button6Click() { applyPreset(station::PlotPreset::Big); }
void TForm6::Button7Click() { applyPreset(station::PlotPreset::Default); }
void TForm6::Button11Click() { applyPreset(station::PlotPreset::Medium); }

void TForm6::SetDefaultPlotSize() {
    // Back to the designed 744×600 client area with the 472-pixel chart width that buildControls
    // gives.
    const QRect chart = designGeometry(RChart1);
    setDesignClientSize(744, 600);
    setDesignGeometry(RChart1, QRect(chart.x(), chart.y(), 472, chart.height()));
}

void TForm6::Button25Click() {
    // "+" enlarges by lowering the level: level 0 is the largest and "-" stops at 2, so a saved
    // level that starts in 0..2 stays there.
    if (Form1->Form6SizeSteps == 0) return;
    applySizeLevel(sizeLevel() - 1);
    Form1->Form6SizeSteps -= 1;
}

void TForm6::Button26Click() {
    if (Form1->Form6SizeSteps >= 2) return;
    applySizeLevel(sizeLevel() + 1);
    Form1->Form6SizeSteps += 1;
}

void TForm6::ApplyBigRule() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Big is offered only when the primary screen is at least BigPresetMinScreenWidth pixels wide;
    // with no primary screen it is disabled.
    Button6->setEnabled(screen && screen->geometry().width() >= station::BigPresetMinScreenWidth);
}

void TForm6::Apply3DPlotRule() {
    // 3D plot needs the sky explorer closed and the rotator window present with PstRotatorActive
    // 1.
    Button18->setEnabled(Form1->SkyExplorerOpen != 1 && Form19 && Form19->PstRotatorActive == 1);
}

// -------------------------------------------------------------------- print

void TForm6::Button12Click() {
    std::unique_ptr<QPrinter> printer;
    try {
        // The printer dialog offers "Plot.pdf"; an exception in choosing or in printing is
        // reported with the same message.
        printer = platform::dialogs().choosePrinter(QStringLiteral("Plot.pdf"));
    } catch (...) {
        platform::dialogs().message(QStringLiteral(" Error in printing"));
        return;
    }
    // A null printer ends the handler without a message.
    if (!printer) return;
    try {
        RChart1->PrintIt(*printer, 1, true);
    } catch (...) {
        platform::dialogs().message(QStringLiteral(" Error in printing"));
    }
}

// ---------------------------------------------------------- other windows

void TForm6::Button16Click() {
    // Form2 is used without a null test, so the meter window must exist. The meter gets the saved
    // scale and a hold reset, then its Reset runs three more times between BusyDelay(200) calls
    // before it is shown.
    platform::BusyDelay(200);
    Form1->PlotEnabled = 1;
    Form2->PrepareAnalogMeter(Form1->MeterScaleIndex);
    platform::BusyDelay(200);
    Form2->Button9Click();
    Form2->Button9Click();
    platform::BusyDelay(200);
    Form2->Button9Click();
    Form2->show();
}

void TForm6::Button18Click() {
    // Switches the rotator on and registers the scan window with Form1 before re-checking the 3D
    // rule, then opens the 3D window idle.
    Form9->Rotator->Switch(true);
    Form1->ScanWindowOpened();
    Apply3DPlotRule();
    Form9->OpenIdle();
    Button18->repaint();
}

void TForm6::Button33Click() {
    Form100->OpenWithoutReadout();
}

void TForm6::Button27Click() { Form22->show(); }

void TForm6::Button20Click() {
    // The folder name is read before ShowDataFolder; the file name comes from Edit5 and the data
    // from the chart.
    const QString folder = QString::fromStdString(Form1->DataDir);
    // The data folder becomes current, with the main window's lists on it.
    Form1->ShowDataFolder();
    const station::MeasurementSettings settings = Form1->measurementSettings();
    try {
        station::saveMeasurement(folder, Edit5->text(), settings, RChart1->Data());
    } catch (const station::SaveNameError& e) {
        platform::dialogs().message(QString::fromStdString(e.what()));
        return;
    }
    Form1->RefreshFileLists();
}

// ------------------------------------------------------- stop, close, pause

void TForm6::Button23Click() {
    // Stops through the main window's Button3Click, then allows Close and Save samples, disables
    // Suspend and Restart, and stops the sound window.
    Form1->Button3Click();
    Button24->setEnabled(true);
    Button27->setEnabled(true);
    Button28->setEnabled(false);
    Button29->setEnabled(false);
    Form100->BtnStopClick();
}

void TForm6::Button24Click() {
    // All four hold flags and NoisePlotRunning go to 0 before the window closes, with the hold
    // buttons unstyled, the meter closed and the hold read-outs emptied.
    Form1->EnableLoEntry(true);
    Form1->NoisePlotRunning = 0;
    Form1->MinHold = 0;
    Form1->HoldReset = 0;
    Form1->MaxHold = 0;
    Form1->HoldOn = 0;
    setFontStyle(Button3, false);
    setFontStyle(Button15, false);
    if (Form2) Form2->Close();
    for (platform::TEdit* e : {Edit7, Edit9, Edit10, Edit11}) e->clear();
    Form100->BtnStopClick();
    Close();
}

bool TForm6::FormCloseQuery() {
    // Closing always proceeds, after the main window's Button3Click.
    Form1->Button3Click();
    return true;
}

void TForm6::FormClose() {
    // Form100 is tested for null here, unlike in the button handlers.
    Form1->PlotWindowClosed();
    if (Form100) Form100->BtnStopClick();
}

void TForm6::Button28Click() {
    // Suspend only clears PlotEnabled and stops the sound; Restart sets PlotEnabled back to 1.
    Form1->PlotEnabled = 0;
    Form100->BtnStopClick();
}

void TForm6::Button29Click() { Form1->PlotEnabled = 1; }

// The position is copied into Form1->PlotSpeedPosition on every change.
void TForm6::ScrollBar2Change() { Form1->PlotSpeedPosition = ScrollBar2->Position(); }

// --------------------------------------------------- measurement chart set-up

void TForm6::SetPlotSpeed(int position) { ScrollBar2->setPosition(position); }

void TForm6::ShowRotatorPresence(bool present) {
    // Without a rotator the button reads "3DPlot OFF", in italic and disabled; with one it is only
    // enabled, and its text and style are left as they are.
    if (!present) {
        Button18->setText(QStringLiteral("3DPlot OFF"));
        QFont f = Button18->font();
        f.setItalic(true);
        Button18->setFont(f);
        Button18->setEnabled(false);
    } else {
        Button18->setEnabled(true);
    }
}

void TForm6::Enable3DPlot(bool on) { Button18->setEnabled(on); }

void TForm6::EnableAnalogMeter(bool on) { Button16->setEnabled(on); }

void TForm6::ShowParametersChanged() { RChart1->setCaption(QStringLiteral("Parameters changed")); }

void TForm6::OfferSuspendAndRestart() {
    Button28->setEnabled(true);
    Button29->setEnabled(true);
}

void TForm6::ShowViewChoices(int speedPosition, int yMaxIndex, int yMinIndex) {
    ScrollBar2->setPosition(speedPosition);
    ShowYChoices(yMaxIndex, yMinIndex);
}

void TForm6::ShowYChoices(int yMaxIndex, int yMinIndex) {
    // Both indices are set before either is applied, and the maximum is applied first, so it is
    // tested against the minimum still in force.
    ComboBox1->setItemIndex(yMaxIndex);
    ComboBox2->setItemIndex(yMinIndex);
    ApplyYMaxChoice();
    ApplyYMinChoice();
}

void TForm6::EnableYChoices(bool on) {
    ComboBox1->setEnabled(on);
    ComboBox2->setEnabled(on);
}

void TForm6::EnableClose(bool on) { Button24->setEnabled(on); }

void TForm6::ShowRunningViewButtons() {
    // The running view disables the meter button until a hold mode is chosen, and saving samples,
    // printing and saving data until the measurement stops.
    Button16->setEnabled(false);
    Apply3DPlotRule();
    for (QPushButton* b : {Button27, Button12, Button20}) b->setEnabled(false);
    ApplyBigRule();
    for (QPushButton* b : {Button7, Button8, Button9, Button10, Button11}) b->setEnabled(true);
}

void TForm6::HoldZoomAndHoldButtons() {
    // These stay disabled until ShowRunning enables all seven again.
    for (QPushButton* b : {Button3, Button33, Button15, Button1, Button2, Button4, Button5}) b->setEnabled(false);
}

void TForm6::ShowStatus(const QString& text) {
    Label2->setText(text);
    // repaint() draws at once rather than queueing an update, so the status shows even while the
    // UI thread stays busy.
    Label2->repaint();
}

void TForm6::ShowMeasurementStopped() {
    // After a stop, saving data and printing become available while the view, scale and hold
    // buttons are disabled.
    Button20->setEnabled(true);
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9, Button10,
                           Button11, Button15})
        b->setEnabled(false);
    Button12->setEnabled(true);
}

void TForm6::SetPlotSpeedRange(int max, bool toEnd) {
    ScrollBar2->setMax(max);
    // With toEnd the bar also moves to the new top.
    if (toEnd) ScrollBar2->setPosition(max);
}

void TForm6::PrepareMeasurementChart(const QString& caption) {
    platform::TRChart& c = *RChart1;
    // Resets Form1's X and Y limits, the time-stamp count and both chart scales for a new run,
    // with the right-hand Y scale shown.
    c.ShowGraf();
    c.ClearGraf();
    Form1->TimeStampCount = 0;
    Form1->PlotXMin = 0;
    Form1->PlotXMax = station::PlotXSpan;
    Form1->PlotXMaxStart = station::PlotXSpan;
    Form1->PlotY1Min = station::PlotYMinDb;
    Form1->PlotY1Max = station::PlotYMaxDb;
    Form1->PlotY2Min = station::PlotYMinDb;
    Form1->PlotY2Max = station::PlotYMaxDb;
    // Auto-redraw is on during set-up; the next HoldChartPainting turns it off.
    c.setAutoRedraw(true);
    for (int n : {1, 2}) {
        c.ScaleX(n).setRange(0, station::PlotXSpan);
        c.ScaleY(n).setRange(station::PlotYMinDb, station::PlotYMaxDb);
        platform::TRChartScale& y = c.ScaleY(n);
        y.setVisible(true);
        y.setLocation(n == 1 ? platform::TScaleLocation::slLeft : platform::TScaleLocation::slRight);
        y.setColorScale(platform::clBlack);
        y.setColorLabels(platform::clBlack);
        y.setDecPlaces(0);
        y.setMinTicks(10);
    }
    c.setFontSize(11);
    c.setRimTop(50);
    c.setRimRight(30);
    c.setCaptionAnchorHoriz(platform::TCaptionAnchorHoriz::cahChartCenter);
    c.setCaptionAlignment(platform::TTextAlign::taCenter);
    c.setCaptionPosX(-10);
    c.setCaptionPosY(-45);
    c.setCaption(caption);
    // Cleared again after the layout changes, then the pen goes to the origin.
    c.ClearGraf();
    c.MoveTo(0, 0);
}

// ------------------------------------------------------- loaded measurement

void TForm6::ShowLoadedMeasurement(platform::TrcChartData data, const QString& caption) {
    platform::TRChart& c = *RChart1;
    // A fresh chart with the file's items.
    c.Reset();
    c.AppendData(std::move(data));
    HoldChartPainting();
    SetDefaultPlotSize();
    // A loaded file shows the right-hand scale in red and the left in black; a live run uses black
    // for both.
    platform::TRChartScale& y2 = c.ScaleY(2);
    y2.setVisible(true);
    y2.setLocation(platform::TScaleLocation::slRight);
    y2.setDecPlaces(0);
    y2.setColorScale(platform::clRed);
    y2.setColorLabels(platform::clRed);
    platform::TRChartScale& y1 = c.ScaleY(1);
    y1.setVisible(true);
    y1.setLocation(platform::TScaleLocation::slLeft);
    y1.setColorScale(platform::clBlack);
    y1.setColorLabels(platform::clBlack);
    Label2->setText(QStringLiteral("Stop"));

    // For a loaded measurement, the zoom, hold, meter and Y-choice controls are disabled while the
    // view and size buttons stay enabled.
    for (QPushButton* b : {Button1, Button3, Button15, Button16}) b->setEnabled(false);
    ApplyBigRule();
    for (QPushButton* b : {Button7, Button11, Button8, Button9, Button10}) b->setEnabled(true);
    Apply3DPlotRule();
    ComboBox1->setEnabled(false);
    ComboBox2->setEnabled(false);

    c.setCaptionPosX(-10);
    c.setCaptionPosY(-45);
    c.setRimTop(50);
    c.setRimRight(30);
    c.setFontSize(11);
    c.setCaptionAnchorHoriz(platform::TCaptionAnchorHoriz::cahChartCenter);
    c.setCaptionAlignment(platform::TTextAlign::taCenter);
    y1.setCaption(QStringLiteral("Real Time readings ( dB )                     Smoothed ( Moving average ) "
                                 "readings ( dB ) "));
    c.setCaption(caption);

    for (QPushButton* b : {Button2, Button4, Button5}) b->setEnabled(false);
    c.AutoRange(0, 5);
    for (platform::TEdit* e : {Edit1, Edit2, Edit6}) e->clear();
    // Painting is lifted once for the loaded data, then held again before the window is shown.
    c.setSuppressPaint(false);
    HoldChartPainting();
    show();
}

// ------------------------------------------------------------ PlotDisplay

void TForm6::BeginMeasurementDisplay() {
    HoldChartPainting();
    // Hold read-outs here and on the meter are emptied for the new run.
    for (platform::TEdit* e : {Edit7, Edit9, Edit10, Edit11}) e->clear();
    if (Form2) Form2->ClearHolds();
}

void TForm6::PlaceStartPens(double x, double y) {
    HoldChartPainting();
    // Every layer's pen starts at the same point, so both traces and the markers begin there.
    for (int layer : {2, 1, 3}) {
        RChart1->setActiveLayer(layer);
        RChart1->MoveTo(x, y);
    }
    HoldChartPainting();
}

void TForm6::ShowRunning() {
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5, Button33, Button7, Button8, Button9, Button10,
                           Button11, Button15})
        b->setEnabled(true);
    ApplyBigRule();
    // The label is only rewritten when it changes, so the per-reading calls don't repaint it each
    // time.
    if (Label2->text() != QStringLiteral("Run")) {
        Label2->setText(QStringLiteral("Run"));
        Label2->repaint();
    }
}

void TForm6::ShowWaitingForSamples() {
    Label2->setText(QStringLiteral("Loading"));
    Label2->repaint();
}

void TForm6::ShowHolds(float realTimeHold, float realTimeDeviation, float smoothedHold, float smoothedDeviation) {
    // Deviations and holds go to their read-outs here; the meter gets only the holds, and its
    // deviations come through ShowMeterDeviations.
    setTextIfChanged(Edit7, readout(realTimeHold));
    setTextIfChanged(Edit9, readout(realTimeDeviation));
    setTextIfChanged(Edit10, readout(smoothedHold));
    setTextIfChanged(Edit11, readout(smoothedDeviation));
    if (Form2) Form2->ShowHolds(realTimeHold, smoothedHold);
}

void TForm6::DrawRealTimeSegment(double x0, double y0, double x1, double y1) {
    // Each segment sets its layer and colour and moves the pen first, so it does not depend on
    // where the last drawing left the pen. Painting stays held, and during a run the segment shows
    // at the next repaint from DrawPlotTimeMarker.
    HoldChartPainting();
    RChart1->setActiveLayer(1);
    RChart1->setDataColor(platform::clBlack);
    RChart1->MoveTo(x0, y0);
    RChart1->DrawTo(x1, y1);
}

void TForm6::DrawSmoothedSegment(double x0, double y0, double x1, double y1) {
    HoldChartPainting();
    RChart1->setActiveLayer(2);
    RChart1->setDataColor(platform::clRed);
    RChart1->MoveTo(x0, y0);
    RChart1->DrawTo(x1, y1);
}

void TForm6::ShowTonePitch(const station::TonePitch& pitch) {
    // Forwarded only while the sound window exists; the meter and 3D windows below are tested the
    // same way.
    if (Form100) Form100->ShowToneFrequency(pitch.hz, pitch.atLimit);
}

void TForm6::ShowMeterDeviations(float realTimeDeviation, float smoothedDeviation) {
    if (Form2) Form2->ShowDeviations(realTimeDeviation, smoothedDeviation);
}

void TForm6::ShowCurrentNoiseReading(float db) {
    if (Form9) Form9->CurrentNoiseReading = db;
}

void TForm6::ShowTimes(double startTime, double currentTime, const station::ElapsedParts& elapsed) {
    setTextIfChanged(Edit1, station::DateTimeText(startTime));
    setTextIfChanged(Edit6, station::DateTimeText(currentTime));
    setTextIfChanged(Edit2, station::ElapsedText(elapsed));
}

void TForm6::SetPlotRanges(int32_t xMin, int32_t xMax, int32_t y1Min, int32_t y1Max, int32_t y2Min, int32_t y2Max) {
    // Range 1 takes the Y1 limits and range 2 the Y2 limits, both over the same X span.
    RChart1->SetRange(1, xMin, y1Min, xMax, y1Max);
    RChart1->SetRange(2, xMin, y2Min, xMax, y2Max);
}

void TForm6::DrawPlotTimeMarker() {
    platform::TRChart& c = *RChart1;
    c.setAutoRedraw(false);
    // The current time goes to Form1->CurrentTime, and the chart's point count is the marker's X
    // position.
    const double now = platform::DateTimeNow();
    Form1->CurrentTime = now;
    const int32_t x = Form1->ChartPointCount;
    const station::TimeMarkerStep step =
        station::TimeMarkerStepFor(Form1->TimeStampMinutes, Form1->TimeStampCount, Form1->ElapsedMin, x);
    // TimeMarkerStepFor decides whether a marker is due and whether it is drawn. A due label is
    // stored in Form1->TimeMarkerText even when it is not drawn, and the new count is stored on
    // every call.
    if (step.due) {
        HoldChartPainting();
        const QString label = station::TimeMarkerLabel(station::LongTimeText(platform::QtFromDateTime(now).time()));
        Form1->TimeMarkerText = label;
        c.setActiveLayer(3);
        c.setDataColor(platform::clBlue);
        c.setJointLayer(3, 1);
        if (step.draw) {
            // The text sits at y -4, with an arrow from y -3 to 5 at the same x, in blue on layer
            // 3.
            c.Text(x, -4, 10, label);
            c.Arrow(x, -3, x, 5, 5);
        }
        HoldChartPainting();
    }
    Form1->TimeStampCount = step.count;
    // The one repaint of this tick, when the chart has changed (at most 25 a
    // second; a later tick shows what this one leaves).
    const int64_t nowMs = platform::MillisecondClock();
    if (station::LiveRepaintDue(c.PictureStale(), nowMs, lastTickRepaintMs_)) {
        // The time is stored only when a repaint happens, so the rate limit counts from the last
        // real repaint.
        lastTickRepaintMs_ = nowMs;
        c.setSuppressPaint(false);
        c.ShowGraf();
    }
    // Painting is held again whether or not this tick repainted.
    HoldChartPainting();
}
