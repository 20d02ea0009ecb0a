#!/usr/bin/python3
"""Golden noise map files, written from the layout alone: a noise scan file
(43 lines) and a noise horizon file (N + 18 lines), 8-bit text, CR LF after
every line, numbers as a C++ stream writes them by default (%g, 6 significant
digits), integer lines as plain integers.
Writes scan_golden.nsm and horizon_golden.nsm beside this script."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def g(v):
    return "%g" % v


def write(name, lines):
    with open(os.path.join(HERE, name), "wb") as f:
        for line in lines:
            f.write(line.encode("latin-1") + b"\r\n")


# Scan: readings in raster order (lowest elevation row first, each row from the
# lowest azimuth), chosen to exercise the 6-digit rounding.
scan_readings = [-61.23456789, -60.5, -59.0, -58.75, -61.0,
                 -57.125, -52.0, -50.333333, -55.5, -60.0,
                 -56.0, -49.0, -43.21, -51.0, -59.9999999,
                 -58.0, -54.0, -47.5, -53.0, -61.5,
                 -62.0, 23.45678, -58.0, -0.0001, 1234567.0]
scan = ["0.0", "0.0", "0.0", g(0), "0"]
scan += [g(r) for r in scan_readings]
scan += ["Sun", "031224_0905", "031224_0912"]
scan += [g(5.0), g(180.0), g(45.0), g(180.0), g(45.0), g(-43.21), g(-62.0)]
scan += [str(1296), g(99 / 2), g(2400000 / 1e6)]
assert len(scan) == 43
write("scan_golden.nsm", scan)

# Horizon: azimuth 0 to 30 and elevation 0 to 20 at step 10 (A = 4, E = 3,
# N = 12), readings in serpentine order, on the fly, a Latin-1 label.
A, E = 4, 3
readings = [-40.0 - 0.123456 * k for k in range(A * E)]
horizon = [str(A * E), str(A), str(E), g(100.5), "9999999"]
horizon += [g(r) for r in readings]
horizon += ["Gr\u00fcnwald roof", "031224_0905", "031224_1010"]
horizon += [g(10), g(0), g(30), g(0), g(20), "8888888", "8888888", str(1420), g(20), g(2.4)]
assert len(horizon) == A * E + 18
write("horizon_golden.nsm", horizon)
