#!/usr/bin/env python3
"""Fills msgstr entries of a .po file from msgid=msgstr pairs given as
arguments (used when new labels arrive), and drops their fuzzy flags.
Usage: scripts/translate-po.py po/ja.po 'Undo=元に戻す' ..."""
import re
import sys


def main():
    path, pairs = sys.argv[1], sys.argv[2:]
    wanted = dict(p.split('=', 1) for p in pairs)
    text = open(path, encoding='utf-8').read()
    entries = text.split('\n\n')
    for i, entry in enumerate(entries):
        m = re.search(r'^msgid ((?:".*"\n?)+)msgstr ((?:".*"\n?)+)', entry, re.M)
        if not m:
            continue
        msgid = ''.join(re.findall(r'"(.*)"', m.group(1))).replace('\\"', '"')
        if msgid not in wanted:
            continue
        value = '"' + wanted.pop(msgid).replace('"', '\\"') + '"'
        if m.group(2).endswith('\n'):
            value += '\n'
        entry = entry[:m.start(2)] + value + entry[m.end(2):]
        entry = re.sub(r'^#, fuzzy, ', '#, ', entry, flags=re.M)
        entries[i] = re.sub(r'^#, fuzzy\n', '', entry, flags=re.M)
    open(path, 'w', encoding='utf-8').write('\n\n'.join(entries))
    for msgid in wanted:
        print(f'not in {path}: {msgid}', file=sys.stderr)
    return 1 if wanted else 0


if __name__ == '__main__':
    sys.exit(main())
