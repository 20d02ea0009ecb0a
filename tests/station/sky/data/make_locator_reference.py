#!/usr/bin/python3
"""Writes locator_reference.txt: Maidenhead locators of positions and positions
of locators, computed by hamlib (Debian package libhamlib-utils, through its
library's longlat2locator and locator2longlat), independently of the station.

Lines:
  enc <latitude> <longitude> <8-character locator>
  dec <locator> <latitude> <longitude>

Where the station's rules differ from hamlib's, the reference is taken so
that hamlib still decides:
- Encoding: hamlib lifts every value by 1e-6 before truncating; positions
  within 1e-5 degrees of an extended-square boundary are left out of the
  random set, since the two conventions may put them in either cell. The
  grid's cell edges on whole degrees are in (both put them in the upper cell);
  finer edges are not: the station's 16-digit subsquare step of latitude is a
  hair above 1/24 degree and puts a latitude exactly on such an edge in the
  lower cell.
- The north and east edges (90 N, 180 E): hamlib wraps them into field "A";
  the station keeps them in the last cell, which is hamlib's cell 1e-5
  degrees inside the edge.
- Decoding 4 characters: hamlib gives the square's centre; the station gives
  the centre of subsquare "IL", which is hamlib's answer for the locator
  with "IL" appended.

Run: apt-get install -y libhamlib-utils; /usr/bin/python3 make_locator_reference.py > locator_reference.txt
"""
import ctypes
import math
import random

lib = ctypes.CDLL("libhamlib.so.4")
lib.longlat2locator.argtypes = [ctypes.c_double, ctypes.c_double, ctypes.c_char_p, ctypes.c_int]
lib.locator2longlat.argtypes = [ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double), ctypes.c_char_p]

LAT_STEP = 2.5 / 60 / 10  # extended square, degrees
LON_STEP = 5 / 60 / 10


def to_locator(lat, lon):
    buf = ctypes.create_string_buffer(16)
    if lib.longlat2locator(lon, lat, buf, 4) != 0:
        raise RuntimeError("longlat2locator failed for %r %r" % (lat, lon))
    return buf.value.decode().upper()


def to_position(locator):
    lon = ctypes.c_double()
    lat = ctypes.c_double()
    if lib.locator2longlat(ctypes.byref(lon), ctypes.byref(lat), locator.encode()) != 0:
        raise RuntimeError("locator2longlat failed for " + locator)
    return lat.value, lon.value


def near_boundary(value, origin, step):
    x = (value + origin) / step
    return abs(x - round(x)) * step < 1e-5


def station_locator(lat, lon):
    # The edges stay in the last cell: hamlib's answer just inside them.
    return to_locator(min(lat, 90 - 1e-5), min(lon, 180 - 1e-5))


def main():
    rng = random.Random(20261213)
    print("# made by make_locator_reference.py with hamlib's locator functions")
    count = 0
    while count < 400:
        lat = rng.uniform(-90, 90)
        lon = rng.uniform(-180, 180)
        if near_boundary(lat, 90, LAT_STEP) or near_boundary(lon, 180, LON_STEP):
            continue
        print("enc %.17g %.17g %s" % (lat, lon, station_locator(lat, lon)))
        count += 1
    # The grid's edges: corners, the edge lines, and field and square edges.
    edges = [(-90, -180), (-90, 180), (90, -180), (90, 180), (0, 0), (90, 0), (-90, 0), (0, 180), (0, -180)]
    edges += [(lat, lon) for lat in (-80, -10, 10, 50, 80) for lon in (-160, -20, 20, 160)]
    edges += [(lat, lon) for lat in (-89, -1, 1, 45, 89) for lon in (-178, -2, 2, 6, 178)]
    edges += [(90, lon) for lon in (-179.5, -75.3, 6.88, 179.99)]
    edges += [(lat, 180) for lat in (-89.61, -33.9, 50.52, 89.99)]
    for lat, lon in edges:
        print("enc %.17g %.17g %s" % (lat, lon, station_locator(lat, lon)))

    letters = "ABCDEFGHIJKLMNOPQR"
    sub = "ABCDEFGHIJKLMNOPQRSTUVWX"
    digits = "0123456789"
    for _ in range(200):
        loc = rng.choice(letters) + rng.choice(letters) + rng.choice(digits) + rng.choice(digits)
        loc += rng.choice(sub) + rng.choice(sub)
        if rng.random() < 0.5:
            loc += rng.choice(digits) + rng.choice(digits)
        lat, lon = to_position(loc)
        print("dec %s %.17g %.17g" % (loc, lat, lon))
    for _ in range(40):
        loc = rng.choice(letters) + rng.choice(letters) + rng.choice(digits) + rng.choice(digits)
        lat, lon = to_position(loc + "IL")
        print("dec %s %.17g %.17g" % (loc, lat, lon))
    for loc in ["AA00AA00", "RR99XX99", "AA00AA", "RR99XX", "AA00", "RR99", "JJ00AA00", "AR09XA90", "RA90AX09"]:
        lat, lon = to_position(loc if len(loc) != 4 else loc + "IL")
        print("dec %s %.17g %.17g" % (loc, lat, lon))


if __name__ == "__main__":
    main()
