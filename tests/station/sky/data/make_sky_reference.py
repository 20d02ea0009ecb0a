#!/usr/bin/python3
"""Reference positions of the Sun and the Moon for the sky model's tests.

Computed with PyEphem (Debian package python3-ephem), which uses the VSOP87
and ELP2000 theories with nutation, aberration and delta T; refraction is
switched off (pressure 0), as the station's model has none. Run from this
folder:

    /usr/bin/python3 make_sky_reference.py > sky_reference.txt

Columns: UTC date and time (whole seconds), station latitude and longitude
(degrees, north and east positive), then Sun azimuth and elevation, Moon
azimuth and elevation (topocentric, degrees, azimuth from north through east),
Moon geocentric distance (km), local apparent sidereal time (hours), Moon
geocentric right ascension and declination of date (degrees), Sun geocentric
right ascension and declination of date (degrees).

    /usr/bin/python3 make_sky_reference.py sources > source_reference.txt

writes the azimuth and elevation of the catalogue's fixed sources, their
right ascension and declination taken as of date: UTC, latitude, longitude,
right ascension (hours), declination (degrees), azimuth, elevation.
"""
import math

import ephem

AU_KM = 149597870.7

PLACES = [
    (50.524778, 6.883444),     # Effelsberg
    (-33.8688, 151.2093),      # Sydney
    (-17.7134, 179.9500),      # near +180, south
    (51.8800, -179.9800),      # near -180, north
    (-0.1807, -78.4678),       # Quito, by the equator
    (69.6492, 18.9553),        # Tromso, north of the Arctic circle
    (-77.8463, 166.6683),      # McMurdo
    (40.7128, -74.0060),       # New York
]

MOMENTS = [
    "1987/03/15 06:30:00",     # before 2000
    "1999/12/31 23:59:59",
    "2000/01/01 00:00:00",
    "2023/02/28 18:45:10",     # no leap day that year
    "2023/03/01 03:05:00",
    "2024/02/28 12:00:00",     # both sides of a leap day
    "2024/02/29 00:00:01",
    "2024/02/29 21:17:42",
    "2024/03/01 09:00:00",
    "2026/06/21 11:11:11",
    "2026/12/13 17:46:30",
    "2038/09/07 02:20:00",
]


def deg(angle):
    return math.degrees(float(angle))


SOURCES = [
    (19.991, 40.73),                         # Cygnus A
    (5.575, 22.016),                         # Taurus A
    (23.39, 58.83),                          # Cassiopeia A
    (17.768, -28.85),                        # Sagittarius A
    (12.5137, 12.3831),                      # Virgo A
    (12.485, 2.0524),                        # 3C273
    (23.151346666666665, 48.7066),           # FRB 20220912A
    (5.134305553333333, 26.0605556),         # FRB 20201124A
]

SOURCE_SCENES = [
    ("2026/12/13 17:46:30", 50.524778, 6.883444),
    ("2024/02/29 03:15:00", -33.8688, 151.2093),
    ("1998/06/30 22:00:00", 51.8800, -179.9800),
]


def sources():
    print("# utc lat lon ra_h dec_deg az el")
    for moment, lat, lon in SOURCE_SCENES:
        obs = ephem.Observer()
        obs.lat = math.radians(lat)
        obs.lon = math.radians(lon)
        obs.elevation = 0
        obs.pressure = 0
        obs.date = ephem.Date(moment)
        for ra_h, dec in SOURCES:
            body = ephem.FixedBody()
            body._ra = math.radians(ra_h * 15)
            body._dec = math.radians(dec)
            body._epoch = obs.date
            body.compute(obs)
            stamp = moment.replace("/", "-").replace(" ", "T")
            print(f"{stamp} {lat:.6f} {lon:.6f} {ra_h!r} {dec!r} {deg(body.az):.5f} {deg(body.alt):.5f}")


def main():
    print("# utc lat lon sun_az sun_el moon_az moon_el moon_km lst_h moon_ra moon_dec sun_ra sun_dec")
    for i, moment in enumerate(MOMENTS):
        # Each moment at a few places, so that every place meets several dates.
        for j, (lat, lon) in enumerate(PLACES):
            if (i + j) % 3 != 0 and j not in (0, 2, 3):
                continue
            obs = ephem.Observer()
            obs.lat = math.radians(lat)
            obs.lon = math.radians(lon)
            obs.elevation = 0
            obs.pressure = 0
            obs.date = ephem.Date(moment)
            obs.epoch = obs.date
            sun = ephem.Sun(obs)
            moon = ephem.Moon(obs)
            # Computed for a date alone, a body is geocentric.
            moon_geo = ephem.Moon()
            moon_geo.compute(obs.date, epoch=obs.date)
            lst_h = deg(obs.sidereal_time()) / 15.0
            stamp = moment.replace("/", "-").replace(" ", "T")
            print(f"{stamp} {lat:.6f} {lon:.6f} "
                  f"{deg(sun.az):.5f} {deg(sun.alt):.5f} {deg(moon.az):.5f} {deg(moon.alt):.5f} "
                  f"{moon_geo.earth_distance * AU_KM:.1f} {lst_h:.6f} "
                  f"{deg(moon.g_ra):.5f} {deg(moon.g_dec):.5f} {deg(sun.g_ra):.5f} {deg(sun.g_dec):.5f}")


if __name__ == "__main__":
    import sys

    if sys.argv[1:] == ["sources"]:
        sources()
    else:
        main()
