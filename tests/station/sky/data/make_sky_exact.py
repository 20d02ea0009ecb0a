#!/usr/bin/python3
"""Exact values of the station's own sky model, for the sky model's tests.

An independent transcription of the station's steps, in double precision, of
the sidereal time, the Sun tracker, the Moon theory with its topocentric
correction and horizontal conversion, and the fixed-source trackers (with
their own constants for pi). Unlike make_sky_reference.py (PyEphem, the real
sky), these are the values the model itself must give, so the tests compare
them to about 1e-9 and see a single wrong term. Run from this folder:

    /usr/bin/python3 make_sky_exact.py > sky_exact.txt

Columns: UTC date and time (whole seconds), station latitude and longitude as
given (degrees, north and east positive; an exact 0 is taken as 1e-7), then
local sidereal time (hours); Sun right ascension (-180 to 180), declination,
hour angle (not reduced), the Sun tracker's own sidereal time (hours),
azimuth, elevation; Moon geocentric right ascension and declination,
topocentric right ascension and declination, hour angle, geocentric distance
(km), azimuth, elevation; Cygnus A azimuth and elevation; Sagittarius A
azimuth and elevation. Angles in degrees, every value printed in full (repr).
"""
import math

PLACES = [
    (50.524778, 6.883444),     # Effelsberg
    (-33.8688, 151.2093),      # Sydney
    (51.8800, -179.9800),      # near -180: the sidereal time wraps
    (51.4769, 0.0),            # Greenwich: the longitude is nudged
    (0.0, -78.4678),           # on the equator: the latitude is nudged
]

MOMENTS = [
    (1987, 3, 15, 6, 30, 0),   # before 2000: negative day number
    (2000, 1, 1, 0, 0, 0),     # day number 1
    (2024, 2, 29, 21, 17, 42), # January and February count the year apart
    (2026, 6, 21, 11, 11, 11),
    (2026, 12, 13, 17, 46, 30),
    (2038, 9, 7, 2, 20, 0),
]

# Right ascension (hours) and declination (degrees) of the two sources.
CYGNUS_A = (19.991, 40.73)
SAGITTARIUS_A = (17.768, -28.85)

RAD = 57.2957795130823
TWO_PI = 6.283185307179586


