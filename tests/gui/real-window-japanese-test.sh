#!/usr/bin/env bash
# Starts the built program in a real window under a private X server with
# LANG=ja_JP.UTF-8, from a copy of the repository's Samples and Resource (so
# the only catalogue is the build's, beside the program), and checks that F1
# opens the about dialog under its Japanese title. Then the same with a copy
# of the program that has no catalogue beside it: the title stays English.
# The ja_JP.UTF-8 locale is compiled into a scratch folder (LOCPATH), which
# needs neither root nor a change to the system.
# Usage: real-window-japanese-test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program="$1"
source_dir="$2"
here="$(cd "$(dirname "$0")" && pwd)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bare" "$work/root" "$work/locales"
cp "$program" "$work/bare/tintlathe"
cp -r "$source_dir/Samples" "$source_dir/Resource" "$work/root/"
[ -f "$(dirname "$program")/locale/ja/LC_MESSAGES/Tintlathe.mo" ] || { echo "the build has no Japanese catalogue"; exit 1; }

if localedef -i ja_JP -f UTF-8 "$work/locales/ja_JP.UTF-8" 2>"$work/localedef.log"; then
  export LOCPATH="$work/locales"
else
  # The labels do not depend on the C library's locale; only its number
  # formats would, and those are not checked here.
  echo "note: ja_JP.UTF-8 could not be compiled (package locales?); the C library stays in its default locale"
  cat "$work/localedef.log"
fi

cat > "$work/steps.sh" <<'STEPS'
set -u
cd "$ROOT"
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=ja_JP.UTF-8
"$BIN" >"$WORK/app.log" 2>&1 &
app=$!
wid=$(timeout 30 xdotool search --sync --name "^Tintlathe ver " | head -n 1)
[ -n "$wid" ] || { echo "window never appeared"; kill $app; exit 1; }
sleep 1
xdotool windowfocus --sync "$wid"
# A key pressed while the first image is still being made must not be lost:
# F1 is pressed once.
xdotool key F1
title=""
for i in $(seq 1 100); do
  for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
    [ "$w" = "$wid" ] && continue
    name=$(xdotool getwindowname "$w" 2>/dev/null || true)
    [ -n "$name" ] && title="$name"
  done
  [ -n "$title" ] && break
  sleep 0.1
done
kill -0 $app 2>/dev/null || { echo "the program ended before the test did"; cat "$WORK/app.log"; exit 1; }
kill $app
status=0
wait $app 2>/dev/null || status=$?
[ $status -eq 143 ] || [ $status -eq 0 ] || { echo "the program ended with status $status"; cat "$WORK/app.log"; exit 1; }
echo "about dialog title: '$title'"
[ "$title" = "$EXPECTED" ] || { echo "expected '$EXPECTED'"; cat "$WORK/app.log"; exit 1; }
STEPS

. "$here/gtk-criticals.sh"
echo "with the build's catalogue:"
WORK="$work" ROOT="$work/root" BIN="$program" EXPECTED="バージョン情報" "$here/with-xvfb.sh" bash "$work/steps.sh"
check_gtk_criticals "$work/app.log"
echo "without a catalogue:"
WORK="$work" ROOT="$work/root" BIN="$work/bare/tintlathe" EXPECTED="About" "$here/with-xvfb.sh" bash "$work/steps.sh"
check_gtk_criticals "$work/app.log"
echo "real window Japanese test passed"
