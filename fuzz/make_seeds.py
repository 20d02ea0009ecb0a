#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets from the test suite's cases and
fixtures. Inputs that once failed are kept beside them under names starting
with "found-"; this script leaves those alone. Run from the repository root."""
import os
import shutil
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# Numbers: the conversions' test texts.
for i, t in enumerate(["12", "-5", " 12", "$1F", "0x1f", "2147483647", "-2147483648", "3.7", "abc", "1e3",
                       "2.5e+06", "-33.9", "0.0001", "1E-7", " 1.5e-300", "+7", "-$7FFFFFFF", "1e309"]):
    put("numbers", "seed-%02d" % i, t)

# Settings file: the hand-made file of the settings tests, with locations.
VALUES = (["Effelsberg", "50.5248", "6.88344", "50", "31", "29.2", "N", "6", "53", "0.4", "E", "JO30KM65",
           "61", "1000000", "1420000000", "1420", "101", "1", "2", "2", "/tmp/sarvenholt-data"] +
          [str(v) for v in [11, 12, 25, 26, 150, 3, 4, 30, 31, 32, 33, 34, 35, 36, 37, 2,
                            39, 40, 41, 42, 43, 44, 45, 46, 47, 48]] +
          ["Sun", "1", "180.5", "45", "Moon", "0", "90", "30.25", "NA", "0", "0", "0",
           "1", "35", "2", "8", "10", "1", "350", "35", "5", "1", "80", "8", "300", "1", "2", "2", "0.5",
           "8888888", "3", "0.5", "4", "1000", "9", "10",
           "400", "1", "-2", "2", "1", "1", "2", "1", "1", "0", "2",
           "3.5", "55", "1420", "0.2", "0.35", "40", "1.5", "3", "5", "12", "2.5e+06"])
assert len(VALUES) == 105
LOCATIONS = ["Dwingeloo", "52.8121", "6.3964", "JO32KT", "", "Onsala", "57.3936", "11.9176", "JO67EJ", ""]


def settings(values, locations=LOCATIONS, eol="\r\n"):
    return eol.join(["SARVENHOLT 13"] + values + ["SARVENHOLT LOCATIONS"] + locations) + eol


def with_line(number, text):
    v = list(VALUES)
    v[number - 2] = text
    return v


put("settings_file", "seed-hand-made", settings(VALUES))
put("settings_file", "seed-lf-only", settings(VALUES, eol="\n"))
put("settings_file", "seed-no-locations", "\r\n".join(["SARVENHOLT 13"] + VALUES) + "\r\n")
put("settings_file", "seed-short", "SARVENHOLT 13\r\nHome\r\n")
put("settings_file", "found-min-int-hex", settings(with_line(14, "-$80000000")))
put("settings_file", "found-huge-horizon", settings(with_line(67, "1e300")))
put("settings_file", "found-huge-lo", settings(with_line(85, "2147483647")))
for line in (8, 12, 13, 49, 53, 57):
    put("settings_file", "found-marker-line-%d" % line, settings(with_line(line, "SARVENHOLT LOCATIONS")))

# Chart data files: the test fixtures.
data = os.path.join(os.path.dirname(ROOT), "..", "tests", "platform", "data")
for name in ("plot_measurement.noise", "long_texts.noise"):
    os.makedirs(os.path.join(ROOT, "chart_data_file"), exist_ok=True)
    shutil.copyfile(os.path.join(data, name), os.path.join(ROOT, "chart_data_file", "seed-" + name))

# Caption files: the first 8 bytes are also the receiver for the caption line.
put("caption_file", "seed-caption", "SARVEN HOLT    Freq=1420Mhz,  gain=20dB, MSPS=2.4\r\n")
put("caption_file", "seed-long", "  " + "x" * 70 + "\ttail\r\nsecond line\r\n")
put("caption_file", "found-huge-lo", struct.pack("<iI", 1300000000, 2400000) + b"2147483647")

# Version files: the update check's cases.
for i, t in enumerate([b"VERSION=13.0.1", b"  VERSION= 13.0.1  \r\n", b"\tVERSION=13.0.1\x01\r\n",
                       b"VERSION=13.0.2\nVERSION=13.0.3\n", b"# Sarvenholt\r\nDATE=2026\r\nVERSION=14.0.0\r\n",
                       b"X=1\rVERSION=13.1.0\r", b"\xEF\xBB\xBFVERSION=13.0.1\r\n",
                       b"\xFF\xFEV\0E\0R\0S\0I\0O\0N\0=\0" b"9\0", b"<html>Not here</html>", b"VERSION=13.x.0\n"]):
    put("version_file", "seed-%02d" % i, t)

# Rotator answers: the protocol's cases.
for i, t in enumerate([b"AZ:123.40\r", b"  EL:-2  ", b"A#!45.5\n", b"AZ:", b"AZ:abc\r", b"EL:12,5\r",
                       b"AZ:1e100\r", b"EL:\xb045\r"]):
    put("rotator_answer", "seed-%02d" % i, t)

# Noise map files: the golden scan and horizon files, with LF only, and cut short.
for name in ("scan_golden.nsm", "horizon_golden.nsm"):
    with open(os.path.join(data, name), "rb") as f:
        nsm = f.read()
    put("noise_map_file", "seed-" + name, nsm)
    put("noise_map_file", "seed-lf-" + name, nsm.replace(b"\r\n", b"\n"))
    put("noise_map_file", "seed-short-" + name, nsm[:len(nsm) // 2])
put("noise_map_file", "seed-comma", b"2\r\n1\r\n1\r\n0\r\n9999999\r\n-3,5\r\n1,25\r\nlabel\r\n010226_1200\r\n"
    b"010226_1201\r\n" + b"1,5\r\n" * 10)

# Solar flux lists: the test suite's list, and cut before its last row.
sky = os.path.join(os.path.dirname(ROOT), "..", "tests", "station", "sky", "data")
with open(os.path.join(sky, "rad.txt"), "rb") as f:
    rad = f.read()
put("solar_flux", "seed-rad.txt", rad)
put("solar_flux", "seed-lf-rad.txt", rad.replace(b"\r\n", b"\n"))
put("solar_flux", "seed-35-lines", b"".join(rad.splitlines(True)[:35]))

# Viewer init files: line 9 with CR LF, with LF, missing.
put("init_file", "seed-crlf", "".join("line %d\r\n" % i for i in range(1, 9)) + "/data/maps\r\nline 10\r\n")
put("init_file", "seed-lf", "".join("line %d\n" % i for i in range(1, 9)) + "maps\n")
put("init_file", "seed-eight", "line\r\n" * 8)

# Maidenhead locators: the locator tests' texts.
for i, t in enumerate(["FN20", "fn20", "FN20IL", "FN20MA", "FN20MA00", "fn20ma00", "AA00AA", "RR99XX99", "JO30KM65",
                       "FN2", "FN20YA", "FN20MA0X", " FN20", "SS00"]):
    put("locator", "seed-%02d" % i, t)

# Location records: the location tests' records, back to back and cut short.
RECORDS = ("Hilltop              40.0021    -74.9958\r\n40\r\n0\r\n8\r\nN\r\n74\r\n59\r\n45\r\nW\r\nFN20MA00\r\n"
           "Pole                -90.0000   -180.0000\r\n90\r\n0\r\n0\r\nS\r\n180\r\n0\r\n0\r\nW\r\nAA00AA00\r\n"
           "Sixteen-letters!     12.3456      7.8912\r\n12\r\n20\r\n44\r\nN\r\n7\r\n53\r\n28\r\nE\r\njo30\r\n")
put("location_records", "seed-three", RECORDS)
put("location_records", "seed-lf", RECORDS.replace("\r\n", "\n"))
put("location_records", "seed-cut", "Hilltop              40.0021    -74.9958\r\n40\r\n0\r\n")
