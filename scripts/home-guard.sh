# shellcheck shell=bash
# Sourced by the test scripts: `guarded CMD...` runs CMD with HOME and the XDG
# folders in a scratch folder that must still be empty afterwards (every test
# is meant to get folders of its own), and fails if anything of Tintlathe's
# appeared in the caller's real home meanwhile.
guarded() {
  local real_home="$HOME" scratch marker rc=0 strays
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/tintlathe-suite-home.XXXXXX")
  marker="$scratch.started"
  touch "$marker"
  HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" XDG_DATA_HOME="$scratch/.local/share" \
    XDG_CACHE_HOME="$scratch/.cache" XDG_STATE_HOME="$scratch/.local/state" "$@" || rc=$?
  strays=$(find "$scratch" -mindepth 1 2>/dev/null | head -n 20 || true)
  if [ -n "$strays" ]; then
    echo "A test wrote into the home it was started with:" >&2
    echo "$strays" >&2
    rc=1
  fi
  strays=$(find "$real_home" -maxdepth 4 -newer "$marker" -iname "*tintlathe*" 2>/dev/null | head -n 20 || true)
  if [ -n "$strays" ]; then
    echo "Something of Tintlathe's appeared in $real_home during the tests:" >&2
    echo "$strays" >&2
    rc=1
  fi
  rm -rf "$scratch" "$marker"
  return $rc
}
