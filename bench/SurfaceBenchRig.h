#pragma once
// The viewer's big 3D view set up as for a loaded noise horizon map, shared
// by the surface benchmarks.
#include "viewer/SurfaceChart.h"

#include <QSize>

namespace surfacebench {

inline const QSize BigView(815, 747);

inline void setUpHorizonView(terrazoom::SurfaceChart& chart, const terrazoom::MapGrid& grid) {
    chart.resize(BigView);
    chart.setGrid(grid);
    chart.Z.range = {-36, -26};
    chart.Colours.coding = terrazoom::ColourCoding::ThreeColours;
    chart.Colours.scale = {-34, -24};
    chart.View.scaleX = 1.8;
    chart.View.scaleY = chart.View.scaleZ = 1.2;
    chart.View.angleXDeg = 30;
    chart.View.angleZDeg = 300;
    chart.View.magnification = 0.9;
}

} // namespace surfacebench
