#!/usr/bin/env bash
# cpack -G DEB from the build: the package must hold the programs, their data,
# the desktop files and the man pages under /usr, and a Depends line that
# dpkg-shlibdeps computed from the binaries. The package is not installed.
# Usage: package-deb-test.sh BUILD_DIR
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/*.deb)
[ "$(echo "$deb" | wc -l)" -eq 1 ] || fail "expected one package, got: $deb"
echo "package: $(basename "$deb")"

info=$(dpkg-deb -I "$deb")
echo "$info" | grep -E '^ (Package|Version|Architecture|Depends|Recommends):'
echo "$info" | grep -q '^ Package: tintlathe$' || fail "package name"
depends=$(echo "$info" | sed -n 's/^ Depends: //p')
[ -n "$depends" ] || fail "no Depends line"
for library in libwx libc6 libstdc; do
  echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
# The interpreter is linked in (third_party/lua-5.2.4 with its fixes).
if echo "$depends" | grep -q liblua; then fail "Depends names a Lua library: $depends"; fi

recommends=$(echo "$info" | sed -n 's/^ Recommends: //p')
echo "$recommends" | grep -q 'fonts-ipafont-gothic' || fail "Recommends names no Japanese font: $recommends"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/tintlathe ./usr/bin/tintlathe-render \
         ./usr/share/tintlathe/Samples/Default.txt ./usr/share/tintlathe/Samples/DefaultImageB_2K.png \
         ./usr/share/tintlathe/Samples/table.txt ./usr/share/tintlathe/Resource/about.htm \
         ./usr/share/tintlathe/Samples/ExampleParamChoice.txt ./usr/share/tintlathe/docs/examples/gradient.txt \
         ./usr/share/tintlathe/Resource/ICONS/Search.png ./usr/share/locale/ja/LC_MESSAGES/Tintlathe.mo \
         ./usr/share/applications/org.tintlathe.tintlathe.desktop \
         ./usr/share/metainfo/org.tintlathe.tintlathe.metainfo.xml \
         ./usr/share/mime/packages/org.tintlathe.tintlathe.xml \
         ./usr/share/icons/hicolor/48x48/apps/org.tintlathe.tintlathe.png \
         ./usr/share/man/man1/tintlathe.1 ./usr/share/man/man1/tintlathe-render.1; do
  echo "$contents" | grep -qxF "$f" || fail "$f is not in the package"
done
# Nothing from the build or the tests leaks in.
stray=$(echo "$contents" | grep -vE '^\./usr/(bin|share)/|^\./usr/$|^\./$|^\./usr/share/$|^\./usr/bin/$' || true)
[ -z "$stray" ] || fail "unexpected files: $stray"
echo "$contents" | grep -qE 'test|bench|output[0-9]' && fail "test, bench or output files in the package"

# The packaged programs run from where the package puts them.
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/org.tintlathe.tintlathe.desktop" || fail "desktop entry"
xmllint --noout "$work/root/usr/share/mime/packages/org.tintlathe.tintlathe.xml" || fail "MIME package"
# Answers without a display, as a package's smoke test would ask it.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/bin/tintlathe" --version)" == "tintlathe $(dpkg-deb -f "$deb" Version)" ] \
  || fail "packaged tintlathe --version"
mkdir "$work/empty"
echo 'return x, y, 0' > "$work/s.txt"
(cd "$work/empty" && "$work/root/usr/bin/tintlathe-render" ../s.txt --width 16 --height 16 -o o.png) 2>"$work/err" \
  || fail "packaged renderer: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "packaged renderer warned: $(cat "$work/err")"
for program in tintlathe tintlathe-render; do
  if ldd "$work/root/usr/bin/$program" | grep -q liblua; then fail "$program loads a shared Lua library"; fi
done
echo "the .deb is complete"
