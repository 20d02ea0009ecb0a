#!/usr/bin/python3
# The readings of the 3D scan window's runs (ScanWindowTest): every sample
# pair of the receiver is (128 + k, 128) with k = 5 (a + 2) + (e + 2), where
# a and e are the grid multipliers of the position the rotator reports
# (start 180/45, step 2). A block mean sums the pair term
# 10 log10((I-127.5)^2 + (Q-127.5)^2 + 0.001) in single precision over its
# 32,768 pairs and divides by 32,766; a real-time reading is the mean of four
# block means; a scan point the mean of 100 reads of it; all single precision.
# Prints k and the point's reading to 4 decimals.
import math

import numpy as np

f32 = np.float32


def pair_term(i, q):
    p = f32(abs(f32((i - 127.5) ** 2) + f32((q - 127.5) ** 2)))
    return f32(f32(10.0) * f32(math.log10(float(p) + 0.001)))


def mean_of(value, count, divisor):
    s = f32(0.0)
    for _ in range(count):
        s = f32(s + value)
    return f32(s / f32(divisor))


for k in range(25):
    block = mean_of(pair_term(128 + k, 128), 32768, 32766)
    real_time = mean_of(block, 4, 4)
    point = mean_of(real_time, 100, 100)
    print(k, "%.4f" % float(point))
