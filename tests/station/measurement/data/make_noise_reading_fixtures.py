#!/usr/bin/python3
"""Expected block means for the noise reading tests, computed with numpy,
independently of the station's code.

Writes noise_block.bin (one 65,536-byte block of Gaussian I/Q noise with a
spread of 20 counts around 127.5) and noise_reading_fixtures.txt, one line
per block:

    <name> <float32 bits, hex> <mean in double precision>

The float32 value follows the station's rule: per pair
10 * float32(log10((I-127.5)^2 + (Q-127.5)^2 + 0.001)), summed one pair after
the other in float32 and divided by 32,766 in float32. The double value is the
same mean without any float32 rounding.

Blocks: constant pairs (0,0), (127,128), (255,255); the Gaussian block; and
the two halves of the sweep over all 65,536 pairs (pair k of the first half is
I = k // 256, Q = k % 256; the second half continues at k = 32,768).

Run with /usr/bin/python3 from this folder; the output is deterministic.
"""
from pathlib import Path

import numpy as np

HERE = Path(__file__).resolve().parent
PAIRS = 32768
SIGMA = 20.0


def pair_terms(block):
    i = block[0::2].astype(np.float64) - 127.5
    q = block[1::2].astype(np.float64) - 127.5
    a = (i * i).astype(np.float32)
    b = (q * q).astype(np.float32)
    p = np.abs(a + b)
    l = np.log10(p.astype(np.float64) + 0.001).astype(np.float32)
    return np.float32(10) * l, 10.0 * np.log10(i * i + q * q + 0.001)


def means(block):
    terms32, terms64 = pair_terms(block)
    s = np.float32(0)
    for t in terms32:
        s = np.float32(s + t)
    mean32 = np.float32(s / np.float32(PAIRS - 2))
    mean64 = float(np.sum(terms64) / (PAIRS - 2))
    return mean32, mean64


def constant(i, q):
    block = np.empty(2 * PAIRS, dtype=np.uint8)
    block[0::2] = i
    block[1::2] = q
    return block


def sweep(half):
    k = np.arange(half * PAIRS, (half + 1) * PAIRS)
    block = np.empty(2 * PAIRS, dtype=np.uint8)
    block[0::2] = k // 256
    block[1::2] = k % 256
    return block


def main():
    rng = np.random.default_rng(20240613)
    noise = np.clip(np.rint(127.5 + SIGMA * rng.standard_normal(2 * PAIRS)), 0, 255).astype(np.uint8)
    (HERE / "noise_block.bin").write_bytes(noise.tobytes())
    blocks = [
        ("zero", constant(0, 0)),
        ("centre", constant(127, 128)),
        ("full", constant(255, 255)),
        ("gaussian", noise),
        ("sweep0", sweep(0)),
        ("sweep1", sweep(1)),
    ]
    lines = []
    for name, block in blocks:
        m32, m64 = means(block)
        bits = int(np.array([m32], dtype=np.float32).view(np.uint32)[0])
        lines.append(f"{name} {bits:08x} {m64:.9f}")
    (HERE / "noise_reading_fixtures.txt").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
