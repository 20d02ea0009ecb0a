#!/usr/bin/python3
# The noise scan file of the end-to-end scan (ScanEndToEndTest): start 180/45,
# step 5, no azimuth correction, and a receiver whose noise at a position is
# 20 + 0.5 (az - 170) + 0.25 (el - 35) dB, plus 10 dB at 185/50. Built from
# the file layout alone. Numbers: %g, 6 significant digits.

def noise(az, el):
    return 20 + 0.5 * (az - 170) + 0.25 * (el - 35) + (10 if (az, el) == (185, 50) else 0)

lines = ["0.0", "0.0", "0.0", "%g" % 0, "0"]
# Raster order: elevation multiplier -2 first, each row azimuth -2 first.
for e in range(-2, 3):
    for a in range(-2, 3):
        lines.append("%g" % noise(180 + 5 * a, 45 + 5 * e))
values = [noise(180 + 5 * a, 45 + 5 * e) for a in range(-2, 3) for e in range(-2, 3)]
lines += ["E2E", "121326_1900", "121326_1901"]
lines += ["%g" % v for v in (5, 180, 45, 185, 50, max(values), min(values), 1420, 60 / 2, 2048000 / 1e6)]
assert len(lines) == 43
with open("scan_e2e_golden.nsm", "wb") as f:
    f.write("".join(l + "\r\n" for l in lines).encode("ascii"))
