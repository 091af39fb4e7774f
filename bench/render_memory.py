#!/usr/bin/env python3
"""Peak memory of one tintlathe-render run against its pixel buffer
(width x height x 3 bytes), for growing sizes. The goal: a peak of at most
1.1 x the buffer + 64 MiB.

Usage: bench/render_memory.py [--build DIR] [--sizes 4096,8192,16384]
"""

import argparse
import os
import resource
import subprocess
import sys
import tempfile

MIB = 1 << 20


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--sizes", default="4096,8192,16384")
    args = parser.parse_args()
    render = os.path.abspath(os.path.join(args.build, "tintlathe-render"))
    if not os.access(render, os.X_OK):
        sys.exit("no %s: build it first" % render)

    print("%-11s %12s %12s %12s %8s" % ("size", "buffer MiB", "peak MiB", "goal MiB", "peak/buf"))
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "gradient.lua")
        with open(script, "w") as f:
            f.write("return nx*255, ny*255, seqIndex\n")
        for side in (int(s) for s in args.sizes.split(",")):
            out = os.path.join(work, "out0000.png")
            # Each run in its own child so that its peak is its own.
            pid = os.fork()
            if pid == 0:
                devnull = os.open(os.devnull, os.O_WRONLY)
                os.dup2(devnull, 1)
                os.execv(render, [render, "--width", str(side), "--height", str(side), "--image-a", "None",
                                  "--image-b", "None", "--table", "None", "-o", out, script])
            _, status, usage = os.wait4(pid, 0)
            if os.waitstatus_to_exitcode(status) != 0:
                sys.exit("the %d x %d render failed" % (side, side))
            buffer = side * side * 3 / MIB
            peak = usage.ru_maxrss * 1024 / MIB  # ru_maxrss is in KiB on Linux
            print("%5dx%-5d %12.0f %12.0f %12.0f %8.2f" % (side, side, buffer, peak, 1.1 * buffer + 64,
                                                            peak / buffer))
            os.remove(out)


if __name__ == "__main__":
    main()
