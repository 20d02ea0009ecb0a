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

class ContourWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit ContourWindow(QWidget* owner);
    ~ContourWindow() override;

    QFrame* controlsPanel;
    platform::TRadioGroup* mouseActionChoice; // "Mouse control"
    platform::TRadioGroup* ColorMap;          // "Color"
    platform::TRadioGroup* Pivot;             // "Pivot resolution"
    platform::TRadioGroup* PlotMode;          // "Mode"
    platform::TLabel* isoHighLabel;
    platform::TLabel* isoLowLabel;
    platform::TLabel* isoSpacingLabel;
    platform::TScrollBar* isoHighSlider;    // iso high x 10
    platform::TScrollBar* isoLowSlider;     // iso low x 10
    platform::TScrollBar* isoSpacingSlider; // iso distance x 50
    QPushButton* closeButton;               // "Close"
    ContourChart* contourChart;

    // The grid that estimateLevelAt and the chart's pivots read: the loaded
    // map's raw grid.
    void setMap(const MapGrid& raw, ValueRange colourRange);

    double estimateLevelAt(double x, double y) const;
    void onMouseActionChosen();
    void ColorMapClick();
    void PivotClick();
    void PlotModeClick();
    void onIsoSpacingChanged();
    void onIsoHighChanged();
    void onIsoLowChanged();
    void onCloseClicked();

private:
    MapGrid raw_;
};

extern ContourWindow* contourWindow;

} // namespace terrazoom
