#!/usr/bin/python3
"""Draft rename-table rows for a window from its header and sources.

Prints TSV rows (program, window, kind, old, new, note) for every control and
handler of the given window class that is not yet in names.tsv, with a name
guessed from the control's caption or its comment. The guesses are a start:
read them and correct them before adding them to names.tsv.

  tools/rename/draft.py station TForm23 station/mapping/Unit23.h station/mapping/Unit23.cpp
"""
import re
import sys

CONTROL = re.compile(r'\b((?:Button|Edit|Label|ComboBox|RadioGroup|CheckBox|Timer|TrackBar|Panel|Bevel|ScrollBar|'
                     r'Image|ListBox|ListView|StringGrid|Memo|Shape|SpeedButton|RChart|FileListBox|'
                     r'DirectoryListBox|DriveComboBox|RadioButton|ProgressBar|OnOffBut|Meter|GroupBox)\d+)\b')
EVENTS = ['MouseMoveInChart', 'Click', 'Change', 'Timer', 'KeyUp', 'KeyDown', 'KeyPress', 'MouseMove', 'MouseDown',
          'MouseUp', 'Scroll', 'DblClick', 'Enter', 'Exit', 'Paint']
SUFFIX = {'Button': 'Button', 'SpeedButton': 'Button', 'Edit': 'Edit', 'Label': 'Label', 'ComboBox': 'Combo',
          'DriveComboBox': 'DriveCombo', 'RadioGroup': 'Choice', 'CheckBox': 'Check', 'Timer': 'Timer',
          'TrackBar': 'Slider', 'Panel': 'Panel', 'Bevel': 'Frame', 'ScrollBar': 'ScrollBar', 'Image': 'Picture',
          'ListBox': 'List', 'ListView': 'List', 'StringGrid': 'Grid', 'Memo': 'Text', 'Shape': 'Lamp',
          'RChart': 'Chart', 'FileListBox': 'FileList', 'DirectoryListBox': 'FolderList',
          'RadioButton': 'Option', 'ProgressBar': 'Progress', 'OnOffBut': 'Switch', 'Meter': 'Meter',
          'GroupBox': 'Group'}
EVENT_WORD = {'Click': 'Clicked', 'Change': 'Changed', 'Timer': '', 'Scroll': 'Scrolled', 'DblClick': 'DoubleClicked'}
UNITS = {'mhz', 'hz', 'khz', 'db', 'dbm', 'k', 'm', '%', 'km/sec', 'km/s', 'frames', 'deg', '°', 's', 'sec', 'ms',
         'min', 'h', 'mm', 'cm', 'w', 'kelvin'}
STOP = {'the', 'a', 'an', 'of', 'to', 'in', 'on', 'at', 'for', 'and', 'or', 'is', 'by', 'with', 'from', 'as', 'its',
        'this', 'that', 'it', 'be', 'when', 'which', 'shows', 'show'}


ORDINAL = ['', 'Second', 'Third', 'Fourth', 'Fifth', 'Sixth', 'Seventh', 'Eighth', 'Ninth', 'Tenth', 'Eleventh',
           'Twelfth', 'Thirteenth', 'Fourteenth', 'Fifteenth', 'Sixteenth', 'Seventeenth', 'Eighteenth']
GENERIC = {'qs', 'QString', 'QStringLiteral', 'fromStdString', 'number', 'fromLatin1', 'toStdString', 'arg', 'c_str',
           'text', 'Text', 'setText', 'ItemIndex', 'isChecked', 'value', 'std', 'string', 'station', 'platform', 'sky',
           'format', 'toString', 'fixed', 'formatFloat', 'FloatToStrF', 'IntToStr', 'FloatToStr', 'view', 'v', 'c',
           'r', 's', 'state', 'Form1', 'this'}


def usage(name, sources):
    """A name from what the code puts into or reads from the control."""
    pats = [r'fillCombo\(\s*' + name + r'\s*,\s*([\w:]+)\(',
            r'\b' + name + r'->setText\(([^;]*)\);',
            r'([A-Z]\w+)\s*\([^;()]*\b' + name + r'->(?:text|ItemIndex|isChecked|value|Position)\(\)']
    for p in pats:
        for m in re.finditer(p, sources):
            ids = [i for i in re.findall(r'[A-Za-z_]\w*', m.group(1)) if i not in GENERIC and not i.startswith('Form')]
            if ids:
                w = ids[-1]
                w = re.sub(r'(Choices|Text|Caption)$', '', w)
                w = re.sub(r'^(Choose|Set|Show)', '', w)
                parts = re.findall(r'[A-Z]?[a-z0-9]+|[A-Z]+(?![a-z])', w)
                if parts:
                    return camel(parts[:4])
    return None


def words(text):
    text = re.sub(r'\\u[0-9a-fA-F]{4}', ' ', text).replace("'", '')
    ws = [w for w in re.findall(r'[A-Za-z][A-Za-z0-9]*', text)]
    ws = [w for w in ws if w.lower() not in STOP]
    return ws[:4]


