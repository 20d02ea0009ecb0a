#!/usr/bin/python3
"""Reference values of natural cubic splines from scipy, with the straight-line
continuation beyond the end points (value + end slope * distance).
Output: one block per case: 'case <name>', 'x ...', 'y ...', then 'at <t> <value>' lines."""
import numpy as np
from scipy.interpolate import CubicSpline

rng = np.random.default_rng(20261213)
cases = {
    "two_points": ([1.0, 3.0], [2.0, -4.0]),
    "three_points": ([0.0, 1.0, 4.0], [1.0, 3.0, 0.5]),
    "scan_row": ([1, 2, 3, 4, 5], [-61.2, -58.4, -55.0, -58.9, -60.3]),
    "flux_list": ([245, 410, 610, 1415, 2695, 2800, 4995, 8800, 15400],
                  [14, 27, 43, 61, 88, 93, 126, 240, 530]),
    "random": (np.sort(rng.uniform(-50, 50, 12)), rng.normal(0, 10, 12)),
}
for name, (x, y) in cases.items():
    x = np.asarray(x, float); y = np.asarray(y, float)
    cs = CubicSpline(x, y, bc_type="natural")
    ts = np.concatenate([np.linspace(x[0], x[-1], 23), [x[0] - 2.5, x[-1] + 3.75], x])
    print(f"case {name}")
    print("x " + " ".join(repr(v) for v in x))
    print("y " + " ".join(repr(v) for v in y))
    for t in ts:
        if t < x[0]:
            v = y[0] + cs(x[0], 1) * (t - x[0])
        elif t > x[-1]:
            v = y[-1] + cs(x[-1], 1) * (t - x[-1])
        else:
            v = cs(t)
        print(f"at {t!r} {float(v)!r}")
