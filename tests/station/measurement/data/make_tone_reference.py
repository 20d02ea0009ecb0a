#!/usr/bin/python3
"""Writes tone_reference.txt: the samples a 44.1 kHz tone generator must give,
computed here with numpy and independently of the station's code.

The rule: the phase advances by f * 2 pi / 44100 before every sample, is
brought back by 2 pi once it passes 2 pi, and each sample is 2000 sin(phase)
cut towards zero; pitches are held within 20 .. 16000 Hz.

Each case is a line "# name frequency count" followed by its samples, one a
line. Run: /usr/bin/python3 make_tone_reference.py > tone_reference.txt
"""
import numpy as np

RATE = 44100
TWO_PI = 2 * np.pi


def tone(freq, count, phase=0.0):
    f = min(max(freq, 20.0), 16000.0)
    inc = f * TWO_PI / RATE
    out = np.empty(count, dtype=np.int64)
    for i in range(count):  # sequential: the wrap depends on the running sum
        phase += inc
        if phase > TWO_PI:
            phase -= TWO_PI
        out[i] = np.trunc(2000.0 * np.sin(phase))
    return out, phase


def main():
    cases = [
        ("burst_1000", 1000.0, 4096),
        # The pitch "Start tone" uses before any measurement: (5000 - 100) / 2.
        ("tone_2450_two_buffers", 2450.0, 8192),
        ("above_limit_25000", 25000.0, 4096),
        ("below_limit_5", 5.0, 4096),
    ]
    for name, freq, count in cases:
        samples, _ = tone(freq, count)
        print(f"# {name} {freq:g} {count}")
        for s in samples:
            print(int(s))


if __name__ == "__main__":
    main()
