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
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  program="$1"
  session_prepare "$1" "$2"   # bin/tintlathe: the copy without a catalogue
  mkdir -p "$work/locales"
  [ -f "$(dirname "$program")/locale/ja/LC_MESSAGES/Tintlathe.mo" ] || { echo "the build has no Japanese catalogue"; exit 1; }

  if localedef -i ja_JP -f UTF-8 "$work/locales/ja_JP.UTF-8" 2>"$work/localedef.log"; then
    export LOCPATH="$work/locales"
  else
    # The labels do not depend on the C library's locale; only its number
    # formats would, and those are not checked here.
    echo "note: ja_JP.UTF-8 could not be compiled (package locales?); the C library stays in its default locale"
    cat "$work/localedef.log"
  fi

  echo "with the build's catalogue:"
  session_run "$program" "バージョン情報"
  echo "without a catalogue:"
  session_run "$work/bin/tintlathe" "About"
  echo "real window Japanese test passed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
expected="$2"
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=ja_JP.UTF-8
launch_program "$1"
sleep 1
xdotool windowfocus --sync "$wid"
# A key pressed while the first image is still being made must not be lost:
# F1 is pressed once.
xdotool key F1
title=""
for _ in $(seq 1 100); do
  for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
    [ "$w" = "$wid" ] && continue
    name=$(xdotool getwindowname "$w" 2>/dev/null || true)
    [ -n "$name" ] && title="$name"
  done
  [ -n "$title" ] && break
  sleep 0.1
done
stop_program
echo "about dialog title: '$title'"
[ "$title" = "$expected" ] || fail "expected '$expected'"