def idiv(a, b):
    """Integer division truncating towards zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


class Record:
    """The working record: the station and the UTC fields of one moment."""

    def __init__(self, moment, lat, lon):
        year, month, day, hour, minute, second = moment
        self.lat = 1e-7 if lat == 0 else lat
        self.lon = 1e-7 if lon == 0 else lon
        self.year = year
        self.month = month
        self.day = day
        self.ut = (second / 60 + minute) / 60 + hour

    def day_number(self):
        y, m = self.year, self.month
        d0 = 367 * y - idiv(7 * (y + idiv(m + 9, 12)), 4) + idiv(275 * m, 9) + self.day - 730530
        return d0 + self.ut / 24


def sidereal_from_ls(ls, ut, lon):
    gmst0 = (ls + 180) / 15
    return math.fmod(gmst0 + ut + lon / 15 + 48, 24)


def sidereal_time(rec):
    d = rec.day_number()
    ms = math.fmod(0.9856002585 * d + 356.047 + 3600000, 360)
    ws = 4.70935E-5 * d + 282.9404
    ls = math.fmod(ms + ws + 720, 360)
    return sidereal_from_ls(ls, rec.ut, rec.lon)


def rotate(a, b, c, d, e, f, full_turn, add_at_zero):
    """Longitude e, latitude f to the frame with pole (c, d), origin (a, b)."""
    sb, cb = math.sin(b), math.cos(b)
    sd, cd = math.sin(d), math.cos(d)
    sf, cf = math.sin(f), math.cos(f)
    s = math.cos(c - e) * (cd * cf) + sd * sf
    cc = math.sqrt(1 - s * s)
    lat = math.atan(s / cc)
    p = math.sin(c - e) * cf / cc
    k = (sf - s * sd) / (cc * cd)
    m = sb / cd
    n = math.sin(c - a) * cb
    y = p * m - k * n
    x = k * m + p * n
    if x <= 0:
        t = (1 - x) / y
    else:
        t = y / (1 + x)
    lon = 2 * math.atan(t)
    if lon < 0 or (add_at_zero and lon == 0):
        lon = lon + full_turn
    return lon, lat


def sun(rec):
    r = 57.2957795
    d = rec.day_number()
    ecl = 23.4393 - 3.563E-7 * d
    w = 282.9404 + 4.70935E-5 * d
    e = 0.016709 - 1.151E-9 * d
    m = math.fmod(0.9856002585 * d + 356.047 + 360000, 360)
    big_l = math.fmod(w + m + 720, 360)
    e0 = m + e * r * math.sin(m / r) * (1 + e * math.cos(m / r))
    ea = e0 - (e0 - e * r * math.sin(e0 / r) - m) / (1 - e * math.cos(e0 / r))
    xv = math.cos(ea / r) - e
    yv = math.sqrt(1 - e * e) * math.sin(ea / r)
    v = math.atan2(yv, xv) * r
    dist = math.sqrt(xv * xv + yv * yv)
    lonsun = math.fmod(v + w + 720, 360)
    xs = dist * math.cos(lonsun / r)
    ys = dist * math.sin(lonsun / r)
    xe = xs
    ye = ys * math.cos(ecl / r)
    ze = ys * math.sin(ecl / r)
    ra = math.atan2(ye, xe) * r
    dec = math.atan2(ze, math.sqrt(xe * xe + ye * ye)) * r
    lst = sidereal_from_ls(big_l, rec.ut, rec.lon)
    ha = 15 * lst - ra
    x = math.cos(ha / r) * math.cos(dec / r)
    y = math.sin(ha / r) * math.cos(dec / r)
    z = math.sin(dec / r)
    phi = rec.lat / r
    xhor = x * math.sin(phi) - z * math.cos(phi)
    yhor = y
    zhor = x * math.cos(phi) + z * math.sin(phi)
    az = math.fmod(math.atan2(yhor, xhor) * r + 180 + 360, 360)
    el = math.asin(zhor) * r
    return ra, dec, ha, lst, az, el


def moon(rec):
    def sn(x):
        return math.sin(x / RAD)

    def cs(x):
        return math.cos(x / RAD)

    d = rec.day_number()
    n = 125.1228 - 0.0529538083 * d
    i = 5.1454
    w = math.fmod(0.1643573223 * d + 318.0634 + 360000, 360)
    a = 60.2666
    e = 0.0549
    m = math.fmod(13.0649929509 * d + 115.3654 + 360000, 360)
    ecl = 23.4393 - 3.563E-7 * d

    ea = m + e * RAD * sn(m) * (1 + e * cs(m))
    for _ in range(2):
        ea = ea - (ea - e * RAD * sn(ea) - m) / (1 - e * cs(ea))

    xv = a * (cs(ea) - e)
    yv = a * math.sqrt(1 - e * e) * sn(ea)
    v = math.fmod(math.atan2(yv, xv) * RAD + 720, 360)
    r = math.sqrt(xv * xv + yv * yv)

    u = v + w
    xh = r * (cs(n) * cs(u) - sn(n) * sn(u) * cs(i))
    yh = r * (sn(n) * cs(u) + cs(n) * sn(u) * cs(i))
    zh = r * sn(u) * sn(i)
    lon = math.fmod(math.atan2(yh, xh) * RAD + 720, 360)
    lat = math.atan2(zh, math.sqrt(xh * xh + yh * yh)) * RAD

    ms = math.fmod(0.9856002585 * d + 356.047 + 3600000, 360)
    ws = 4.70935E-5 * d + 282.9404
    ls = math.fmod(ms + ws + 720, 360)
    lm = math.fmod(m + w + n + 720, 360)
    dd = math.fmod(lm - ls + 360, 360)
    f = math.fmod(lm - n + 360, 360)

    lon_terms = [
        -1.274 * sn(m - 2 * dd),
        +0.658 * sn(2 * dd),
        -0.186 * sn(ms),
        -0.059 * sn(2 * m - 2 * dd),
        -0.057 * sn(m - 2 * dd + ms),
        +0.053 * sn(m + 2 * dd),
        +0.046 * sn(2 * dd - ms),
        +0.041 * sn(m - ms),
        -0.035 * sn(dd),
        -0.031 * sn(m + ms),
        -0.015 * sn(2 * f - 2 * dd),
        +0.011 * sn(m - 4 * dd),
    ]
    lat_terms = [
        -0.173 * sn(f - 2 * dd),
        -0.055 * sn(m - f - 2 * dd),
        -0.046 * sn(m + f - 2 * dd),
        +0.033 * sn(f + 2 * dd),
        +0.017 * sn(2 * m + f),
    ]
    for t in lon_terms:
        lon = lon + t
    for t in lat_terms:
        lat = lat + t

    dist_terms = [
        60.36298,
        -3.27746 * cs(m),
        -0.57994 * cs(m - 2 * dd),
        -0.46357 * cs(2 * dd),
        -0.08904 * cs(2 * m),
        +0.03865 * cs(2 * m - 2 * dd),
        -0.03237 * cs(2 * dd - ms),
        -0.02688 * cs(m + 2 * dd),
        -0.02358 * cs(m - 2 * dd + ms),
        -0.0203 * cs(m - ms),
        +0.01719 * cs(dd),
        +0.01671 * cs(m + ms),
    ]
    r = 0.0
    for t in dist_terms:
        r = r + t
    distance_km = r * 6378.14

    xh = r * cs(lon) * cs(lat)
    yh = r * sn(lon) * cs(lat)
    zh = r * sn(lat)
    xe = xh
    ye = yh * cs(ecl) - zh * sn(ecl)
    ze = yh * sn(ecl) + zh * cs(ecl)
    ra = math.fmod(math.atan2(ye, xe) * RAD + 360, 360)
    dec = math.atan2(ze, math.sqrt(xe * xe + ye * ye)) * RAD

    phi = rec.lat
    mpar = math.asin(1 / r) * RAD
    gclat = phi - 0.1924 * sn(2 * phi)
    rho = 0.99833 + 0.00167 * cs(2 * phi)

    lst = sidereal_from_ls(ls, rec.ut, rec.lon)
    ha = 15 * lst - ra
    g = math.atan(math.tan(gclat / RAD) / cs(ha)) * RAD
    topo_ra = ra - mpar * rho * cs(gclat) * sn(ha) / cs(dec)
    topo_dec = dec - mpar * rho * sn(gclat) * sn(g - dec) / sn(g)

    hour_angle = 15 * lst - topo_ra
    if hour_angle > 180:
        hour_angle = hour_angle - 360
    if hour_angle < -180:
        hour_angle = hour_angle + 360

    pi = 0.5 * TWO_PI
    half_pi = 0.5 * pi
    az_rad, el_rad = rotate(pi, half_pi - phi / RAD, 0, phi / RAD, hour_angle * TWO_PI / 360, topo_dec / RAD,
                            6.283185307179586, False)
    return ra, dec, topo_ra, topo_dec, hour_angle, distance_km, az_rad * RAD, el_rad * RAD


def fixed_source(rec, ra_hours, dec_deg):
    lst = sidereal_time(rec)
    ha = (lst - ra_hours) * 15
    phi = rec.lat / RAD
    delta = dec_deg / RAD
    h = ha * 3.14159265 / 180
    lon, lat = rotate(3.14159265, 1.570796325 - phi, 0, phi, h, delta, 6.2831853, True)
    return lon * RAD, lat * RAD


def main():
    print("# utc lat lon lst_h sun_ra sun_dec sun_ha sun_lst_h sun_az sun_el moon_ra moon_dec moon_topo_ra"
          " moon_topo_dec moon_ha moon_km moon_az moon_el cyg_az cyg_el sgr_az sgr_el")
    for moment in MOMENTS:
        for lat, lon in PLACES:
            rec = Record(moment, lat, lon)
            values = [sidereal_time(rec)]
            values += sun(rec)
            values += moon(rec)
            values += fixed_source(rec, *CYGNUS_A)
            values += fixed_source(rec, *SAGITTARIUS_A)
            stamp = "%04d-%02d-%02dT%02d:%02d:%02d" % moment
            print(stamp, repr(lat), repr(lon), " ".join(repr(v) for v in values))


if __name__ == "__main__":
    main()
