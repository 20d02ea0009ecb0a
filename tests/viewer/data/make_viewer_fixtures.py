#!/usr/bin/python3
"""Expected results of the viewer, computed from the noise map layouts alone:
- scan_golden.csv, horizon_golden.csv: the CSV export of the golden noise map
  files in ../../platform/data (readings in single precision, written with %g
  and 6 significant digits, CR LF after every line);
- resample_fixtures.txt: 5 x 5 grids resampled to 41 x 41 by scipy's natural
  cubic spline, first along each row (azimuth), then along each column of the
  result (elevation), at the abscissae 1.0, 1.1, ... accumulated by adding 0.1.
  One block per case: 'case <name>', five 'grid' lines (elevation index 1 to
  5, azimuth index 1 to 5 each), then 41 'row' lines (elevation j = 1 to 41,
  azimuth k = 1 to 41 each)."""
import os

import numpy as np
from scipy.interpolate import CubicSpline

HERE = os.path.dirname(os.path.abspath(__file__))
MAPS = os.path.join(HERE, "..", "..", "platform", "data")


def lines_of(name):
    with open(os.path.join(MAPS, name), "rb") as f:
        return f.read().decode("latin-1").split("\r\n")[:-1]


def single(text):
    return float(np.float32(float(text.replace(",", "."))))


def g(v):
    return "%g" % v


def write_csv(name, rows):
    with open(os.path.join(HERE, name), "wb") as f:
        for row in rows:
            f.write(row.encode("ascii") + b"\r\n")


# Scan: readings k = 1..25 in raster order; grid[e][a] with e, a from 0.
scan = lines_of("scan_golden.nsm")
readings = [single(t) for t in scan[5:30]]
scan_grid = [[readings[5 * e + a] for a in range(5)] for e in range(5)]
write_csv("scan_golden.csv", [",".join(g(scan_grid[e][a]) for a in reversed(range(5))) for e in range(5)])

# Horizon: serpentine order undone; one line per azimuth index, elevation
# rows from the highest down, each value followed by ",".
hz = lines_of("horizon_golden.nsm")
n, A, E = int(hz[0]), int(hz[1]), int(hz[2])
values = [single(t) for t in hz[5:5 + n]]
grid = [[0.0] * A for _ in range(E)]  # grid[row][azimuth index]
for k, v in enumerate(values[:A * E]):
    r, p = divmod(k, A)
    grid[r][p if r % 2 == 0 else A - 1 - p] = v
write_csv("horizon_golden.csv", ["".join(g(grid[r][p]) + "," for r in reversed(range(E))) for p in range(A)])

# Resampling.
t = []
x = 1.0
for _ in range(41):
    t.append(x)
    x += 0.1
t = np.array(t)
knots = np.arange(1.0, 6.0)


def resample(grid5):
    g5 = np.asarray(grid5, float)  # g5[e][a]
    first = np.array([CubicSpline(knots, g5[e], bc_type="natural")(t) for e in range(5)])  # first[e][k]
    return np.array([CubicSpline(knots, first[:, k], bc_type="natural")(t) for k in range(41)])  # out[k][j]


rng = np.random.default_rng(20261213)
cases = {
    "scan_golden": scan_grid,
    "peak": [[-60, -60, -60, -60, -60], [-60, -55, -50, -55, -60], [-60, -50, -40, -50, -60],
             [-60, -55, -50, -55, -60], [-60, -60, -60, -60, -60]],
    "random": [[float(np.float32(v)) for v in rng.normal(-50, 8, 5)] for _ in range(5)],
}
with open(os.path.join(HERE, "resample_fixtures.txt"), "w") as f:
    for name, grid5 in cases.items():
        out = resample(grid5)
        f.write(f"case {name}\n")
        for e in range(5):
            f.write("grid " + " ".join(repr(float(v)) for v in grid5[e]) + "\n")
        for j in range(41):
            f.write("row " + " ".join(repr(float(out[k][j])) for k in range(41)) + "\n")
