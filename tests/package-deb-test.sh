#!/usr/bin/env bash
# cpack -G DEB from the build: two packages. tintlathe-render holds the
# renderer, the samples, the script guide, its man page and bash completion,
# and links no GUI library (ldd, and its Depends line); tintlathe holds the
# window and the desktop files and depends on tintlathe-render of its own
# version. Each has a machine-readable copyright file and a Debian changelog,
# a Depends line that dpkg-shlibdeps computed from its binary, and hardened
# binaries; no file is in both; lintian finds nothing to say about either,
# pedantic and experimental tags included. The packages are not installed.
# Usage: package-deb-test.sh BUILD_DIR
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack"; }
[ "$(ls "$work"/*.deb | wc -l)" -eq 2 ] || fail "expected two packages, got: $(ls "$work"/*.deb)"
render_deb=$(ls "$work"/tintlathe-render_*.deb)
window_deb=$(ls "$work"/tintlathe_*.deb)
version=$(dpkg-deb -f "$window_deb" Version)
[ "$(dpkg-deb -f "$render_deb" Version)" == "$version" ] || fail "the packages' versions differ"

field() { dpkg-deb -f "$1" "$2"; }
for deb in "$render_deb" "$window_deb"; do
  echo "package: $(basename "$deb")"
  dpkg-deb -I "$deb" | grep -E '^ (Package|Version|Architecture|Depends|Recommends):'
  depends=$(field "$deb" Depends)
  [ -n "$depends" ] || fail "$(basename "$deb"): no Depends line"
  for library in libc6 libstdc; do
    echo "$depends" | grep -q "$library" || fail "$(basename "$deb"): Depends lacks $library: $depends"
  done
  # The interpreter is linked in (third_party/lua-5.2.4 with its fixes).
  if echo "$depends" | grep -q "liblua5"; then fail "Depends names a Lua 5 library: $depends"; fi
done
[ "$(field "$render_deb" Package)" == tintlathe-render ] || fail "renderer's package name"
[ "$(field "$window_deb" Package)" == tintlathe ] || fail "window's package name"
# What a render node must install: wxBase and the image libraries, no desktop.
gui_libraries='libgtk|libgdk|libx11|libxcb|libwayland|libwxgtk|libwx_gtk'
render_depends=$(field "$render_deb" Depends)
for library in libwxbase libpng libjpeg libtiff libluajit-5.1-2; do
  echo "$render_depends" | grep -q "$library" || fail "tintlathe-render's Depends lacks $library: $render_depends"
done
if echo "$render_depends" | grep -qiE "$gui_libraries"; then
  fail "tintlathe-render depends on a GUI library: $render_depends"
fi
window_depends=$(field "$window_deb" Depends)
echo "$window_depends" | grep -qF "tintlathe-render (= $version)" \
  || fail "tintlathe does not depend on tintlathe-render (= $version): $window_depends"
echo "$window_depends" | grep -q libwxgtk || fail "tintlathe's Depends lacks the wx GUI library: $window_depends"
echo "$(field "$window_deb" Recommends)" | grep -q 'fonts-ipafont-gothic' || fail "tintlathe recommends no Japanese font"
[ -z "$(field "$render_deb" Recommends)" ] || fail "tintlathe-render recommends fonts it never draws"

render_contents=$(dpkg-deb -c "$render_deb" | awk '{print $6}')
window_contents=$(dpkg-deb -c "$window_deb" | awk '{print $6}')
for f in ./usr/bin/tintlathe-render \
         ./usr/share/tintlathe/Samples/Default.txt ./usr/share/tintlathe/Samples/DefaultImageB_2K.png \
         ./usr/share/tintlathe/Samples/table.txt ./usr/share/tintlathe/Samples/ExampleParamChoice.txt \
         ./usr/share/tintlathe/docs/examples/gradient.txt \
         ./usr/share/tintlathe/docs/script-guide.md ./usr/share/tintlathe/docs/images/whole-image.png \
         ./usr/share/tintlathe/scripts/slurm-render.sh \
         ./usr/share/doc/tintlathe-render/copyright ./usr/share/doc/tintlathe-render/changelog.Debian.gz \
         ./usr/share/man/man1/tintlathe-render.1.gz ./usr/share/bash-completion/completions/tintlathe-render \
         ./usr/libexec/tintlathe/tintlathe-fast-worker; do
  echo "$render_contents" | grep -qxF "$f" || fail "$f is not in tintlathe-render"
done
for f in ./usr/bin/tintlathe ./usr/share/tintlathe/Resource/about.htm \
         ./usr/share/tintlathe/Resource/ICONS/Search.png ./usr/share/locale/ja/LC_MESSAGES/Tintlathe.mo \
         ./usr/share/applications/org.tintlathe.tintlathe.desktop \
         ./usr/share/metainfo/org.tintlathe.tintlathe.metainfo.xml \
         ./usr/share/mime/packages/org.tintlathe.tintlathe.xml \
         ./usr/share/icons/hicolor/48x48/apps/org.tintlathe.tintlathe.png \
         ./usr/share/doc/tintlathe/copyright ./usr/share/doc/tintlathe/changelog.Debian.gz \
         ./usr/share/man/man1/tintlathe.1.gz; do
  echo "$window_contents" | grep -qxF "$f" || fail "$f is not in tintlathe"
