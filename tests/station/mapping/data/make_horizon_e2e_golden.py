#!/usr/bin/python3
# Builds horizon_e2e_golden.nsm and horizon_otf_e2e_golden.nsm: the noise
# horizon files that a map of azimuth 0 to 20 and elevation 0 to 10 at a step
# of 10 degrees makes, step by step and on the fly, when every sample pair of
# the receiver is (128 + 5 az/10, 128 + 7 el/10) at the position the rotator
# reports (az/10 and el/10 rounded). A step-by-step reading is the mean of 100
# block means, an on-the-fly reading the mean of 3;
# a block mean sums the pair term 10 log10((I-127.5)^2 + (Q-127.5)^2 + 0.001)
# in single precision over its 32,768 pairs and divides by 32,766; the terms,
# sums and means are single precision throughout.
import math
import os

import numpy as np

f32 = np.float32


def pair_term(i, q):
    p = f32(abs(f32((i - 127.5) ** 2) + f32((q - 127.5) ** 2)))
    return f32(f32(10.0) * f32(math.log10(float(p) + 0.001)))


def block_mean(i, q):
    t = pair_term(i, q)
    s = f32(0.0)
    for _ in range(32768):
        s = f32(s + t)
    return f32(s / f32(32766))


def level(i, q, blocks):
    m = block_mean(i, q)
    total = f32(0.0)
    for _ in range(blocks):
        total = f32(total + m)
    return f32(total / f32(blocks))


az_min, az_max, el_min, el_max, step = 0, 20, 0, 10, 10
A = (az_max - az_min) // step + 1
E = (el_max - el_min) // step + 1
points = []
for r in range(E):
    cols = range(A) if r % 2 == 0 else reversed(range(A))
    for c in cols:
        points.append((az_min + c * step, el_min + r * step))


def g(x):
    return '%g' % x


def write(name, blocks, mode):
    readings = [level(128 + 5 * az // 10, 128 + 7 * el // 10, blocks) for az, el in points]
    lines = [str(A * E), str(A), str(E), '0', mode]
    lines += [g(float(r)) for r in readings]
    lines += ['E2E', '031226_0905', '031226_0905']
    lines += [g(v) for v in (step, az_min, az_max, el_min, el_max)]
    lines += ['8888888', '8888888', str(1420405000 // 1000000), g(60 / 2), g(2400000 / 1e6)]
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, name), 'wb') as f:
        f.write(''.join(l + '\r\n' for l in lines).encode('ascii'))


write('horizon_e2e_golden.nsm', 100, '8888888')
write('horizon_otf_e2e_golden.nsm', 3, '9999999')
