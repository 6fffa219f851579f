#!/usr/bin/env python3
"""How far apart the first frames of two raw BGRA files are.

    bench/frame_diff.py <first.raw> <second.raw> <width> <height>

Prints the PSNR over the blue, green and red samples (alpha left out: the
two sides need not agree on what an opaque output's alpha holds), the
largest difference of one sample, and the share of samples that differ by
more than 8. Exits with 1 when a file holds less than one frame.
"""
import math
import sys


def first_frame(path, size):
    with open(path, "rb") as f:
        frame = f.read(size)
    if len(frame) != size:
        sys.exit(f"{path} holds {len(frame)} bytes, less than one {size}-byte frame")
    return frame


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    width, height = int(sys.argv[3]), int(sys.argv[4])
    size = width * height * 4
    a, b = first_frame(sys.argv[1], size), first_frame(sys.argv[2], size)
    squares = 0
    largest = 0
    over = 0
    for channel in range(3):
        for x, y in zip(a[channel::4], b[channel::4]):
            d = x - y if x > y else y - x
            squares += d * d
            if d > largest:
                largest = d
            if d > 8:
                over += 1
    samples = width * height * 3
    mse = squares / samples
    psnr = "inf" if mse == 0 else f"{10 * math.log10(255 * 255 / mse):.2f}"
    print(f"PSNR {psnr} dB, largest difference {largest}, "
          f"{100 * over / samples:.2f} % of samples differ by more than 8")


if __name__ == "__main__":
    main()
