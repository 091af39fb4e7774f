#!/usr/bin/env bash
# Regenerates the generated sample files from the scripts beside them:
#   Samples/DefaultImageA_2K.png  from Samples/MakeImageA.txt
#   Samples/DefaultImageB_2K.png  from Samples/MakeImageB.txt
#   Samples/table.txt             from Samples/MakeTable.txt
#   Samples/ExampleData.raw       from Samples/MakeExampleData.txt
# Usage (from anywhere): scripts/make-samples.sh [path/to/tintlathe-render]
# The renderer defaults to build/tintlathe-render in the repository; the
# scripts run from the repository root and write their files relative to it.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/renderer-path.sh"

# The generator scripts must not depend on the files they (re)create.
common=(--image-a None --image-b None --table None)

for name in A B; do
    echo "Samples/DefaultImage${name}_2K.png"
    "$renderer" "${common[@]}" --width 2048 --height 2048 \
        -o "Samples/DefaultImage${name}_2K.png" "Samples/MakeImage${name}.txt"
done

# These two write their files themselves (whole-image scripts); the image
# they render is only a preview, so it goes to a scratch folder.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for name in MakeTable MakeExampleData; do
    echo "Samples/${name}.txt"
    "$renderer" "${common[@]}" -o "$scratch/${name}.png" "Samples/${name}.txt"
done
