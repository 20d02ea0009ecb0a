/*
 * Builds the contour window: a left-hand panel of radio groups, sliders and a close button, beside
 * a ContourChart whose z values come from contourZ over the grid held in raw_. Each control's
 * handler writes one chart setting and then calls update, so every change shows on the chart's
 * next paint. setMap gives the chart's Readings and raw_ the same grid, so the pivots' cell maxima
 * and estimateLevelAt read one map. The window registers itself in the global contourWindow when
 * built and clears it when destroyed.
 */
#include "ContourWindow.h"

#include "ContourChart.h"
#include "ViewControls.h"

#include "platform/gui/Controls.h"
#include "platform/gui/RadioGroup.h"

#include <QFrame>
#include <QPushButton>

namespace terrazoom {

// Set by the constructor; null until a window is built and again after it is destroyed.
ContourWindow* contourWindow = nullptr;

namespace {

// Shared setup for the radio groups: bold caption, fixed geometry, items in `columns` columns, and
// no item selected, so the chart keeps the settings given in the constructor until the user picks
// one.
platform::TRadioGroup* group(QWidget* parent, const QString& caption, const QStringList& items, int columns,
                             QRect place) {
    auto* g = new platform::TRadioGroup(caption, parent);
    QFont f = g->font();
    f.setBold(true);
    g->setFont(f);
    g->setGeometry(place);
    g->setItems(items, columns);
    g->setItemIndex(-1);
    return g;
}

// Handlers read the value back through Position().
platform::TScrollBar* bar(QWidget* parent, QRect place, int min, int max, int position) {
    auto* s = new platform::TScrollBar(parent);
    s->setGeometry(place);
    s->setRange(min, max);
    s->setValue(position);
    return s;
}

platform::TLabel* boldLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* l = new platform::TLabel(parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->move(x, y);
    l->setText(text);
    return l;
}

} // namespace

ContourWindow::ContourWindow(QWidget* owner) : platform::TForm(QStringLiteral("ContourWindow"), owner) {
    // Code elsewhere reaches this window through the global pointer.
    contourWindow = this;
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The windows' packaged font: a font the machine may lack would be
    // replaced by whatever it has, of another width.
    QFont designFont(QStringLiteral("Liberation Sans"));
    designFont.setPixelSize(11);
    setFont(designFont);
    setDesignClientSize(1065, 607);
    setCaption(QStringLiteral("Noise Horizon contour plot"));
    centreOnScreen();

    controlsPanel = panel(8, 8, 170, 591);
    mouseActionChoice = group(controlsPanel, QStringLiteral("Mouse control"),
                        {QStringLiteral("Pan"), QStringLiteral("Zoom to window"), QStringLiteral("Zoom by dragging"),
                         QStringLiteral("Drag crosshair")},
                        1, QRect(8, 24, 154, 97));
    ColorMap = group(controlsPanel, QStringLiteral("Color"),
                     {QStringLiteral("Gray"), QStringLiteral("Rainbow"), QStringLiteral("Spectrum")}, 1,
                     QRect(16, 127, 145, 73));
    Pivot = group(controlsPanel, QStringLiteral("Pivot resolution"),
                  {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100"),
                   QStringLiteral("200"), QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("2000")},
                  2, QRect(16, 206, 145, 90));
    PlotMode = group(controlsPanel, QStringLiteral("Mode"),
                     {QStringLiteral("Dots"), QStringLiteral("Mono dots"), QStringLiteral("Color surface")}, 1,
                     QRect(16, 302, 145, 73));
    isoHighLabel = boldLabel(controlsPanel, QStringLiteral("Isohypse color high"), 17, 381);
    // High and low run from -200 to 200 and are read as tenths; spacing runs from 50 to 500 and is
    // read as fiftieths.
    isoHighSlider = bar(controlsPanel, QRect(16, 400, 145, 17), -200, 200, 0);
    isoLowLabel = boldLabel(controlsPanel, QStringLiteral("Isohypse color low"), 16, 431);
    isoLowSlider = bar(controlsPanel, QRect(16, 450, 145, 17), -200, 200, 0);
    isoSpacingLabel = boldLabel(controlsPanel, QStringLiteral("Isohypse spacing"), 17, 481);
    isoSpacingSlider = bar(controlsPanel, QRect(16, 500, 145, 17), 50, 500, 50);
    closeButton = new QPushButton(QStringLiteral("Close"), controlsPanel);
    closeButton->setGeometry(17, 536, 145, 43);
    QFont closeFont = closeButton->font();
    closeFont.setBold(true);
    closeFont.setItalic(true);
    closeButton->setFont(closeFont);

    // Until setMap is called, raw_ holds whatever a default MapGrid holds, and the estimator reads
    // that.
    contourChart = new ContourChart(this);
    contourChart->setGeometry(196, 8, 861, 605);
    contourChart->setRange(-5.2, 5.2, -5.2, 5.2);
    contourChart->IsoLow = -1;
    contourChart->IsoHigh = 1;
    contourChart->IsoDistance = 0.1;
    contourChart->PivotResolution = 290;
    contourChart->PlotMode = ContourPlotMode::ColorSurface;
    // The chart is a child of this window, so the captured this outlives every call the chart can
    // make.
    contourChart->OnEstimateZ = [this](double x, double y) { return estimateLevelAt(x, y); };

    mouseActionChoice->OnClick = [this] { onMouseActionChosen(); };
    ColorMap->OnClick = [this] { ColorMapClick(); };
    Pivot->OnClick = [this] { PivotClick(); };
    PlotMode->OnClick = [this] { PlotModeClick(); };
    isoSpacingSlider->OnChange = [this] { onIsoSpacingChanged(); };
    isoHighSlider->OnChange = [this] { onIsoHighChanged(); };
    isoLowSlider->OnChange = [this] { onIsoLowChanged(); };
    platform::onClick(closeButton, [this] { onCloseClicked(); });
}

ContourWindow::~ContourWindow() {
    // Clears the global only while it still points here, so a later window that replaced it stays
    // registered.
    if (contourWindow == this) contourWindow = nullptr;
}

void ContourWindow::setMap(const MapGrid& raw, ValueRange colourRange) {
    raw_ = raw;
    // Both receive the same grid, then update repaints the chart with it and the new colour range.
    contourChart->Readings = raw;
    contourChart->ColourRange = colourRange;
    contourChart->update();
}

double ContourWindow::estimateLevelAt(double x, double y) const { return contourZ(raw_, x, y); }

void ContourWindow::onMouseActionChosen() {
    // Cleared first so that only choice 3 shows the crosshair; that choice leaves MouseAction at
    // whatever was last set.
    contourChart->CrosshairVisible = false;
    switch (mouseActionChoice->ItemIndex()) {
    case 0: contourChart->MouseAction = ContourMouseAction::Pan; break;
    case 1: contourChart->MouseAction = ContourMouseAction::ZoomWindow; break;
    case 2: contourChart->MouseAction = ContourMouseAction::ZoomDrag; break;
    case 3: contourChart->CrosshairVisible = true; break;
    default: break;
    }
    contourChart->update();
}

void ContourWindow::ColorMapClick() {
    static const ColourMap maps[] = {ColourMap::Gray, ColourMap::Rainbow, ColourMap::Spectrum};
    const int index = ColorMap->ItemIndex();
    // An index outside 0-2, such as -1 with nothing chosen, keeps the current table but still
    // repaints.
    if (index >= 0 && index < 3) contourChart->Colours = colourTable(maps[index]);
    contourChart->update();
}

void ContourWindow::PivotClick() {
    static const int resolutions[] = {10, 20, 50, 100, 200, 500, 1000, 2000};
    const int index = Pivot->ItemIndex();
    // Unlike the other groups, an index outside 0-7 sets the lowest resolution, 10, instead of
    // keeping the current one.
    contourChart->PivotResolution = index >= 0 && index < 8 ? resolutions[index] : 10;
    contourChart->update();
}

void ContourWindow::PlotModeClick() {
    static const ContourPlotMode modes[] = {ContourPlotMode::Dots, ContourPlotMode::MonoDots,
                                            ContourPlotMode::ColorSurface};
    const int index = PlotMode->ItemIndex();
    if (index >= 0 && index < 3) contourChart->PlotMode = modes[index];
    // Spacing matters only to the dot modes, so its slider is disabled for the colour surface; it
    // follows the chart's mode, which an out-of-range index leaves as it was.
    isoSpacingSlider->setEnabled(contourChart->PlotMode != ContourPlotMode::ColorSurface);
    contourChart->update();
}

// Whole-number divisions truncating toward zero, as C++ does.
void ContourWindow::onIsoSpacingChanged() {
    // Spacing moves in whole steps: positions 50-99 give 1, 120 gives 2, 500 gives 10, so the 0.1
    // set at construction never comes back from the slider.
    contourChart->IsoDistance = isoSpacingSlider->Position() / 50;
    contourChart->update();
}

void ContourWindow::onIsoHighChanged() {
    // Positions -200 to 200 give -20 to 20; -15 gives -1 and 5 gives 0.
    contourChart->IsoHigh = isoHighSlider->Position() / 10;
    contourChart->update();
}

void ContourWindow::onIsoLowChanged() {
    contourChart->IsoLow = isoLowSlider->Position() / 10;
    contourChart->update();
}

void ContourWindow::onCloseClicked() { Close(); }

} // namespace terrazoom
