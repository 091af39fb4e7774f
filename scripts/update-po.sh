#!/usr/bin/env bash
# Re-extracts the translatable labels of src/ into po/Tintlathe.pot and merges
# them into every po/*.po; new labels arrive untranslated, changed ones fuzzy.
# With --check nothing is written: it fails, listing them, when a catalogue
# lacks a translation for a label of the sources or does not compile cleanly.
# Needs xgettext, msgmerge, msgattrib and msgfmt (package gettext).
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The version as the project() line of CMakeLists.txt gives it.
version=$(sed -n 's/^project(Tintlathe VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# File-only locations keep the catalogues stable when code moves within a file.
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort > "$work/files"
xgettext --language=C++ --keyword=_ --from-code=UTF-8 \
         --package-name=Tintlathe --package-version="$version" \
         --add-comments=TRANSLATORS: --add-location=file --sort-by-file \
         --files-from="$work/files" -o "$work/Tintlathe.pot"

if [ "$check" -eq 0 ]; then
  mv "$work/Tintlathe.pot" po/Tintlathe.pot
  for po in po/*.po; do
    [ -e "$po" ] || continue
    msgmerge --quiet --update --backup=none "$po" po/Tintlathe.pot
    msgfmt --check --statistics -o /dev/null "$po"
  done
  exit 0
fi

status=0
for po in po/*.po; do
  [ -e "$po" ] || continue
  msgfmt --check -o /dev/null "$po" || { echo "$po: msgfmt --check failed"; status=1; }
  msgmerge --quiet --no-fuzzy-matching -o "$work/merged.po" "$po" "$work/Tintlathe.pot"
  # The header is itself an entry; anything beyond it is a missing label.
  # msgattrib writes no file when nothing matches.
  rm -f "$work/untranslated.po" "$work/fuzzy.po"
  msgattrib --no-wrap --untranslated --no-obsolete "$work/merged.po" -o "$work/untranslated.po"
  msgattrib --no-wrap --only-fuzzy --no-obsolete "$work/merged.po" -o "$work/fuzzy.po"
  for kind in untranslated fuzzy; do
    missing=$(grep '^msgid "' "$work/$kind.po" 2>/dev/null | grep -v '^msgid ""$' || true)
    if [ -n "$missing" ]; then
      echo "$po: $kind labels (run scripts/update-po.sh and translate them):"
      echo "$missing"
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "every label of the sources is translated"
exit "$status"
