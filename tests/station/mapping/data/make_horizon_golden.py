#!/usr/bin/python3
# Builds horizon_golden.nsm, the noise horizon file of a small step-by-step
# map, from the file layout alone: N, A, E, LO MHz, mode code, the readings in
# serpentine order, label, start stamp, save stamp, step, limits, 8888888
# twice, receiver MHz, gain dB, sample rate MSPS; CR LF after every line;
# numbers as C's %g writes them (6 significant digits).
import os

az_min, az_max, el_min, el_max, step = 0.0, 20.0, 0.0, 10.0, 10.0
A = int((az_max - az_min) / step + 1)
E = int((el_max - el_min) / step + 1)
readings = [-43.123456, 5.0, 2.4, 0.0, 45.1234567, -3.00061]
assert len(readings) == A * E


def g(x):
    return '%g' % x


lines = [str(A * E), str(A), str(E), g(1296.5), '8888888']
lines += [g(r) for r in readings]
lines += ['Roof', '031224_0905', '031224_1010']
lines += [g(v) for v in (step, az_min, az_max, el_min, el_max)]
lines += ['8888888', '8888888', str(1420405000 // 1000000), g(99 / 2), g(2400000 / 1e6)]
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'horizon_golden.nsm'), 'wb') as f:
    f.write(''.join(l + '\r\n' for l in lines).encode('ascii'))
