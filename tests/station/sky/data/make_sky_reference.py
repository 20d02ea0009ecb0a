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

    /usr/bin/python3 make_sky_reference.py gaps

prints the figures the manual's sky model section quotes for the fixed
sources in 2026 (not a test's reference): the angle between the position the
station computes with (its right ascension in hours and the declination,
taken as of date) and the apparent place of the catalogue position it shows
(the right-ascension text and the declination, as of 2000), its least and
greatest value over the year; the same for the shown position itself; and
how fast that gap grows: its change from the mean place (precession alone)
of 1 January 2026 to that of 1 January 2027. Sagittarius A is also measured
against Sagittarius A*.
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

# The right-ascension texts the station shows, in the order of SOURCES.
SOURCE_NAMES_AND_TEXTS = [
    ("Cygnus A", "19:59:28"),
    ("Taurus A", "05:34:32"),
    ("Cassiopeia A", "23:23:25"),
    ("Sagittarius A", "17:45:12"),
    ("Virgo A", "12:30:49"),
    ("3C273", "12:29:06"),
    ("FRB 20220912A", "23:09:04"),
    ("FRB 20201124A", "05:08:03"),
]

# Sagittarius A*, the radio source at the Galaxy's centre (ICRS, 2000):
# 17h45m40.0409s, -29d00m28.118s, in hours and degrees.
SGR_A_STAR = (17 + 45 / 60 + 40.0409 / 3600, -(29 + 28.118 / 3600))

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


def gap_figures():
    def hours(text):
        h, m, sec = (float(x) for x in text.split(":"))
        return h + m / 60 + sec / 3600

    def catalogue(ra_h, dec):
        body = ephem.FixedBody()
        body._ra = math.radians(ra_h * 15)
        body._dec = math.radians(dec)
        body._epoch = ephem.J2000
        return body

    def gap(body, used, date, apparent=True):
        # g_ra/g_dec: the apparent place (precession, nutation, aberration);
        # a_ra/a_dec for the epoch of date: the mean place (precession only).
        body.compute(date, epoch=date)
        place = (body.g_ra, body.g_dec) if apparent else (body.a_ra, body.a_dec)
        return deg(ephem.separation(place, (math.radians(used[0] * 15), math.radians(used[1]))))

    days = [ephem.Date("2026/01/01") + d for d in range(365)]

    def spread(body, used):
        values = [gap(body, used, d) for d in days]
        return "%.4f-%.4f" % (min(values), max(values))

    def growth(body, used):
        return "%.4f" % (gap(body, used, ephem.Date("2027/01/01"), False) -
                         gap(body, used, ephem.Date("2026/01/01"), False))

    print("# source shown_ra computed_ra_h gap_computed_2026 gap_shown_2026 growth_computed_per_year")
    for (name, text), (ra_h, dec) in zip(SOURCE_NAMES_AND_TEXTS, SOURCES):
        body = catalogue(hours(text), dec)
        print(f"{name.replace(' ', '_')} {text} {ra_h!r} {spread(body, (ra_h, dec))} "
              f"{spread(body, (hours(text), dec))} {growth(body, (ra_h, dec))}")
    sgr_a = SOURCES[3]
    star = catalogue(*SGR_A_STAR)
    print(f"Sagittarius_A_against_Sagittarius_A* - {sgr_a[0]!r} {spread(star, sgr_a)} - {growth(star, sgr_a)}")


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
    elif sys.argv[1:] == ["gaps"]:
        gap_figures()
    else:
        main()