def camel(ws):
    out = []
    for i, w in enumerate(ws):
        w = w if (w[1:].islower() or w[1:] == '') else w.lower()
        out.append(w[0].lower() + w[1:] if i == 0 else w[0].upper() + w[1:])
    s = ''.join(out)
    return s if s and not s[0].isdigit() else 'x' + s


def main():
    program, window = sys.argv[1], sys.argv[2]
    header = open(sys.argv[3]).read()
    sources = ''.join(open(p).read() for p in sys.argv[3:])
    declared = []
    comment = {}
    for line in header.splitlines():
        code, _, note = line.partition('//')
        for m in CONTROL.finditer(code):
            name = m.group(1)
            if name not in declared:
                declared.append(name)
            if note.strip():
                comment.setdefault(name, note.strip())
    handlers = {}
    for line in header.splitlines():
        code, _, note = line.partition('//')
        for m in re.finditer(r'\b([A-Z][A-Za-z]*\d+)(' + '|'.join(EVENTS) + r')\s*\(', code):
            handlers[m.group(1) + m.group(2)] = (m.group(1), m.group(2), note.strip())
    # Captions and construction order.
    caption = {}
    order = []
    for m in re.finditer(r'\b([A-Z][A-Za-z]*\d+)\s*=\s*[\w:]+\s*\(\s*(?:QStringLiteral\()?"((?:[^"\\]|\\.)*)"', sources):
        caption.setdefault(m.group(1), m.group(2))
    for m in re.finditer(r'\b([A-Z][A-Za-z]*\d+)->set(?:Text|Title|Caption)\(\s*(?:QStringLiteral\()?"((?:[^"\\]|\\.)*)"', sources):
        caption.setdefault(m.group(1), m.group(2))
    for m in re.finditer(r'&?\b([A-Z][A-Za-z]*\d+)\s*,\s*"((?:[^"\\]|\\.)*)"', sources):
        caption.setdefault(m.group(1), m.group(2))
    for m in re.finditer(r'\b([A-Z][A-Za-z]*\d+)\s*=', sources):
        if m.group(1) not in order:
            order.append(m.group(1))
    names = {}
    used = set()
    prev_base = None
    pending = []
    for name in sorted(declared, key=lambda n: order.index(n) if n in order else 10**6):
        kind = re.match(r'[A-Za-z]+?(?=\d)', name).group(0)
        suffix = SUFFIX.get(kind, kind)
        cap = caption.get(name, '')
        note = comment.get(name, '')
        if cap == '+':
            base = 'enlarge'
        elif cap == '-':
            base = 'shrink'
        elif kind in ('Bevel', 'Panel') and not cap and not note:
            base = None
        elif kind in ('Label',) and cap.strip().lower() in UNITS and prev_base:
            base = prev_base + 'Unit'
        elif kind in ('Edit', 'ComboBox', 'ScrollBar', 'Timer', 'Image', 'Panel', 'Shape') and note:
            base = camel(words(note))
        elif len(re.findall('[A-Za-z]', cap)) >= 2:
            base = camel(words(cap))
        elif note:
            base = camel(words(note))
        elif cap == '+':
            base = 'enlarge'
        elif cap == '-':
            base = 'shrink'
        elif usage(name, sources):
            base = usage(name, sources)
        elif prev_base:
            base = prev_base + 'Value'
        else:
            base = kind[0].lower() + kind[1:]
        if base and base.endswith('Value') and kind not in ('Label', 'Edit'):
            base = base[:-5]
        if base is None:
            pending.append((name, suffix))
            continue
        for pname, psuffix in pending:
            pbase = base + 'Group'
            k = 0
            while pbase + psuffix in used:
                k += 1
                pbase = base + 'Group' + ORDINAL[k]
            used.add(pbase + psuffix)
            names[pname] = (pbase + psuffix, pbase)
            print('\t'.join([program, window, 'control', pname, pbase + psuffix, 'frame around ' + base]))
        pending = []
        new = base + suffix
        k = 0
        while new in used:
            k += 1
            new = base + ORDINAL[k] + suffix
        if k:
            base = base + ORDINAL[k]
            note = 'REVIEW ' + note
        used.add(new)
        names[name] = (new, base)
        if kind in ('Label', 'Edit') and not (cap.strip().lower() in UNITS) and not base.endswith('Value'):
            prev_base = base
        print('\t'.join([program, window, 'control', name, new, (cap or note).replace('\t', ' ')[:80]]))
    for h, (ctl, ev, note) in sorted(handlers.items()):
        if ctl in names:
            base = names[ctl][1]
            new = 'on' + base[0].upper() + base[1:] + EVENT_WORD.get(ev, ev)
            if ev == 'Timer':
                new = 'on' + names[ctl][0][0].upper() + names[ctl][0][1:]
        else:
            new = 'on' + ctl + ev
        print('\t'.join([program, window, 'handler', h, new, note[:80]]))


main()
