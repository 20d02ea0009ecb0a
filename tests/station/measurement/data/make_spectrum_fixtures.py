#!/usr/bin/python3
"""Expected values for the band explorer's spectrum tests, computed with numpy
and scipy, independently of the station's code.

Writes spectrum_block.bin (one 65,536-byte capture block: two tones, noise and
a DC offset) and spectrum_fixtures.txt. Each record of the text file is a line
"record <name> <parameters...> <count>" followed by <count> lines of values.

Run with /usr/bin/python3 from this folder; the output is deterministic.
"""
import math
from pathlib import Path

import numpy as np
import scipy.signal

HERE = Path(__file__).resolve().parent
BLOCK_BYTES = 65536


def fir_taps(kind, count, rate, cutoff):
    """Truncated sinc, no window, not normalised."""
    lam = math.pi * cutoff / (rate / 2)
    out = []
    for i in range(count):
        m = i - (count - 1) / 2
        if kind == 0:
            out.append(lam / math.pi if m == 0 else math.sin(m * lam) / (m * math.pi))
        else:
            out.append(1 - lam / math.pi if m == 0 else -math.sin(m * lam) / (m * math.pi))
    return np.array(out)


def shifted_spectrum(block, n):
    v = block[:n].astype(np.float64) - 127.5
    mean = v.mean()
    x = np.zeros(n, dtype=np.complex128)
    x[: n // 2] = (v[0::2] - mean) + 1j * (v[1::2] - mean)
    return np.fft.fftshift(np.fft.fft(x))


def levels(block, n, taps, sample_rate, cutoff):
    s = shifted_spectrum(block, n)
    power = np.abs(s[1:].real ** 2 + s[1:].imag ** 2) + 0.001
    y = scipy.signal.lfilter(fir_taps(0, taps, sample_rate // 1000, cutoff), [1.0], power)
    level = np.zeros(n, dtype=np.float32)
    level[1:] = (10 * np.log10(np.abs(y) + 0.001)).astype(np.float32)
    return level


def peak(level):
    """First bin of the highest level above -100 dB, the level, and every bin
    within 1e-4 dB of it: on a flat top, rounding may pick any of those."""
    top = float(level.max())
    if top <= -100:
        return 0, -100.0, [0]
    k = int(np.argmax(level))
    near = [int(b) for b in np.nonzero(level >= top - 1e-4)[0]]
    return k, top, near


def make_block():
    rng = np.random.default_rng(20240611)
    j = np.arange(BLOCK_BYTES // 2)
    # A strong tone 0.3 MHz above the centre at 2.4 MS/s, a weaker one below,
    # noise and a DC offset that the mean removal takes out.
    phase1 = 2 * np.pi * 300_000 * j / 2_400_000
    phase2 = 2 * np.pi * -412_345 * j / 2_400_000
    i_val = 131.0 + 40 * np.cos(phase1) + 6 * np.cos(phase2) + rng.normal(0, 5, j.size)
    q_val = 125.0 + 40 * np.sin(phase1) + 6 * np.sin(phase2) + rng.normal(0, 5, j.size)
    block = np.empty(BLOCK_BYTES, dtype=np.uint8)
    block[0::2] = np.clip(np.floor(i_val + 0.5), 0, 255)
    block[1::2] = np.clip(np.floor(q_val + 0.5), 0, 255)
    return block


def synthetic_tone(offset_hz, amplitude, rate, length=BLOCK_BYTES):
    """The test receiver's tone source for a read at its first byte:
    round-half-up of 127.5 + A cos / sin of the sample phase, with libm."""
    out = bytearray(length)
    for k in range(0, length, 2):
        phase = 2.0 * math.pi * offset_hz * (k // 2) / rate
        out[k] = min(255, max(0, math.floor(127.5 + amplitude * math.cos(phase) + 0.5)))
        out[k + 1] = min(255, max(0, math.floor(127.5 + amplitude * math.sin(phase) + 0.5)))
    return np.frombuffer(bytes(out), dtype=np.uint8)


def fmt(x):
    return repr(float(x))


def main():
    block = make_block()
    (HERE / "spectrum_block.bin").write_bytes(block.tobytes())
    lines = []

    def record(name, params, rows):
        lines.append("record " + name + " " + " ".join(str(p) for p in params) + f" {len(rows)}")
        lines.extend(rows)

    for kind, count, rate, cutoff in [(0, 50, 2400, 0.01), (1, 10, 1000, 1.0), (0, 7, 300, 10.0),
                                      (1, 80, 2400, 0.1), (0, 1, 10, 1.0)]:
        record("taps", [kind, count, rate, cutoff], [fmt(v) for v in fir_taps(kind, count, rate, cutoff)])

    # A filter run over a short sequence (zero initial state).
    x = np.array([1.0, 0.0, -2.5, 4.0, 100.0, 3.25, -7.0, 0.5, 0.0, 12.0, 1e6, -3.0])
    for kind, count, rate, cutoff in [(0, 5, 100, 20.0), (1, 4, 48, 3.0)]:
        y = scipy.signal.lfilter(fir_taps(kind, count, rate, cutoff), [1.0], x)
        record("run", [kind, count, rate, cutoff], [f"{fmt(a)} {fmt(b)}" for a, b in zip(x, y)])

    # Packing, transform and half swap of 256 points.
    s = shifted_spectrum(block, 256)
    record("shifted", [256], [f"{fmt(v.real)} {fmt(v.imag)}" for v in s])

    # Smoothed levels: every bin for the short lengths, a sample of bins and
    # the neighbourhood of the peak for the long ones.
    for n, taps, rate, cutoff in [(256, 50, 2_400_000, 0.01), (4096, 80, 300_000, 10.0),
                                  (32768, 50, 2_400_000, 0.01), (65536, 10, 1_000_000, 1.0),
                                  (8192, 2, 2_400_000, 0.0001)]:
        level = levels(block, n, taps, rate, cutoff)
        k, top, near = peak(level)
        if n <= 4096:
            bins = range(n)
        else:
            bins = sorted(set(range(0, 120)) | set(range(0, n, 97)) | set(range(max(0, k - 40), min(n, k + 40)))
                          | {n - 1})
        record("levels", [n, taps, rate, cutoff, k, fmt(top)], [f"{b} {fmt(level[b])}" for b in bins])
        record("peakbins", [n, taps, rate, cutoff], [str(b) for b in near])

    # The test receiver's tone, 0.3 MHz above the centre at 2.4 MS/s, every
    # read the same: the byte sums check that the source is the one computed
    # here; then the peak of the smoothed levels.
    tone = synthetic_tone(300_000, 50.3, 2_400_000)
    weighted = int(np.sum(tone.astype(np.int64) * np.arange(tone.size, dtype=np.int64)))
    for n, taps in [(32768, 50), (32768, 2), (65536, 50)]:
        level = levels(tone, n, taps, 2_400_000, 0.01)
        k, top, near = peak(level)
        record("tone", [300000, 50.3, 2400000, n, taps, 0.01, int(tone.sum()), weighted, k, fmt(top)],
               [str(b) for b in near])

    (HERE / "spectrum_fixtures.txt").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
