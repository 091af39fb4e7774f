#!/usr/bin/env bash
# The interpreter's sources: third_party/lua-5.2.4 holds Lua 5.2.4 exactly as
# released, every patch in its patches/ folder is named in patches/series and
# applies cleanly, and the copy the build compiles is upstream + those patches.
# Usage: lua-tree-test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
upstream="$(cd "$1" && pwd)/third_party/lua-5.2.4"
patched="$(cd "$2" && pwd)/third_party/lua-5.2.4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$upstream" && sha256sum --quiet -c UPSTREAM.sha256) || fail "the upstream files differ from UPSTREAM.sha256"
listed=$(cd "$upstream" && find README doc src -type f | LC_ALL=C sort)
recorded=$(awk '{print $2}' "$upstream/UPSTREAM.sha256" | LC_ALL=C sort)
[ "$listed" = "$recorded" ] || fail "files added to or missing from the upstream tree: $(diff <(echo "$recorded") <(echo "$listed") || true)"

series=$(grep -v '^#' "$upstream/patches/series" | LC_ALL=C sort)
present=$(cd "$upstream/patches" && ls *.patch | LC_ALL=C sort)
[ "$series" = "$present" ] || fail "patches/series and the patch files disagree"

cp -r "$upstream/src" "$work/src"
while read -r patch; do
  case $patch in ''|'#'*) continue ;; esac
  (cd "$work" && patch -p1 --batch --forward --silent --no-backup-if-mismatch -i "$upstream/patches/$patch") \
    || fail "$patch does not apply"
  echo "applied $patch"
done <"$upstream/patches/series"
diff -r "$work/src" "$patched/src" || fail "the build's Lua sources are not upstream + patches"
echo "Lua tree: upstream as released, $(echo "$series" | wc -l) patches, build copy matches"
