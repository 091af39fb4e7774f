#!/usr/bin/env python3
"""A --sequence run of N heavy frames against N separate runs of the same
frames, in alternating pairs. Saving frame k overlaps rendering frame k+1, so
the sequence should take well under the separate runs (goal: 0.77 x with
four 2048 x 2048 frames on a two-core machine). Prints the median ratio.

Usage: bench/sequence_overlap.py [--build DIR] [--frames 4] [--side 2048] [--pairs 5]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HEAVY = "return 127.5+127.5*math.sin(nx*20+ny*13), 127.5+127.5*math.cos(nx*ny*30), (nx*255*ny)%256\n"


def run(command):
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(command), done.stderr.decode(errors="replace")))
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--frames", type=int, default=4)
    parser.add_argument("--side", type=int, default=2048)
    parser.add_argument("--pairs", type=int, default=5)
    args = parser.parse_args()
    render = os.path.abspath(os.path.join(args.build, "tintlathe-render"))
    if not os.access(render, os.X_OK):
        sys.exit("no %s: build it first" % render)

    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "heavy.lua")
        with open(script, "w") as f:
            f.write(HEAVY)
        common = [render, "--width", str(args.side), "--height", str(args.side), "--image-a", "None",
                  "--image-b", "None", "--table", "None", "--min", "0", "--max", str(args.frames)]
        separate_times, sequence_times, ratios = [], [], []
        for _ in range(args.pairs):
            separate = sum(run(common + ["--index", str(i), "-o", os.path.join(work, "s0000.png"), script])
                           for i in range(args.frames))
            sequence = run(common + ["--sequence", "-o", os.path.join(work, "q0000.png"), script])
            separate_times.append(separate)
            sequence_times.append(sequence)
            ratios.append(sequence / separate)
        for i in range(args.frames):
            name = "%04d.png" % i
            # The overlap must not change a byte.
            run(common + ["--index", str(i), "-o", os.path.join(work, "s0000.png"), script])
            with open(os.path.join(work, "s" + name), "rb") as a, open(os.path.join(work, "q" + name), "rb") as b:
                if a.read() != b.read():
                    sys.exit("frame %d differs between the sequence and a separate run" % i)
    print("%d frames of %d x %d, %d pairs, %d cores" % (args.frames, args.side, args.side, args.pairs, os.cpu_count()))
    print("separate runs: median %.3f s; one sequence: median %.3f s; sequence/separate: %.3f" % (
        statistics.median(separate_times), statistics.median(sequence_times), statistics.median(ratios)))


if __name__ == "__main__":
    main()
