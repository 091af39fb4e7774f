#!/usr/bin/env bash
# Runs a test with a home and XDG folders of its own, removed afterwards, so
# no test reads or writes the user's (settings, recovery copies, GTK's and
# other tools' caches) nor another test's.
set -u
top=$(mktemp -d "${TMPDIR:-/tmp}/tintlathe-test-home.XXXXXX") || exit 1
mkdir -p "$top/home" "$top/config" "$top/data" "$top/cache" "$top/state" "$top/runtime"
chmod 700 "$top/runtime"
export HOME="$top/home"
export XDG_CONFIG_HOME="$top/config" XDG_DATA_HOME="$top/data" XDG_CACHE_HOME="$top/cache"
export XDG_STATE_HOME="$top/state" XDG_RUNTIME_DIR="$top/runtime"
"$@"
rc=$?
rm -rf "$top"
exit $rc
