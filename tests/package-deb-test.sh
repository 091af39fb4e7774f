#!/usr/bin/env bash
# cpack -G DEB from the build: the package must hold the programs, their data,
# the script guide, the desktop files and the compressed man pages under
# /usr, a machine-readable copyright file and a Debian changelog, a Depends
# line that dpkg-shlibdeps computed from the binaries, and hardened binaries;
# and lintian must find nothing to warn about. The package is not installed.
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
# The interpreter is linked in (third_party/lua-5.2.4 with its fixes); only
# the fast engine's worker uses a shared one, Debian's LuaJIT.
if echo "$depends" | grep -q 'liblua5'; then fail "Depends names a Lua 5 library: $depends"; fi
echo "$depends" | grep -q 'libluajit-5.1-2' || fail "Depends lacks LuaJIT for the fast engine: $depends"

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
         ./usr/share/tintlathe/docs/script-guide.md ./usr/share/tintlathe/docs/images/whole-image.png \
         ./usr/share/doc/tintlathe/copyright ./usr/share/doc/tintlathe/changelog.Debian.gz \
         ./usr/share/man/man1/tintlathe.1.gz ./usr/share/man/man1/tintlathe-render.1.gz \
         ./usr/share/bash-completion/completions/tintlathe-render \
         ./usr/libexec/tintlathe/tintlathe-fast-worker; do
  echo "$contents" | grep -qxF "$f" || fail "$f is not in the package"
done
# Nothing from the build or the tests leaks in.
stray=$(echo "$contents" | grep -vE '^\./usr/(bin|share)/|^\./usr/$|^\./$|^\./usr/share/$|^\./usr/bin/$' |
  grep -vxE '\./usr/libexec/|\./usr/libexec/tintlathe/|\./usr/libexec/tintlathe/tintlathe-fast-worker' || true)
[ -z "$stray" ] || fail "unexpected files: $stray"
echo "$contents" | grep -qE 'test|bench|output[0-9]' && fail "test, bench or output files in the package"

# The packaged programs run from where the package puts them.
dpkg-deb -x "$deb" "$work/root"
mkdir "$work/empty"
desktop-file-validate "$work/root/usr/share/applications/org.tintlathe.tintlathe.desktop" || fail "desktop entry"
xmllint --noout "$work/root/usr/share/mime/packages/org.tintlathe.tintlathe.xml" || fail "MIME package"
# Answers without a display, as a package's smoke test would ask it. The
# package's version is the program's with the Debian revision after it.
version=$(dpkg-deb -f "$deb" Version)
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/bin/tintlathe" --version)" == "tintlathe ${version%-*}" ] \
  || fail "packaged tintlathe --version"

# The changelog's latest entry is this version, by the package's maintainer.
doc="$work/root/usr/share/doc/tintlathe"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[ "$(zcat "$doc/changelog.Debian.gz" | head -n 1)" == "tintlathe ($version) unstable; urgency=medium" ] \
  || fail "changelog's first entry: $(zcat "$doc/changelog.Debian.gz" | head -n 1)"
zcat "$doc/changelog.Debian.gz" | grep -qF -- " -- $maintainer  " || fail "changelog is not signed by $maintainer"
echo "$maintainer" | grep -qE '<[^@>]+@[^@>]+\.[a-z]+>$' || fail "maintainer has no address: $maintainer"
echo "$maintainer" | grep -qE '@(localhost|example\.)' && fail "maintainer's address is not real: $maintainer"
# Compressed without a time stamp, as Debian asks (gzip -n).
for z in "$doc/changelog.Debian.gz" "$work/root/usr/share/man/man1/"*.gz; do
  gzip -t "$z" || fail "$z is not gzip"
  [ "$(od -An -tu4 -j4 -N4 "$z" | tr -d ' ')" == 0 ] || fail "$z has a time stamp"
done
# The manual pages read as manual pages.
for page in tintlathe tintlathe-render; do
  zcat "$work/root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww 2>"$work/groff.err" | grep -q "$page" \
    || fail "man page $page does not read"
  [ ! -s "$work/groff.err" ] || fail "man page $page: $(cat "$work/groff.err")"
