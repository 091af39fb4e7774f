#!/usr/bin/env bash
# cmake --install into a scratch prefix, then the installed programs as a
# desktop launcher or a terminal elsewhere starts them: from an empty folder.
# The window must draw its icons and use the shipped sample script and base
# images, and with its bin folder read-only it must write its settings to
# $XDG_CONFIG_HOME/tintlathe. The renderer must find its default inputs. The
# desktop entry, metainfo and man pages are checked with their own tools.
#
# Read-only for real: run as root (as in CI) permission bits do not stop
# writes, so the bin folder is bind-mounted read-only in a private mount
# namespace (unshare); as an ordinary user its write bits are taken away.
# Usage: installed-program-test.sh BUILD_DIR
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
for f in bin/tintlathe bin/tintlathe-render share/tintlathe/Samples/Default.txt \
         share/tintlathe/Samples/DefaultImageA_2K.png share/tintlathe/Resource/about.htm \
         share/tintlathe/Resource/ICONS/Refresh.png share/locale/ja/LC_MESSAGES/Tintlathe.mo \
         share/applications/org.tintlathe.tintlathe.desktop share/metainfo/org.tintlathe.tintlathe.metainfo.xml \
         share/mime/packages/org.tintlathe.tintlathe.xml \
         share/man/man1/tintlathe.1.gz share/man/man1/tintlathe-render.1.gz \
         share/doc/tintlathe/copyright share/doc/tintlathe/changelog.Debian.gz share/tintlathe/docs/script-guide.md; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/org.tintlathe.tintlathe.png"
  [ "$(identify -format '%wx%h' "$icon")" == "${size}x${size}" ] || fail "icon $size is missing or has the wrong size"
done
[ -z "$(ls "$prefix/share/tintlathe/Samples" | grep '^output')" ] || fail "earlier outputs were installed"
# The interpreter is linked in: nothing of the system's Lua is loaded.
for program in tintlathe tintlathe-render; do
  if ldd "$prefix/bin/$program" | grep -q liblua; then fail "$program loads a shared Lua library"; fi
done
desktop-file-validate "$prefix/share/applications/org.tintlathe.tintlathe.desktop" || fail "desktop entry"
grep -qx 'Exec=tintlathe %f' "$prefix/share/applications/org.tintlathe.tintlathe.desktop" || fail "Exec takes no file"
# The file type the entry names: a .tintlathe file is one, once the MIME
# database of the prefix is built from it.
grep -q '^MimeType=.*application/x-tintlathe;' "$prefix/share/applications/org.tintlathe.tintlathe.desktop" \
  || fail "the desktop entry does not claim .tintlathe files"
mkdir -p "$work/mime/packages"
cp "$prefix/share/mime/packages/org.tintlathe.tintlathe.xml" "$work/mime/packages/"
# Its folder is named in XDG_DATA_DIRS, or it warns that no one will look there.
XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>"$work/mime.err" \
  || fail "update-mime-database: $(cat "$work/mime.err")"
