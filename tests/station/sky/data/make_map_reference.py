#!/usr/bin/python3
"""Azimuth and elevation of sky-map points, computed with PyEphem, for the
sky explorer's map tests. Coordinates are taken as of the date (no
precession) and without refraction, as the station's map reads them.

Run: /usr/bin/python3 make_map_reference.py > map_reference.txt
"""
import math
import ephem

SITE = ("Effelsberg", "50.5248", "6.8834")
WHEN = "2026/03/20 22:00:00"

# name, right ascension "hh:mm:ss", declination degrees
POINTS = [
    ("centre_large", "00:00:39", 0.17),
    ("cygnus_a", "19:59:28", 40.73),
    ("north_pole", "12:00:00", 90.0),
    ("south_pole", "12:00:00", -90.0),
]

obs = ephem.Observer()
obs.lat, obs.lon = SITE[1], SITE[2]
obs.elevation = 0
obs.pressure = 0
obs.date = WHEN
obs.epoch = obs.date
print("# site %s lat %s lon %s utc %s" % (SITE[0], SITE[1], SITE[2], WHEN))
print("# name ra dec az_deg el_deg")
for name, ra, dec in POINTS:
    body = ephem.FixedBody()
    body._ra = ephem.hours(ra)
    body._dec = ephem.degrees(str(dec))
    body._epoch = obs.date
    body.compute(obs)
    print("%s %s %.2f %.4f %.4f" % (name, ra, dec, math.degrees(body.az), math.degrees(body.alt)))
