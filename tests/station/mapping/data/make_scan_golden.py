#!/usr/bin/python3
# Builds scan_file_golden.nsm, the noise scan file the station must write for
# the scan described below, from the file layout alone (not from the station's
# code). Numbers: C++ stream default, i.e. %g with 6 significant digits.

# Readings of the spiral points 1..25.
readings = {k: 20 + k * 0.7654321 for k in range(1, 26)}
readings[1] = 23.45678  # written 23.4568

# Raster order: rows from the lowest elevation up, each row from the lowest
# azimuth; the points of each row as the layout table lists them.
raster_rows = [
    [25, 24, 23, 22, 21],
    [10, 9, 8, 7, 20],
    [11, 2, 1, 6, 19],
    [12, 3, 4, 5, 18],
    [13, 14, 15, 16, 17],
]

def num(x):
    return "%g" % x

lines = ["0.0", "0.0", "0.0", num(116.5), "0"]
for row in raster_rows:
    lines += [num(readings[p]) for p in row]
lines += ["Sun", "031224_0905", "031224_0931"]
lines += [num(5), num(180), num(45), num(185), num(50),
          num(max(readings.values())), num(min(readings.values())),
          num(1296500000 // 1000000), num(99 / 2), num(2400000 / 1000000)]
assert len(lines) == 43
with open("scan_file_golden.nsm", "wb") as f:
    f.write("".join(l + "\r\n" for l in lines).encode("ascii"))