[ ! -s "$work/mime.err" ] || fail "update-mime-database warned: $(cat "$work/mime.err")"
grep -qx '50:application/x-tintlathe:\*\.tintlathe' "$work/mime/globs2" || fail "no *.tintlathe glob: $(cat "$work/mime/globs2")"
[ -f "$work/mime/application/x-tintlathe.xml" ] || fail "the MIME type was not built"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.tintlathe.tintlathe.metainfo.xml" >/dev/null \
  || fail "metainfo: $(appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.tintlathe.tintlathe.metainfo.xml")"
for page in tintlathe tintlathe-render; do
  warnings=$(zcat "$prefix/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
done

# The renderer from an empty folder: default inputs found, no warnings.
mkdir "$work/empty"
echo 'return x, y, 0' > "$work/script.txt"
(cd "$work/empty" && "$prefix/bin/tintlathe-render" ../script.txt --width 16 --height 16 -o out.png) \
  2>"$work/render.err" || fail "renderer: $(cat "$work/render.err")"
[ ! -s "$work/render.err" ] || fail "renderer warned: $(cat "$work/render.err")"
rm "$work/empty/out.png"

# The window, once installed and once as a bare program without its data (the
# control: the same checks must fail there, or they prove nothing).
mkdir -p "$work/bare/bin" "$work/config"
cp "$prefix/bin/tintlathe" "$work/bare/bin/"
cat > "$work/steps.sh" <<'STEPS'
set -u
shoot() {  # PROGRAM SHOT
  cd "$WORK/empty"
  XDG_CONFIG_HOME="$WORK/config" "$1" >>"$WORK/app.log" 2>&1 &
  app=$!
  wid=$(timeout 30 xdotool search --sync --name "^Tintlathe ver " | head -n 1)
  [ -n "$wid" ] || { echo "window never appeared"; kill $app; return 1; }
  sleep 3   # the first image is generated once the event loop runs
  import -window root "$2"
  xdotool windowfocus --sync "$wid"
  xdotool key ctrl+q
  for _ in $(seq 1 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
  if kill -0 $app 2>/dev/null; then echo "program did not quit"; kill $app; return 1; fi
  wait $app
}
shoot "$PREFIX/bin/tintlathe" "$WORK/installed.png" && shoot "$WORK/bare/bin/tintlathe" "$WORK/bare.png"
STEPS
run_window() {
  WORK="$work" PREFIX="$prefix" "$here/with-xvfb.sh" bash "$work/steps.sh"
}
if [ "$(id -u)" -eq 0 ]; then
  export -f run_window
  export work prefix here
  unshare -m bash -c 'mount --bind "$prefix/bin" "$prefix/bin" && mount -o remount,bind,ro "$prefix/bin" \
    && ! touch "$prefix/bin/probe" 2>/dev/null && run_window' || fail "window run (read-only bin)"
else
  chmod a-w "$prefix/bin"
  run_window || fail "window run"
  chmod u+w "$prefix/bin"
fi
[ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/
. "$here/gtk-criticals.sh"
check_gtk_criticals "$work/app.log" || fail "GTK criticals in the window runs"

# Icons: the ribbon's tools are coloured drawings; without them only the grey
# of the ribbon is left. Counted as strongly saturated pixels.
coloured() {
  convert "$1" -crop 500x36+0+52 +repage -colorspace HSL -channel G -separate +channel -threshold 30% \
    -format "%[fx:round(mean*w*h)]" info:
}
installed_icons=$(coloured "$work/installed.png")
bare_icons=$(coloured "$work/bare.png")
echo "coloured ribbon pixels: installed $installed_icons, without data $bare_icons"
[ "$bare_icons" -lt 300 ] || fail "the control run without data shows icons: the check proves nothing"
[ "$installed_icons" -gt 1000 ] || fail "the installed window draws no icons"

# The preview shows the shipped sample script with its base images, the same
# bytes as the installed renderer makes of them from an empty folder.
preview() {  # SHOT OUT: the image inside the preview pane, cut out of its grey
  convert "$1" -crop 590x486+325+93 +repage -trim +repage "$2"
}
(cd "$work/empty" && "$prefix/bin/tintlathe-render" "$prefix/share/tintlathe/Samples/Default.txt" -o sample.png) \
  || fail "renderer could not render the sample"
preview "$work/installed.png" "$work/installed-preview.png"
differing=$(compare -metric AE "$work/installed-preview.png" "$work/empty/sample.png" null: 2>&1 || true)
[ "$differing" == "0" ] || fail "the installed window's preview differs from the sample in $differing pixels"
preview "$work/bare.png" "$work/bare-preview.png"
differing=$(compare -metric AE "$work/bare-preview.png" "$work/empty/sample.png" null: 2>&1 || true)
[ "$differing" != "0" ] || fail "the control run shows the sample too: the check proves nothing"

# Settings: the read-only bin folder got nothing; the user's config folder got
# the file. The writable bare program folder keeps its own.
expected=$'-BeginConfItemclsFrameMain\nLastOpenedScript=None\nLastOpendOutput=None\nLastOpendBaseImage=None\nLastOpendTable=None\n-EndConfItem'
[ ! -e "$prefix/bin/TintlatheConfigure.txt" ] || fail "settings were written into the read-only bin folder"
[ -f "$work/config/tintlathe/TintlatheConfigure.txt" ] || fail "no settings in \$XDG_CONFIG_HOME/tintlathe"
[ "$(cat "$work/config/tintlathe/TintlatheConfigure.txt")" == "$expected" ] || fail "settings file differs"
[ -f "$work/bare/bin/TintlatheConfigure.txt" ] || fail "a writable program folder must keep its settings"
[ -z "$(ls -A "$work/empty" | grep -v '^sample.png$')" ] || fail "the window wrote into the working folder: $(ls -A "$work/empty")"
echo "installed programs work from an empty folder"
