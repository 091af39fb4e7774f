#!/usr/bin/env python3
"""Whole-process runs of tintlathe-render against the tools users would pick
instead: ImageMagick's convert -fx, G'MIC and a NumPy script (Pillow writes
its PNG). Runs alternate A B A B ... on
the same machine and each ratio is taken within its pair, so a machine that
slows down during the run does not favour either side. Prints medians.

Usage: bench/peers.py [--build DIR] [--pairs N] [--sizes 1024,2048] [--im-max SIDE] [--fast]
       bench/peers.py --scaling [--sizes 4096]   (ours alone on 1, 2, 4, 8 and all CPUs)
Needs the Debian packages imagemagick, gmic, python3-numpy and python3-pil.
"""

import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

# Each case as our script body and as the peers' expressions. The peers'
# expressions give the same picture: ImageMagick works in 0..1 per channel.
CASES = {
    "gradient": {
        "lua": "local r=nx*255\nlocal g=ny*255\nlocal b=seqIndex\nreturn r, g, b\n",
        "fx": ["i/w", "j/h", "0"],
        "gmic": "[x/w*255,y/h*255,0]",
        "numpy": "r = np.broadcast_to(x / w * 255, (h, w)); g = np.broadcast_to(y / h * 255, (h, w)); b = np.zeros((h, w))",
    },
    "heavy": {
        "lua": "return 127.5+127.5*math.sin(nx*20+ny*13), 127.5+127.5*math.cos(nx*ny*30), (nx*255*ny)%256\n",
        "fx": ["0.5+0.5*sin(i/w*20+j/h*13)", "0.5+0.5*cos(i/w*j/h*30)", "((i/w*255*j/h)%256)/255"],
        "gmic": "[127.5+127.5*sin(x/w*20+y/h*13),127.5+127.5*cos(x/w*y/h*30),(x/w*255*y/h)%256]",
        "numpy": "nx = x / w; ny = y / h; r = 127.5 + 127.5 * np.sin(nx * 20 + ny * 13); "
                 "g = 127.5 + 127.5 * np.cos(nx * ny * 30); b = np.fmod(nx * 255 * ny, 256)",
    },
}


def find_imagemagick():
    # /usr/local/bin may hold a stand-in; the real convert lives in /usr/bin.
    for name in ("/usr/bin/convert-im6.q16", "/usr/bin/convert", "/usr/bin/magick"):
        if os.access(name, os.X_OK):
            return name
    return None


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


# The NumPy side: the whole image as arrays, truncated to bytes as our
# engine does for values in 0..255, written by Pillow at its default level.
NUMPY_PROGRAM = """
import sys
import numpy as np
from PIL import Image
w = h = int(sys.argv[1])
x = np.arange(w, dtype=np.float64)[None, :]
y = np.arange(h, dtype=np.float64)[:, None]
%s
rgb = np.stack([np.broadcast_to(c, (h, w)) for c in (r, g, b)], axis=-1)
Image.fromarray(np.floor(rgb).astype(np.uint8), "RGB").save(sys.argv[2])
"""


def find_numpy_python():
    # Debian's interpreter, where python3-numpy and python3-pil install.
    for name in ("/usr/bin/python3",):
        if os.access(name, os.X_OK) and subprocess.run(
                [name, "-c", "import numpy, PIL"], capture_output=True).returncode == 0:
            return name
    return None


def largest_difference(a, b):
    """The largest channel difference in 8-bit levels, from ImageMagick's compare."""
    compare = "/usr/bin/compare-im6.q16" if os.access("/usr/bin/compare-im6.q16", os.X_OK) else "/usr/bin/compare"
    done = subprocess.run([compare, "-metric", "PAE", a, b, "null:"], capture_output=True, text=True)
    try:
        return round(float(done.stderr.split("(")[1].split(")")[0]) * 255)
    except (IndexError, ValueError):
        return None


def timed(command, output, side):
    if os.path.exists(output):
        os.remove(output)
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if done.returncode != 0 or png_size(output) != (side, side):
        sys.exit("failed: %s\n%s" % (" ".join(command), done.stderr.decode(errors="replace")))
    return elapsed


