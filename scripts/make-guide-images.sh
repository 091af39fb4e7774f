#!/usr/bin/env bash
# Renders every picture of docs/script-guide.md into docs/images/ with the
# headless renderer, from the example scripts in Samples/ and docs/examples/.
# Usage (from anywhere): scripts/make-guide-images.sh [path/to/tintlathe-render]
# The renderer defaults to build/tintlathe-render in the repository; the
# scripts run from the repository root, where the sample files are found.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/renderer-path.sh"

out=docs/images
mkdir -p "$out"

# render STATUS OUTPUT SCRIPT [renderer options...]
# STATUS is the exit status the render must end with: 0, or 1 for the one
# picture that shows a script error on purpose.
render()
{
    local expected="$1" output="$2" script="$3"
    shift 3
    echo "$output  <-  $script $*"
    local status=0
    "$renderer" "$script" -o "$output" "$@" 2>"$out/.stderr" || status=$?
    if [[ "$status" != "$expected" ]]; then
        echo "make-guide-images.sh: $script ended with status $status (expected $expected):" >&2
        cat "$out/.stderr" >&2
        rm -f "$out/.stderr"
        exit 1
    fi
    rm -f "$out/.stderr"
}

# No base images and no table: these scripts use neither.
none=(--image-a None --image-b None --table None)

render 0 "$out/default.png" Samples/Default.txt --width 192 --height 192
render 0 "$out/gradient.png" docs/examples/gradient.txt "${none[@]}" --width 128 --height 128
render 0 "$out/wrap.png" docs/examples/wrap.txt "${none[@]}" --width 256 --height 64
render 0 "$out/bands.png" docs/examples/bands.txt "${none[@]}" --width 128 --height 128
render 1 "$out/band-error.png" docs/examples/band-error.txt "${none[@]}" --width 256 --height 256
render 0 "$out/base-a.png" docs/examples/show-base.txt --index 0 --width 128 --height 128
render 0 "$out/base-b.png" docs/examples/show-base.txt --index 1 --width 128 --height 128
render 0 "$out/get-rgb.png" Samples/ExampleGetRGB.txt --width 192 --height 192
render 0 "$out/quad.png" Samples/ExampleQuad.txt --width 192 --height 192
render 0 "$out/table.png" Samples/ExampleTable.txt --width 192 --height 192
render 0 "$out/user-defined-a.png" Samples/ExampleUserDefined01.txt --width 192 --height 192
render 0 "$out/user-defined-b.png" Samples/ExampleUserDefined02.txt --width 192 --height 192
# Four frames of an animation: sequence-0000.png to sequence-0003.png.
render 0 "$out/sequence-0000.png" Samples/ExampleSequence.txt --sequence --min 0 --max 4 --width 128 --height 128
render 0 "$out/whole-image.png" Samples/ExampleWholeImage.txt "${none[@]}" --width 192 --height 192
render 0 "$out/raw-grey.png" docs/examples/raw-grey.txt "${none[@]}" --width 128 --height 128
render 0 "$out/params-glow.png" Samples/ExampleParamColor.txt "${none[@]}" --width 128 --height 128
render 0 "$out/params-waves.png" Samples/ExampleParamChoice.txt "${none[@]}" --width 128 --height 128
render 0 "$out/params-spiral.png" Samples/ExampleParamChoice.txt "${none[@]}" --width 128 --height 128 --set pattern=spiral --set colours=sunset
