#!/usr/bin/python3
"""Writes docs/designer-names.md from tools/rename/names.tsv.

  /usr/bin/python3 tools/rename/docs.py
"""
import os
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))


def cell(text):
    return text.replace('|', '\\|').replace('\\u2248', '≈').strip()


def main():
    rows = []
    for line in open(os.path.join(HERE, 'names.tsv'), encoding='utf-8'):
        line = line.rstrip('\n')
        if line.strip() and not line.startswith('#'):
            c = line.split('\t')
            rows.append(c[:5] + [c[5] if len(c) > 5 else ''])
    windows = defaultdict(lambda: defaultdict(list))
    order = []
    fields = []
    for program, window, kind, old, new, note in rows:
        if kind == 'field':
            fields.append((old, new, note))
            continue
        if kind in ('context', 'edit', 'local'):
            continue
        key = (program, window)
        if key not in order:
            order.append(key)
        windows[key][kind].append((old, new, note.replace('REVIEW', '').strip()))

    out = ['# Designer names of the Windows version and ours', '',
           'The Windows version of the station and of the viewer names its windows, files, handlers and',
           'controls as its form designer made them (`TForm14`, `Unit14.cpp`, `Button3Click`, `Edit11`).',
           'Our code names them by what they are. This table maps one to the other, for whoever compares',
           'the two; nothing else in the tree uses the designer names.', '',
           'Generated from `tools/rename/names.tsv` by `tools/rename/docs.py`; edit the table, not this page.', '',
           '## Windows', '',
           '| program | designer class | ours | files | window pointer | what it is |', '|---|---|---|---|---|---|']
    for key in order:
        w = windows[key]
        if not w['window']:
            continue
        old, new, note = w['window'][0]
        files = ', '.join(f'`{os.path.basename(o)}` → `{os.path.basename(n)}`' for o, n, _ in w['file'])
        glob = ', '.join(f'`{o}` → `{n}`' for o, n, _ in w['global'])
        out.append(f'| {key[0]} | `{old}` | `{new}` | {files} | {glob} | {cell(note)} |')
    out += ['', 'A window\'s parts keep their part name after the window\'s: `Unit1Files.cpp` → `MainWindowFiles.cpp`.',
            'Files whose names contain `Window` go to the windows library (`sv_station_windows`).', '']
    if fields:
        out += ['## Station state and settings record', '',
                '| designer name | ours | what it is |', '|---|---|---|']
        out += [f'| `{o}` | `{n}` | {cell(t)} |' for o, n, t in fields]
        out.append('')
    for key in order:
        w = windows[key]
        if not (w['control'] or w['handler'] or w['member']):
            continue
        if w['base']:
            out += [f'## {key[0]}: `{key[1]}`, {cell(w["base"][0][2])}', '']
        else:
            cls = w['window'][0][1] if w['window'] else key[1]
            out += [f'## {key[0]}: `{key[1]}` → `{cls}`', '']
        if w['control'] or w['member']:
            out += ['| designer name | ours | caption or role |', '|---|---|---|']
            out += [f'| `{o}` | `{n}` | {cell(t)} |' for o, n, t in w['control'] + w['member']]
            out.append('')
        if w['handler']:
            out += ['| designer handler | ours |', '|---|---|']
            out += [f'| `{o}` | `{n}` |' for o, n, _ in w['handler']]
            out.append('')
    path = os.path.join(ROOT, 'docs', 'designer-names.md')
    with open(path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out))
    print('wrote', os.path.relpath(path, ROOT))


if __name__ == '__main__':
    main()
