/*
 * Builds the contour window: a side panel of choice groups, sliders and a Close button, beside a
 * ContourChart. The chart asks CP1EstimateZVal for each height, and that reads the grid copied in
 * by setMap. Each control's handler writes one chart setting and then asks for a repaint. The
 * chart's starting values are set in the constructor and stand until a control is used.
 */
#include "Unit4.h"

#include "ContourChart.h"
#include "ViewControls.h"

#include "platform/gui/Controls.h"
#include "platform/gui/RadioGroup.h"

#include <QFrame>
#include <QPushButton>

namespace terrazoom {

TForm4* Form4 = nullptr;

namespace {

// Builds a bold-captioned choice group laid out in the given number of columns. It starts with no
// item chosen (index -1), so no handler has run for it.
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

// The range is set before the value, so the start position is measured against the intended
// bounds.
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

// Form4 points to this window until its own destructor clears it.
TForm4::TForm4(QWidget* owner) : platform::TForm(QStringLiteral("TForm4"), owner) {
    Form4 = this;
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QFont designFont(QStringLiteral("Tahoma"));
    designFont.setPixelSize(11);
    setFont(designFont);
    setDesignClientSize(1065, 607);
    setCaption(QStringLiteral("Noise Horizon contour plot"));
    centreOnScreen();

    Panel1 = panel(8, 8, 170, 591);
    RadioGroup1 = group(Panel1, QStringLiteral("Mouse control"),
                        {QStringLiteral("Pan"), QStringLiteral("Zoom to window"), QStringLiteral("Zoom by dragging"),
                         QStringLiteral("Drag crosshair")},
                        1, QRect(8, 24, 145, 97));
    ColorMap = group(Panel1, QStringLiteral("Color"),
                     {QStringLiteral("Gray"), QStringLiteral("Rainbow"), QStringLiteral("Spectrum")}, 1,
                     QRect(16, 127, 145, 73));
    Pivot = group(Panel1, QStringLiteral("Pivot resolution"),
                  {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100"),
                   QStringLiteral("200"), QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("2000")},
                  2, QRect(16, 206, 145, 90));
    PlotMode = group(Panel1, QStringLiteral("Mode"),
                     {QStringLiteral("Dots"), QStringLiteral("Mono dots"), QStringLiteral("Color surface")}, 1,
                     QRect(16, 302, 145, 73));
    Label1 = boldLabel(Panel1, QStringLiteral("Isohypse color high"), 17, 381);
    ScrollBar2 = bar(Panel1, QRect(16, 400, 145, 17), -200, 200, 0);
    Label2 = boldLabel(Panel1, QStringLiteral("Isohypse color low"), 16, 431);
    ScrollBar3 = bar(Panel1, QRect(16, 450, 145, 17), -200, 200, 0);
    Label3 = boldLabel(Panel1, QStringLiteral("Isohypse spacing"), 17, 481);
    ScrollBar1 = bar(Panel1, QRect(16, 500, 145, 17), 50, 500, 50);
    Button1 = new QPushButton(QStringLiteral("Close"), Panel1);
    Button1->setGeometry(17, 536, 145, 43);
    QFont closeFont = Button1->font();
    closeFont.setBold(true);
    closeFont.setItalic(true);
    Button1->setFont(closeFont);

    CP1 = new ContourChart(this);
    CP1->setGeometry(196, 8, 861, 605);
    // The chart starts at iso -1 to 1, spacing 0.1 and pivot 290. The controls start elsewhere:
    // the sliders at 0, 0 and 50 (which their handlers would turn into 0, 0 and 1), and every
    // group with no choice. Moving a control therefore replaces these values with coarser ones.
    CP1->setRange(-5.2, 5.2, -5.2, 5.2);
    CP1->IsoLow = -1;
    CP1->IsoHigh = 1;
    CP1->IsoDistance = 0.1;
    CP1->PivotResolution = 290;
    CP1->PlotMode = ContourPlotMode::ColorSurface;
    // Each height the chart needs is read from raw_, which stays empty until setMap is called.
    CP1->OnEstimateZ = [this](double x, double y) { return CP1EstimateZVal(x, y); };

    RadioGroup1->OnClick = [this] { RadioGroup1Click(); };
    ColorMap->OnClick = [this] { ColorMapClick(); };
    Pivot->OnClick = [this] { PivotClick(); };
    PlotMode->OnClick = [this] { PlotModeClick(); };
    ScrollBar1->OnChange = [this] { ScrollBar1Change(); };
    ScrollBar2->OnChange = [this] { ScrollBar2Change(); };
    ScrollBar3->OnChange = [this] { ScrollBar3Change(); };
    platform::onClick(Button1, [this] { Button1Click(); });
}

TForm4::~TForm4() {
    if (Form4 == this) Form4 = nullptr;
}

// The grid is copied, so later estimates read this copy even if the caller's grid changes. The
// colour range is set and the chart repaints.
void TForm4::setMap(const MapGrid& raw, ValueRange colourRange) {
    raw_ = raw;
    CP1->ColourRange = colourRange;
    CP1->update();
}

double TForm4::CP1EstimateZVal(double x, double y) const { return contourZ(raw_, x, y); }

void TForm4::RadioGroup1Click() {
    // Every choice first hides the crosshair. Index 3 shows it again and leaves the mouse action
    // as it was. Any other index, such as -1, changes nothing else.
    CP1->CrosshairVisible = false;
    switch (RadioGroup1->ItemIndex()) {
    case 0: CP1->MouseAction = ContourMouseAction::Pan; break;
    case 1: CP1->MouseAction = ContourMouseAction::ZoomWindow; break;
    case 2: CP1->MouseAction = ContourMouseAction::ZoomDrag; break;
    case 3: CP1->CrosshairVisible = true; break;
    default: break;
    }
    CP1->update();
}

void TForm4::ColorMapClick() {
    static const ColourMap maps[] = {ColourMap::Gray, ColourMap::Rainbow, ColourMap::Spectrum};
    const int index = ColorMap->ItemIndex();
    // An index outside 0..2 keeps the current colours but still repaints.
    if (index >= 0 && index < 3) CP1->Colours = colourTable(maps[index]);
    CP1->update();
}

void TForm4::PivotClick() {
    static const int resolutions[] = {10, 20, 50, 100, 200, 500, 1000, 2000};
    const int index = Pivot->ItemIndex();
    // Unlike the other groups, an index outside 0..7 does not keep the old value: it falls back to
    // 10. For example, no choice (-1) gives a pivot of 10.
    CP1->PivotResolution = index >= 0 && index < 8 ? resolutions[index] : 10;
    CP1->update();
}

void TForm4::PlotModeClick() {
    static const ContourPlotMode modes[] = {ContourPlotMode::Dots, ContourPlotMode::MonoDots,
                                            ContourPlotMode::ColorSurface};
    const int index = PlotMode->ItemIndex();
    if (index >= 0 && index < 3) CP1->PlotMode = modes[index];
    // The spacing bar is enabled only when the mode is not a colour surface. The check reads the
    // chart's current mode, so it also runs when the index was out of range.
    ScrollBar1->setEnabled(CP1->PlotMode != ContourPlotMode::ColorSurface);
    CP1->update();
}

// Whole-number divisions truncating toward zero, as C++ does.
void TForm4::ScrollBar1Change() {
    // Positions run 50..500. Positions 50 to 99 give 1, 100 to 149 give 2, and 500 gives 10, so
    // the spacing is a whole number from 1 to 10.
    CP1->IsoDistance = ScrollBar1->Position() / 50;
    CP1->update();
}

void TForm4::ScrollBar2Change() {
    // The range -200..200 maps to -20..20. For example, 15 gives 1, -15 gives -1, and anything
    // from -9 to 9 gives 0.
    CP1->IsoHigh = ScrollBar2->Position() / 10;
    CP1->update();
}

void TForm4::ScrollBar3Change() {
    CP1->IsoLow = ScrollBar3->Position() / 10;
    CP1->update();
}

void TForm4::Button1Click() { Close(); }

} // namespace terrazoom
