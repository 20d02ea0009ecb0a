#!/usr/bin/python3
"""Reference values for the noise prediction tests, independent of the
station's code: natural cubic splines from scipy (0 outside a source table,
straight-line continuation for the Sun), the receive-chain budget of the
start values in single precision with numpy, and Y-factors.
Output lines: '<name> <value>'."""
import numpy as np
from scipy.interpolate import CubicSpline

f32 = np.float32

def chain(D=5, eff=69, f=1303, l1=0.1, nf=0.23, g=38, l2=0.5, nfrx=4, tsky=4, tspill=10, bw=3000):
    lam = f32(300 / f)
    G = f32(10 * np.log10(eff / 100 * (3.14 * D / float(lam)) ** 2))
    Ae = f32(10 ** (float(G) / 10) * float(lam) ** 2 / 12.56)
    F = [f32(10 ** (v / 10)) for v in (nf, g, l1, -l1, l2, -l2, nfrx)]
    Flna, Glna, L1, g1, L2, g2, Frx = (float(v) for v in F)
    Fsys = f32((Flna - 1) / g1 + L1 + (L2 - 1) / (g1 * Glna) + (Frx - 1) / (g1 * Glna * g2))
    Tsys = f32(tsky + tspill + (float(Fsys) - 1) * 290)
    return float(lam), float(Ae), float(Tsys)

def y_factor(jy, ae, tsys):
    return 10 * np.log10((ae / 2760 * jy + tsys) / tsys)

lam, ae, tsys = chain()
print(f"chain_wavelength {lam!r}")
print(f"chain_aperture {ae!r}")
print(f"chain_tsys {tsys!r}")

# The Sun: best set of rad.txt (San Vito column) at whole sfu.
freqs = [245, 410, 610, 1415, 2695, 2800, 4995, 8800, 15400]
sanvito = [20, 44, 64, 91, 136, 144, 190, 279, 556]
cs = CubicSpline(freqs, sanvito, bc_type="natural")
def sun_sfu(f):
    if f < freqs[0]:
        return sanvito[0] + cs(freqs[0], 1) * (f - freqs[0])
    if f > freqs[-1]:
        return sanvito[-1] + cs(freqs[-1], 1) * (f - freqs[-1])
    return float(cs(f))
for f in (1303, 100, 20000, 2800):
    print(f"sun_sfu_{f} {sun_sfu(f)!r}")
print(f"sun_y_1303 {y_factor(sun_sfu(1303) * 10000, ae, tsys)!r}")

shared = [(300, 6375, 1311, 736), (400, 4948, 1221, 583), (500, 4065, 1156, 486), (900, 2422, 1000, 301),
          (1000, 2207, 974, 276), (1100, 2029, 951, 256), (1200, 1880, 931, 238), (1300, 1752, 913, 223),
          (1400, 1641, 896, 210), (1900, 1187, 831, 164), (2000, 1116, 821, 157), (2500, 856, 777, 131),
          (5000, 375, 654, 75), (5500, 335, 639, 69), (6000, 302, 626, 64), (9000, 186, 566, 46),
          (9500, 175, 558, 44), (10000, 164, 551, 42), (10500, 155, 545, 41), (11000, 147, 539, 39),
          (21000, 68, 459, 23), (22000, 64, 454, 22), (40000, 32, 392, 14), (85000, 13, 325, 7)]
tables = {
    "cygnus": [(r[0], r[1]) for r in shared],
    "taurus": [(r[0], r[2]) for r in shared],
    "virgo": [(r[0], r[3]) for r in shared],
    "cassiopeia": [(400, 3896), (500, 3301), (900, 2133), (1100, 2197), (1200, 2059), (1300, 1941), (1405, 1863),
                   (1420, 1676), (1900, 1485), (2000, 1459), (2500, 1237), (5000, 773), (5500, 720), (6000, 675),
                   (9000, 460), (9500, 432), (11000, 427), (21000, 199), (22000, 188), (40000, 93), (85000, 39)],
    "sagittarius": [(330, 330), (620, 440), (1010, 470), (1600, 592), (3100, 702), (9000, 932), (14000, 1075),
                    (21100, 1164)],
    "3c273": [(15, 451.4), (22, 316.1), (40, 204.7), (100, 138.2), (200, 81.9), (400, 59.8), (800, 48.9),
              (1500, 40.8), (2000, 35), (8000, 31)],
}
for name, pts in tables.items():
    x = np.array([p[0] for p in pts], float)
    y = np.array([p[1] for p in pts], float)
    s = CubicSpline(x, y, bc_type="natural")
    for f in (100, 1296, 1410, 7000, 25000):
        v = float(s(f)) if x[0] <= f <= x[-1] else 0.0
        print(f"{name}_{f} {v!r}")
cyg = float(CubicSpline([r[0] for r in shared], [r[1] for r in shared], bc_type="natural")(1296))
print(f"cygnus_y_1296 {y_factor(cyg, ae, tsys)!r}")

# The Moon at 1296 MHz, 384400 km, age 17.75 days (peak of the phase curve).
lam1296 = float(f32(300 / 1296))
t_moon = 237.6 + 4.8 * 1.0
s_moon = t_moon / lam1296 ** 2 * 2760 * (1730 / 384400) ** 2 * 3.14
print(f"moon_jy_1296 {s_moon!r}")
# Phase factor at age 10 days (7 days into the curve).
print(f"moon_phase_10 {float(CubicSpline([0, 14.75, 29.5], [0, 1, 0], bc_type='natural')(7.0))!r}")