done
# A machine-readable copyright file with the program's licence and the
# notice of the interpreter built into the programs.
copyright="$doc/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "copyright is not in the machine-readable format"
grep -qx 'Files: \*' "$copyright" || fail "copyright has no paragraph for the program's files"
grep -qx 'Files: third_party/lua-5.2.4/\*' "$copyright" || fail "copyright lacks the Lua paragraph"
grep -qF 'Copyright: 1994-2015 Lua.org, PUC-Rio.' "$copyright" || fail "copyright lacks Lua's notice"
grep -qx 'License: Expat' "$copyright" || fail "copyright does not name the MIT (Expat) licence"
# Every License: named has its text, in a stand-alone paragraph or inline.
for licence in $(sed -n 's/^License: //p' "$copyright" | sort -u); do
  awk -v l="$licence" '$0 == "License: " l {getline; if ($0 ~ /^ /) found = 1} END {exit !found}' "$copyright" \
    || fail "licence $licence has no text"
done

# The about page's link to the script guide leads to a file of the package,
# and the guide's pictures are there too.
about="$work/root/usr/share/tintlathe/Resource/about.htm"
link=$(sed -n 's/.*<a href="\([^"]*script-guide[^"]*\)".*/\1/p' "$about")
[ -n "$link" ] || fail "the about page has no link to the script guide"
[ -f "$(dirname "$about")/$link" ] || fail "the about page's link $link leads nowhere in the package"
guide="$work/root/usr/share/tintlathe/docs/script-guide.md"
for image in $(grep -o '](images/[^)]*)' "$guide" | sed 's/^](//; s/)$//' | sort -u); do
  [ -f "$(dirname "$guide")/$image" ] || fail "the guide's picture $image is not in the package"
done

# Hardened as Debian builds its packages: position-independent, relocations
# read-only and resolved at start, checked buffer functions.
for program in tintlathe tintlathe-render; do
  binary="$work/root/usr/bin/$program"
  # Read whole first: grep -q ending a pipe early would fail it under pipefail.
  kind=$(file -b "$binary")
  headers=$(readelf -lW "$binary")
  dynamic=$(readelf -dW "$binary")
  symbols=$(readelf -sW --dyn-syms "$binary")
  grep -q 'pie executable' <<<"$kind" || fail "$program is not position-independent: $kind"
  grep -q GNU_RELRO <<<"$headers" || fail "$program has no read-only relocations"
  grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "$program is not linked with -z now"
  grep -q '__[a-z]*_chk@' <<<"$symbols" || fail "$program uses no checked buffer functions"
  grep -q '__stack_chk_fail@' <<<"$symbols" || fail "$program has no stack protector"
done

# Debian's own checks of the package: no error and no warning. lintian
# says "E:" and "W:" before each; its overrides say why where it is wrong.
command -v lintian >/dev/null || fail "no lintian (scripts/install-deps.sh installs it)"
status=0
lintian --tag-display-limit 0 --display-info "$deb" >"$work/lintian.txt" 2>&1 || status=$?
cat "$work/lintian.txt"
# 1 is "tags found"; anything above is lintian failing to check at all.
[ $status -le 1 ] || fail "lintian could not check the package (status $status)"
if grep -E '^[EW]: ' "$work/lintian.txt"; then fail "lintian found errors or warnings"; fi

# A whole-image sample reads its data file through the data folders, from a
# folder that holds nothing of the program's.
(cd "$work/empty" && "$work/root/usr/bin/tintlathe-render" "$work/root/usr/share/tintlathe/Samples/ExampleWholeImage.txt" \
   --width 32 --height 32 -o relief.png) 2>"$work/err" || fail "packaged ExampleWholeImage: $(cat "$work/err")"
[ -s "$work/empty/relief.png" ] || fail "packaged ExampleWholeImage wrote nothing"
echo 'return x, y, 0' > "$work/s.txt"
(cd "$work/empty" && "$work/root/usr/bin/tintlathe-render" ../s.txt --width 16 --height 16 -o o.png) 2>"$work/err" \
  || fail "packaged renderer: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "packaged renderer warned: $(cat "$work/err")"
for program in tintlathe tintlathe-render; do
  if ldd "$work/root/usr/bin/$program" | grep -q liblua; then fail "$program loads a shared Lua library"; fi
done
# The packaged renderer finds the packaged worker.
(cd "$work/empty" && "$work/root/usr/bin/tintlathe-render" -v --engine fast ../s.txt --width 16 --height 16 -o f.png) \
  2>"$work/err" || fail "packaged renderer with --engine fast: $(cat "$work/err")"
grep -q 'fast engine: .* on LuaJIT' "$work/err" || fail "the packaged fast engine did not run: $(cat "$work/err")"
cmp -s "$work/empty/o.png" "$work/empty/f.png" || fail "the packaged fast engine made another image"
echo "the .deb is complete"
