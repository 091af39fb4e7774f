# Sourced by the scripts that render repository files: sets root and
# renderer (the first argument, or build/tintlathe-render), and moves to the
# repository root, where the sample files are found. Exits 2 when there is
# no renderer to run.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
renderer="${1:-$root/build/tintlathe-render}"
# A relative path given on the command line means relative to where we were.
if [[ "$renderer" != /* ]]; then
    renderer="$PWD/$renderer"
fi
cd "$root"
if [[ ! -x "$renderer" ]]; then
    echo "$(basename "$0"): renderer not found or not executable: $renderer" >&2
    echo "$(basename "$0"): build it first: cmake --build build --target tintlathe-render" >&2
    exit 2
fi
