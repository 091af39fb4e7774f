# Sourced by the window tests: a GTK or GLib critical warning means the
# program misused the toolkit, even when what the test checks still came out
# right, so it fails the test.
#
#   check_gtk_criticals LOG...   prints the critical lines and returns 1 if
#                                any log holds one that is not allowed below

# Exact messages that come from the toolkit itself with nothing to mend on
# our side, one extended regular expression a line; a caller that knows of
# one sets this after sourcing, with the reason beside it.
gtk_criticals_allowed=()

check_gtk_criticals() {
  local log line allowed found=0 pattern
  for log in "$@"; do
    [ -f "$log" ] || continue
    while IFS= read -r line; do
      allowed=0
      for pattern in "${gtk_criticals_allowed[@]}"; do
        if [[ "$line" =~ $pattern ]]; then allowed=1; break; fi
      done
      if [ $allowed -eq 0 ]; then
        echo "critical warning from the toolkit: $line" >&2
        found=1
      fi
    done < <(grep -aE '(Gtk|Gdk|GLib|GLib-GObject|GLib-GIO|Pango|GdkPixbuf)-CRITICAL' "$log" || true)
  done
  return $found
}