done
# dpkg refuses a file that two packages hold (folders may be shared).
both=$(comm -12 <(echo "$render_contents" | grep -v '/$' | sort) <(echo "$window_contents" | grep -v '/$' | sort))
[ -z "$both" ] || fail "in both packages: $both"
contents=$(printf '%s\n%s\n' "$render_contents" "$window_contents")
# Nothing from the build or the tests leaks in.
stray=$(echo "$contents" | grep -vE '^\./usr/(bin|share)/|^\./usr/$|^\./$|^\./usr/share/$|^\./usr/bin/$' |
  grep -vxE '\./usr/libexec/|\./usr/libexec/tintlathe/|\./usr/libexec/tintlathe/tintlathe-fast-worker' || true)
[ -z "$stray" ] || fail "unexpected files: $stray"
echo "$contents" | grep -qE 'test|bench|output[0-9]' && fail "test, bench or output files in a package"

# The packaged programs run from where the packages put them.
dpkg-deb -x "$render_deb" "$work/render-only"
dpkg-deb -x "$render_deb" "$work/root"
dpkg-deb -x "$window_deb" "$work/root"
mkdir "$work/empty"
# The renderer loads no GUI library, only its package installed.
libraries=$(ldd "$work/render-only/usr/bin/tintlathe-render")
echo "tintlathe-render loads $(echo "$libraries" | wc -l) libraries"
if echo "$libraries" | grep -iE "$gui_libraries"; then fail "tintlathe-render loads a GUI library"; fi
echo 'return x, y, 0' > "$work/s.txt"
(cd "$work/empty" && "$work/render-only/usr/bin/tintlathe-render" ../s.txt --width 16 --height 16 -o alone.png) \
  2>"$work/err" || fail "tintlathe-render without the window's package: $(cat "$work/err")"
[ -s "$work/empty/alone.png" ] || fail "tintlathe-render without the window's package wrote nothing"
desktop-file-validate "$work/root/usr/share/applications/org.tintlathe.tintlathe.desktop" || fail "desktop entry"
xmllint --noout "$work/root/usr/share/mime/packages/org.tintlathe.tintlathe.xml" || fail "MIME package"
# Answers without a display, as a package's smoke test would ask it. The
# package's version is the program's with the Debian revision after it.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/bin/tintlathe" --version)" == "tintlathe ${version%-*}" ] \
  || fail "packaged tintlathe --version"

# The changelog's latest entry is this version (of the source package both
# come from), by the packages' maintainer.
maintainer=$(dpkg-deb -f "$window_deb" Maintainer)
for package in tintlathe tintlathe-render; do
  doc="$work/root/usr/share/doc/$package"
  [ "$(zcat "$doc/changelog.Debian.gz" | head -n 1)" == "tintlathe ($version) unstable; urgency=medium" ] \
    || fail "$package's changelog's first entry: $(zcat "$doc/changelog.Debian.gz" | head -n 1)"
  zcat "$doc/changelog.Debian.gz" | grep -qF -- " -- $maintainer  " || fail "changelog is not signed by $maintainer"
done
[ "$(dpkg-deb -f "$render_deb" Maintainer)" == "$maintainer" ] || fail "the packages' maintainers differ"
echo "$maintainer" | grep -qE '<[^@>]+@[^@>]+\.[a-z]+>$' || fail "maintainer has no address: $maintainer"
echo "$maintainer" | grep -qE '@(localhost|example\.)' && fail "maintainer's address is not real: $maintainer"
# Compressed without a time stamp, as Debian asks (gzip -n).
for z in "$work/root/usr/share/doc/"*/changelog.Debian.gz "$work/root/usr/share/man/man1/"*.gz; do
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
cmp -s "$work/root/usr/share/doc/tintlathe/copyright" "$work/root/usr/share/doc/tintlathe-render/copyright" \
  || fail "the packages' copyright files differ"
copyright="$work/root/usr/share/doc/tintlathe/copyright"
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

# Debian's own checks of the packages: nothing at all, information,
# experimental and pedantic tags included. lintian puts "E:", "W:", "I:",
# "X:", "P:" or "N:" before each; its overrides say why where it is wrong.
command -v lintian >/dev/null || fail "no lintian (scripts/install-deps.sh installs it)"
status=0
lintian --tag-display-limit 0 -I -E --pedantic "$render_deb" "$window_deb" >"$work/lintian.txt" 2>&1 || status=$?
cat "$work/lintian.txt"
# 1 is "tags found"; anything above is lintian failing to check at all.
[ $status -le 1 ] || fail "lintian could not check the packages (status $status)"
if grep -E '^[EWIXPN]: ' "$work/lintian.txt"; then fail "lintian found something to say"; fi

# A whole-image sample reads its data file through the data folders, from a
# folder that holds nothing of the program's.
(cd "$work/empty" && "$work/root/usr/bin/tintlathe-render" "$work/root/usr/share/tintlathe/Samples/ExampleWholeImage.txt" \
   --width 32 --height 32 -o relief.png) 2>"$work/err" || fail "packaged ExampleWholeImage: $(cat "$work/err")"
[ -s "$work/empty/relief.png" ] || fail "packaged ExampleWholeImage wrote nothing"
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
echo "the two .deb packages are complete"
