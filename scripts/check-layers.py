#!/usr/bin/env python3
"""Fails when a source file includes a layer above its own, or when files
include each other in a loop.

Layers, lowest first: core, imageio, imagewx (wxImage, the GUI library's
image type), cli and gui (cli and gui both sit on imageio and never include
each other; only gui may use imagewx, so the renderer links no GUI library). A file's layer is the first folder
under src/. Tests, benchmarks and fuzz targets are checked by the folder they
mirror. A loop is counted between modules: X.h and X.cpp in one folder are
one module.
"""
import os
import re
import sys

MAY_INCLUDE = {
    "core": {"core"},
    "imageio": {"core", "imageio"},
    "imagewx": {"core", "imageio", "imagewx"},
    "cli": {"core", "imageio", "cli"},
    "gui": {"core", "imageio", "imagewx", "gui"},
    # The fast engine's worker links LuaJIT, not Lua 5.2 or wx: of the core
    # it may use only the display-free arithmetic in FAST_WORKER_CORE.
    "fast": {"core", "fast"},
}
FAST_WORKER_CORE = {
    "core/engine/Sampling.h",
    "core/engine/NumberConversion.h",
    "core/platform/RandGenerator.h",
    "core/platform/AdditiveRandom.h",
    "core/fast/FastProtocol.h",
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    top = path.split("/")[0]
    return top if top in MAY_INCLUDE else None


def main(root, check_loops=True):
    src = os.path.join(root, "src")
    problems = []
    graph = {}
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            layer = layer_of(rel)
            module = os.path.splitext(rel)[0]
            graph.setdefault(module, set())
            with open(full, encoding="utf-8") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                target_layer = layer_of(target)
                if target_layer is None:
                    problems.append(f"src/{rel}: includes \"{target}\", which is in no layer folder")
                    continue
                if target_layer not in MAY_INCLUDE[layer]:
                    problems.append(f"src/{rel}: {layer} may not include {target_layer} (\"{target}\")")
                elif layer == "fast" and target_layer == "core" and target not in FAST_WORKER_CORE:
                    problems.append(f"src/{rel}: the fast worker may not include \"{target}\" (not in FAST_WORKER_CORE)")
                if not os.path.exists(os.path.join(src, target)):
                    continue
                dep = os.path.splitext(target)[0]
                if dep != module:
                    graph[module].add(dep)

    # Loops: depth-first search, reporting each cycle once.
    state = {}
    stack = []
    seen_cycles = set()

    def visit(node):
        state[node] = 1
        stack.append(node)
        for dep in sorted(graph.get(node, ())):
            if state.get(dep) == 1:
                cycle = stack[stack.index(dep):]
                key = frozenset(cycle)
                if key not in seen_cycles:
                    seen_cycles.add(key)
                    problems.append("include loop: " + " -> ".join(cycle + [dep]))
            elif dep not in state:
                visit(dep)
        stack.pop()
        state[node] = 2

    sys.setrecursionlimit(10000)
    for node in sorted(graph) if check_loops else ():
        if node not in state:
            visit(node)

    for line in problems:
        print(line, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--no-loops"]
    sys.exit(main(args[0] if args else os.path.join(os.path.dirname(__file__), ".."), "--no-loops" not in sys.argv))