def scaling(render, sizes, pairs):
    """Ours alone under taskset on the first 1, 2, 4, 8 and all CPUs, each
    count alternating with the run on all of them."""
    cpus = sorted(os.sched_getaffinity(0))
    counts = [n for n in (1, 2, 4, 8) if n < len(cpus)] + [len(cpus)]
    print("machine: %d CPUs usable; %s; %d pairs per row; times against all %d CPUs"
          % (len(cpus), time.strftime("%Y-%m-%d"), pairs, len(cpus)))
    print("%-9s %9s %6s %9s %9s %9s" % ("case", "size", "CPUs", "s", "all s", "speed-up"))
    with tempfile.TemporaryDirectory() as work:
        for name, case in CASES.items():
            script = os.path.join(work, name + ".lua")
            with open(script, "w") as f:
                f.write(case["lua"])
            for side in sizes:
                out = os.path.join(work, "ours0000.png")
                ours = [render, "--width", str(side), "--height", str(side), "--image-a", "None",
                        "--image-b", "None", "--table", "None", "-o", out, script]
                for n in counts:
                    pinned = ["taskset", "-c", ",".join(str(c) for c in cpus[:n])] + ours
                    t_n, t_all = [], []
                    for _ in range(pairs):
                        t_n.append(timed(pinned, out, side))
                        t_all.append(timed(ours, out, side))
                    print("%-9s %4dx%-4d %6d %9.3f %9.3f %9.2f" % (
                        name, side, side, n, statistics.median(t_n), statistics.median(t_all),
                        statistics.median(t_n) / statistics.median(t_all)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("--sizes", default="1024,2048")
    # -fx takes minutes a run beyond this; its ratio is clear well before.
    parser.add_argument("--im-max", type=int, default=2048)
    parser.add_argument("--scaling", action="store_true")
    # Times --engine fast too, in the same alternation: G'MIC, ours, ours fast.
    parser.add_argument("--fast", action="store_true")
    args = parser.parse_args()

    render = os.path.abspath(os.path.join(args.build, "tintlathe-render"))
    convert = find_imagemagick()
    gmic = shutil.which("gmic")
    if not os.access(render, os.X_OK):
        sys.exit("no %s: build it first (bash scripts/build.sh)" % render)
    python = find_numpy_python()
    if not convert or not gmic or not python:
        sys.exit("needs ImageMagick, G'MIC and NumPy: apt-get install imagemagick gmic python3-numpy python3-pil")

    sizes = [int(s) for s in args.sizes.split(",")]
    if args.scaling:
        scaling(render, sizes, args.pairs)
        return
    print("machine: %d cores; %s; %d pairs per row" % (os.cpu_count(), time.strftime("%Y-%m-%d"), args.pairs))
    print("%-9s %9s %8s %8s %8s %8s %8s %8s %8s" % ("case", "size", "ours s", "IM s", "G'MIC s", "NumPy s",
                                                   "IM/ours", "G'MIC/", "NumPy/"))
    with tempfile.TemporaryDirectory() as work:
        for name, case in CASES.items():
            script = os.path.join(work, name + ".lua")
            with open(script, "w") as f:
                f.write(case["lua"])
            for side in sizes:
                ours_out = os.path.join(work, "ours0000.png")
                im_out = os.path.join(work, "im.png")
                gm_out = os.path.join(work, "gmic.png")
                np_out = os.path.join(work, "numpy.png")
                np_script = os.path.join(work, name + "_numpy.py")
                with open(np_script, "w") as f:
                    f.write(NUMPY_PROGRAM % case["numpy"])
                npy = [python, np_script, str(side), np_out]
                ours = [render, "--width", str(side), "--height", str(side), "--image-a", "None",
                        "--image-b", "None", "--table", "None", "-o", ours_out, script]
                im = [convert, "-size", "%dx%d" % (side, side), "xc:black"]
                for channel, expr in zip("RGB", case["fx"]):
                    im += ["-channel", channel, "-fx", expr]
                im += ["+channel", "-depth", "8", im_out]
                gm = [gmic, "-v", "-1", "%d,%d,1,3,%s" % (side, side, case["gmic"]), "-o", gm_out]
                fast = ours[:-1] + ["--engine", "fast", ours[-1]]
                t_fast, r_gm_fast, r_fast = [], [], []
                t_ours, t_im, t_gm, t_np, r_im, r_gm, r_np = [], [], [], [], [], [], []
                with_im = side <= args.im_max
                for _ in range(args.pairs):
                    if with_im:
                        a = timed(ours, ours_out, side)
                        b = timed(im, im_out, side)
                        t_ours.append(a)
                        t_im.append(b)
                        r_im.append(b / a)
                    a = timed(ours, ours_out, side)
                    c = timed(gm, gm_out, side)
                    t_ours.append(a)
                    t_gm.append(c)
                    r_gm.append(c / a)
                    if args.fast:
                        e = timed(fast, ours_out, side)
                        t_fast.append(e)
                        r_gm_fast.append(c / e)
                        r_fast.append(a / e)
                    a = timed(ours, ours_out, side)
                    d = timed(npy, np_out, side)
                    t_ours.append(a)
                    t_np.append(d)
                    r_np.append(d / a)
                # A ratio means something only when all three made the same picture.
                differences = (largest_difference(ours_out, im_out) if with_im else "-",
                               largest_difference(ours_out, gm_out), largest_difference(ours_out, np_out))
                im_time = "%8.3f" % statistics.median(t_im) if with_im else "%8s" % "-"
                im_ratio = "%8.2f" % statistics.median(r_im) if with_im else "%8s" % "-"
                print("%-9s %4dx%-4d %8.3f %s %8.3f %8.3f %s %8.2f %8.2f" % (
                    name, side, side, statistics.median(t_ours), im_time, statistics.median(t_gm),
                    statistics.median(t_np), im_ratio, statistics.median(r_gm), statistics.median(r_np)),
                      "  (largest difference in levels: IM %s, G'MIC %s, NumPy %s)" % differences)
                if args.fast:
                    print("%-9s %4dx%-4d %8.3f  --engine fast: G'MIC/fast %.2f, ours/fast %.2f" % (
                        name, side, side, statistics.median(t_fast), statistics.median(r_gm_fast),
                        statistics.median(r_fast)))
    print("ratios above 1: tintlathe-render is that many times faster.")


if __name__ == "__main__":
    main()
