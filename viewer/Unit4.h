#pragma once
// The contour window: the raw grid of a loaded noise horizon map over azimuth
// index and elevation row, with the mouse action, colour map, pivot
// resolution, plot mode and iso-line settings. Created hidden at start-up,
// shown by the main window's "Contour", hidden by "Close".
#include "platform/gui/Form.h"
#include "viewer/core/NoiseMap.h"

class QPushButton;
class QFrame;

namespace platform {
class TLabel;
class TScrollBar;
class TRadioGroup;
} // namespace platform

namespace terrazoom {

class ContourChart;

class TForm4 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm4(QWidget* owner);
    ~TForm4() override;

    QFrame* Panel1;
    platform::TRadioGroup* RadioGroup1; // "Mouse control"
    platform::TRadioGroup* ColorMap;    // "Color"
    platform::TRadioGroup* Pivot;       // "Pivot resolution"
    platform::TRadioGroup* PlotMode;    // "Mode"
    platform::TLabel* Label1;
    platform::TLabel* Label2;
    platform::TLabel* Label3;
    platform::TScrollBar* ScrollBar2; // iso high x 10
    platform::TScrollBar* ScrollBar3; // iso low x 10
    platform::TScrollBar* ScrollBar1; // iso distance x 50
    QPushButton* Button1;             // "Close"
    ContourChart* CP1;

    // The grid that CP1EstimateZVal reads: the loaded map's raw grid.
    void setMap(const MapGrid& raw, ValueRange colourRange);

    double CP1EstimateZVal(double x, double y) const;
    void RadioGroup1Click();
    void ColorMapClick();
    void PivotClick();
    void PlotModeClick();
    void ScrollBar1Change();
    void ScrollBar2Change();
    void ScrollBar3Change();
    void Button1Click();

private:
    MapGrid raw_;
};

extern TForm4* Form4;

} // namespace terrazoom
