#!/usr/bin/python3
"""Apply the designer-name rename table (tools/rename/names.tsv) to the tree.

  /usr/bin/python3 tools/rename/apply.py [--dry-run] [--root DIR]

Rows of names.tsv (tab-separated; '#' starts a comment line):
  program  window  kind     old            new              note
  station  TForm14 window   TForm14        BandExplorerWindow
  station  TForm14 file     station/measurement/Unit14   station/measurement/BandExplorerWindow
  station  TForm14 global   Form14         bandExplorerWindow
  station  TForm14 control  Button2        stopButton       "Stop"
  station  TForm14 handler  Button2Click   onStopClicked
  station  -       field    Form14Top      BandExplorerWindowTopPx
  station  TForm19 context  station/sky/SkyTracking.h   -   (bare control names in that file are TForm19's)
  station  TPictureForm  base  TPictureForm  TPictureForm   (a common class of windows: keeps its name;
                                                              its 'member' rows also serve every window derived from it)
  station  tests/station/core/MainWindowTest.cpp  local  MainWindow  MainWindowTest   (that file only)
  station  station/mapping/Unit9.h  edit  <exact old text>  <new text>   (a hand edit, done before the renaming;
                                                              the new text is not renamed further if it uses new names)

A 'file' row names a stem: every tracked file <old>.h, <old>.cpp and <old><Part>.{h,cpp}
is moved to <new>.h, <new>.cpp, <new><Part>.{h,cpp}.

Programs: 'viewer' is viewer/ and tests/viewer/; 'station' is every other file.
Window classes, globals and fields are renamed wherever they stand as a whole
word. Controls and handlers belong to one window: a use is resolved by what is
in front of it (Form14->, TForm14::, a variable or function declared as a
TForm14 pointer/reference/object, in that file or, if only one window type is
ever declared under that name, in any file), or else by the file it is in (the
window's own files, or a 'context' row). Uses that cannot be resolved are
reported.

In tests/ and bench/, a name that a window class is about to take (a test
fixture named MainWindow, say) becomes <Name>Test in that file, unless a 'local'
row says otherwise.

Runs of #include lines that were in alphabetical order are sorted again after
the renaming; trailing comments that stood in one column stand in one column.

Text inside string and character literals never changes (captions, settings
lines, file contents, datagrams), except a literal that is exactly a window
class name (the window's object name, "TForm14") and the paths of #include.

Designer names in files the script does not edit (Markdown, shell, Python,
.cmake) and window pointers left in code or comments are reported, in the dry
run too. After the edits the script greps the tree for designer names the way
the issue does and fails if any is left outside docs/designer-names.md and this
folder.
"""
import argparse
import os
import re
import subprocess
import sys
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
ISSUE_GREP = r'\bTForm[0-9]+|\bUnit[0-9]+|\b(Button|Edit|Label|ComboBox|RadioGroup|CheckBox|Timer|TrackBar|Panel)[0-9]+\b'
SOURCE_EXT = ('.h', '.cpp', '.hpp', '.cc', '.c')
# Window classes, pointers and state fields of the designer (TForm14, Form14, Form14Top).
# A control's or handler's designer name: Button3, Edit11, Button3Click, RChart1, CP1EstimateZVal.
DESIGNER = re.compile(r'[A-Z][A-Za-z]*[0-9]+[A-Za-z0-9]*')
WINDOW_NAME = re.compile(r'\bT?Form[0-9]+[A-Za-z0-9]*\b')
# Files that keep designer names on purpose, or that the lead edits by hand.
KEEP = ('docs/designer-names.md', 'tools/rename/', 'README.md')

# Edits of the build rules that send a station file to the windows library.
CMAKE_EDITS = [
    ('station/CMakeLists.txt',
     '#   Unit<N>*.cpp / Unit<N>*.h  the TFormN windows and their parts\n'
     '#                               -> sv_station_windows (widgets allowed)\n',
     '#   <Name>Window*.cpp / .h      the windows and their parts\n'
     '#                               (MainWindow.cpp, MainWindowFiles.cpp)\n'
     '#                               -> sv_station_windows (widgets allowed)\n'),
    ('station/CMakeLists.txt',
     '# A non-Unit file that includes',
     '# Any other file that includes'),
    ('station/CMakeLists.txt',
     'station/[a-z]+/Unit[0-9]|',
     'station/[a-z]+/[A-Za-z0-9]*Window[A-Za-z0-9]*\\\\.h|'),
    ('station/CMakeLists.txt',
     'if(name MATCHES "^Unit[0-9]+[A-Za-z]*\\\\.(cpp|h)$")',
     'if(name MATCHES "^[A-Z][A-Za-z0-9]*Window[A-Za-z0-9]*\\\\.(cpp|h)$")'),
    ('station/CMakeLists.txt',
     'Move the widget code into the window\'s Unit<N> file, or name the "\n'
     '          "file Unit<N><Part>.cpp if it is part of window TForm<N>.")',
     'Move the widget code into the window\'s <Name>Window file, or name the "\n'
     '          "file <Name>Window<Part>.cpp if it is part of that window.")'),
]


def load_table(path):
    rows = []
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            cols = line.split('\t')
            if len(cols) < 5:
                sys.exit(f'{path}:{n}: expected at least 5 tab-separated columns')
            rows.append(cols[:5] + [cols[5] if len(cols) > 5 else ''])
    return rows


class Table:
    def __init__(self, rows):
        self.classes = defaultdict(dict)   # program -> old class -> new class
        self.globals = defaultdict(dict)   # program -> old global -> new
        self.fields = defaultdict(dict)    # program -> old field -> new
        self.files = defaultdict(dict)     # program -> old stem -> new stem
        self.members = defaultdict(lambda: defaultdict(dict))  # program -> window -> old -> new
        self.context = defaultdict(dict)   # program -> path -> window
        self.bases = defaultdict(set)      # program -> common classes of windows (keep their names)
        self.parent = defaultdict(dict)    # program -> old window class -> base it derives from
        self.shared_decls = defaultdict(dict)  # program -> name -> window, when every file agrees
        self.global_of = defaultdict(dict)  # program -> old global -> window
        self.problems = []
        self.edits = defaultdict(list)     # path -> [(exact old text, new text)]
        self.locals = defaultdict(dict)    # path -> old identifier -> new, in that file only
        for program, window, kind, old, new, _ in rows:
            if kind == 'window':
                self.classes[program][old] = new
            elif kind == 'global':
                self.globals[program][old] = new
                self.global_of[program][old] = window
            elif kind == 'field':
                self.fields[program][old] = new
            elif kind == 'file':
                self.files[program][old] = new
            elif kind in ('control', 'handler', 'member'):
                m = self.members[program][window]
                if old in m and m[old] != new:
                    self.problems.append(f'{program} {window}: {old} has two new names')
                m[old] = new
            elif kind == 'context':
                self.context[program][old] = window
            elif kind == 'base':
                self.bases[program].add(old)
            elif kind == 'local':
                self.locals[window][old] = new
            elif kind == 'edit':
                self.edits[window].append((old.replace('\\t', '\t'), new.replace('\\t', '\t')))
            else:
                self.problems.append(f'unknown kind {kind!r} for {old}')
        for program, windows in self.members.items():
            for window, m in windows.items():
                news = defaultdict(list)
                for o, n in m.items():
                    news[n].append(o)
                for n, olds in news.items():
                    if len(olds) > 1:
                        self.problems.append(f'{program} {window}: {", ".join(olds)} all become {n}')
        self.window_files = defaultdict(lambda: defaultdict(str))


def program_of(path):
    return 'viewer' if path.startswith('viewer/') or path.startswith('tests/viewer/') else 'station'


def tracked_files(root):
    out = subprocess.run(['git', 'ls-files'], cwd=root, capture_output=True, text=True, check=True).stdout
    return [p for p in out.splitlines() if os.path.isfile(os.path.join(root, p))]


def file_moves(table, files):
    """old path -> new path, and old path -> window that owns it."""
    moves, owner = {}, {}
    for program, stems in table.files.items():
        window_of_stem = {}
        for window_row_program, cls in ((program, c) for c in table.classes[program]):
            pass
        for old_stem, new_stem in stems.items():
            d, base = os.path.split(old_stem)
            pat = re.compile(re.escape(base) + r'([A-Z][A-Za-z0-9]*)?\.(h|cpp)$')
            for p in files:
                pd, pb = os.path.split(p)
                if pd == d and program_of(p) == program:
                    m = pat.fullmatch(pb)
                    if m:
                        moves[p] = os.path.join(os.path.dirname(new_stem), os.path.basename(new_stem) +
                                                (m.group(1) or '') + '.' + m.group(2))
    return moves


# --- lexing: split a C++ text into code, comment and literal pieces --------------------

TOKEN = re.compile(r'''
    (?P<raw>R"(?P<delim>[^(\s]*)\((?:.|\n)*?\)(?P=delim)")
  | (?P<str>(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")
  | (?P<chr>'(?:[^'\\\n]|\\.)*')
  | (?P<line>//[^\n]*)
  | (?P<block>/\*(?:.|\n)*?\*/)
''', re.VERBOSE)


def pieces(text):
    """Yields (kind, start, end) with kind in code/comment/literal."""
    pos = 0
    for m in TOKEN.finditer(text):
        # A quote inside a number like 1'000 is a digit separator, not a literal.
        if m.group('chr') and m.start() > 0 and text[m.start() - 1].isalnum():
            continue
        if m.start() > pos:
            yield 'code', pos, m.start()
        kind = 'comment' if (m.group('line') or m.group('block')) else 'literal'
        yield kind, m.start(), m.end()
        pos = m.end()
    if pos < len(text):
        yield 'code', pos, len(text)


IDENT = re.compile(r'[A-Za-z_][A-Za-z_0-9]*')


def declarations(table, program, t):
    """(position, name, window) of variables and functions typed as a window (or as a common class
    of windows, a 'base' row)."""
    out = []
    typed = set(table.classes[program]) | table.bases[program]
    classes = '|'.join(sorted(map(re.escape, typed), key=len, reverse=True))
    globals_ = '|'.join(sorted(map(re.escape, table.globals[program]), key=len, reverse=True))
    if not classes:
        return out
    pats = [
        rf'\b({classes})\b\s*(?:const\s*)?[*&]+\s*(?:const\s+)?([A-Za-z_]\w*)',
        rf'<\s*({classes})\s*>\s*[*&]?\s*([A-Za-z_]\w*)',
        rf'\b({classes})\s+([A-Za-z_]\w*)\s*[({{;=]',
        rf'\b([A-Za-z_]\w*)\s*=\s*(?:new\s+|std::make_unique<\s*)({classes})\b',
    ]
    for i, p in enumerate(pats):
        for m in re.finditer(p, t):
            cls, name = (m.group(2), m.group(1)) if i == 3 else (m.group(1), m.group(2))
            out.append((m.start(), name, cls))  # window ids are the old class names
    if globals_:
        for m in re.finditer(rf'\b(?:auto|const auto)\s*[*&]?\s*([A-Za-z_]\w*)\s*=\s*({globals_})\b', t):
            out.append((m.start(), m.group(1), table.global_of[program][m.group(2)]))
    out.sort()
    return out


def shared_declarations(table, root, files):
    """name -> window for names declared as a window in some file and as no other window in any
    (a rig's `window` member used from another file)."""
    seen = defaultdict(lambda: defaultdict(set))
    for p in files:
        if not p.endswith(SOURCE_EXT) or p.startswith(KEEP):
            continue
        prog = program_of(p)
        for _, name, w in declarations(table, prog, open(os.path.join(root, p), encoding='utf-8').read()):
            seen[prog][name].add(w)
    for prog, names in seen.items():
        for name, ws in names.items():
            if len(ws) == 1:
                table.shared_decls[prog][name] = next(iter(ws))


def window_parents(table, root, files):
    """Window classes derived from a common class of windows (a 'base' row)."""
    for p in files:
        if not p.endswith(SOURCE_EXT) or p.startswith(KEEP):
            continue
        prog = program_of(p)
        if not table.bases[prog]:
            continue
        text = open(os.path.join(root, p), encoding='utf-8').read()
        for cls in table.classes[prog]:
            for base in table.bases[prog]:
                if re.search(rf'\bclass\s+{re.escape(cls)}\b[^;{{]*:[^;{{]*\b{re.escape(base)}\b', text):
                    table.parent[prog][cls] = base


class FileRenamer:
    def __init__(self, table, path, text, own_window, moves, report):
        self.t = table
        self.path = path
        self.text = text
        self.program = program_of(path)
        self.own = own_window
        self.moves = moves
        self.report = report
        self.classes = table.classes[self.program]
        self.globals = table.globals[self.program]
        self.fields = table.fields[self.program]
        self.members = table.members[self.program]
        self.all_members = set()
        for m in self.members.values():
            self.all_members.update(m)
        self.decls = self.declarations()
        blank = list(text)
        for kind, a, b in pieces(text):
            if kind != 'code':
                for i in range(a, b):
                    if blank[i] != '\n':
                        blank[i] = ' '
        self.code_text = ''.join(blank)

    def declarations(self):
        return declarations(self.t, self.program, self.text)

    def window_of_class(self, cls):
        return cls  # window ids are the old class names

    def qualifier_window(self, pos, in_comment):
        """The window that a member use at pos belongs to, from what is written before it."""
        t = self.text if in_comment else self.code_text
        i = pos
        j = i
        while j > 0 and t[j - 1] in ' \t\n' and not in_comment:
            j -= 1
        if t[max(0, j - 2):j] == '::':
            k = j - 2
            m = re.search(r'([A-Za-z_]\w*)\s*$', t[max(0, k - 80):k])
            if m and (m.group(1) in self.classes or m.group(1) in self.t.bases[self.program]):
                return m.group(1)
            return None if m else self.own
        if t[max(0, j - 2):j] == '->':
            k = j - 2
        elif t[max(0, j - 1):j] == '.' and j >= 2 and (t[j - 2].isalpha() or t[j - 2] in '_)]'):
            k = j - 1
        else:
            return 'bare'
        while k > 0 and t[k - 1] in ' \t\n' and not in_comment:
            k -= 1
        before = t[max(0, k - 200):k]
        call = False
        if before.endswith(')'):
            # name(...)->x : a function returning a window; only empty argument lists are followed.
            m = re.search(r'([A-Za-z_]\w*)\s*\(\s*\)$', before)
            if not m:
                return None
            call = True
            name = m.group(1)
        else:
            m = re.search(r'([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?$', before)
            if not m:
                return None
            name = m.group(1)
        if name == 'this':
            return self.own
        if name in self.globals:
            return self.t.global_of[self.program][name]
        cands = [(p, w) for p, n, w in self.decls if n == name]
        if cands:
            earlier = [w for p, w in cands if p < pos]
            return earlier[-1] if earlier else cands[0][1]
        return self.t.shared_decls[self.program].get(name)

    def rename_identifier(self, name, start, in_comment):
        local = self.t.locals.get(self.path, {})
        if name in local:
            return local[name]
        if name in self.classes:
            return self.classes[name]
        if name in self.globals:
            return self.globals[name]
        if name in self.fields:
            return self.fields[name]
        if name not in self.all_members:
            return name
        q = self.qualifier_window(start, in_comment)
        if q == 'bare':
            q = self.own
        base = self.t.parent[self.program].get(q)
        if base and name not in self.members.get(q, {}) and name in self.members.get(base, {}):
            q = base  # a member the window has from its common class
        if q is None or q not in self.members or name not in self.members[q]:
            if q is not None and q in self.members:
                if DESIGNER.fullmatch(name):
                    self.report.append(f'{self.path}:{self.line_of(start)}: {name} is no control of {q} in the table'
                                       + (' (comment)' if in_comment else ''))
                return name  # a member of another kind of object (a chart's Label1 and such)
            if not DESIGNER.fullmatch(name) and q is None and self.own is None:
                return name  # not a designer name the issue asks about, in a file of no window
            self.report.append(f'{self.path}:{self.line_of(start)}: cannot tell whose {name} this is'
                               + (' (comment)' if in_comment else ''))
            return name
        return self.members[q][name]

    def line_of(self, pos):
        return self.text.count('\n', 0, pos) + 1

    def include_path(self, lit):
        inner = lit[1:-1]
        d = os.path.dirname(self.path)
        full = os.path.normpath(os.path.join(d, inner)) if '/' not in inner else inner
        if full in self.moves:
            new = self.moves[full]
            return '"' + (os.path.basename(new) if '/' not in inner else new) + '"'
        return lit

    def run(self):
        t = self.text
        out = []
        for kind, a, b in pieces(t):
            seg = t[a:b]
            if kind == 'literal':
                line_start = t.rfind('\n', 0, a) + 1
                if re.match(r'\s*#\s*include\s*$', t[line_start:a]):
                    out.append(self.include_path(seg))
                elif seg.startswith('"') and seg[1:-1] in self.classes:
                    out.append('"' + self.classes[seg[1:-1]] + '"')
                else:
                    out.append(seg)
                continue
            res = []
            pos = 0
            for m in IDENT.finditer(seg):
                res.append(seg[pos:m.start()])
                name = m.group(0)
                if re.fullmatch(r'Unit[0-9]+[A-Za-z0-9]*', name):
                    res.append(self.unit_stem(name))
                else:
                    res.append(self.rename_identifier(name, a + m.start(), kind == 'comment'))
                pos = m.end()
            res.append(seg[pos:])
            out.append(''.join(res))
        return ''.join(out)

    def unit_stem(self, name):
        """A file stem named in a comment (Unit14, Unit1Files): the file's new stem."""
        for old, new in self.t.files[self.program].items():
            base = os.path.basename(old)
            if name == base or (name.startswith(base) and name[len(base)].isupper()):
                return os.path.basename(new) + name[len(base):]
        return name


def trailing_comments(text):
    """line index -> column of a // comment that follows code on that line."""
    out = {}
    for kind, a, b in pieces(text):
        if kind == 'comment' and text.startswith('//', a):
            line_start = text.rfind('\n', 0, a) + 1
            if text[line_start:a].strip():
                out[text.count('\n', 0, a)] = a - line_start
    return out


def realign_comments(before, after):
    """Trailing comments that stood in one column before the renaming stand in one column after it."""
    old_cols, new_cols = trailing_comments(before), trailing_comments(after)
    old_lines, lines = before.split('\n'), after.split('\n')
    if len(old_lines) != len(lines):
        return after
    i = 0
    while i < len(lines):
        if i not in old_cols:
            i += 1
            continue
        j = i
        while j + 1 in old_cols and old_cols[j + 1] == old_cols[i]:
            j += 1
        run = range(i, j + 1)
        if j > i and any(lines[k] != old_lines[k] for k in run) and all(k in new_cols for k in run):
            code = {k: lines[k][:new_cols[k]].rstrip() for k in run}
            gap = min(old_cols[k] - len(old_lines[k][:old_cols[k]].rstrip()) for k in run)
            col = max(len(c) for c in code.values()) + max(gap, 1)
            for k in run:
                lines[k] = code[k].ljust(col) + lines[k][new_cols[k]:]
        i = j + 1
    return '\n'.join(lines)


INCLUDE_LINE = re.compile(r'#\s*include\s+"([^"]+)"\s*')


def resort_includes(before, after):
    """A run of #include "..." lines that was in alphabetical order before the renaming is again after it."""
    old_lines, lines = before.split('\n'), after.split('\n')
    if len(old_lines) != len(lines):
        return after
    i = 0
    while i < len(lines):
        j = i
        while j < len(lines) and INCLUDE_LINE.fullmatch(old_lines[j]) and INCLUDE_LINE.fullmatch(lines[j]):
            j += 1
        if j - i > 1:
            old_paths = [INCLUDE_LINE.fullmatch(l).group(1) for l in old_lines[i:j]]
            if old_paths == sorted(old_paths) and lines[i:j] != old_lines[i:j]:
                lines[i:j] = sorted(lines[i:j], key=lambda l: INCLUDE_LINE.fullmatch(l).group(1))
        i = max(j, i + 1)
    return '\n'.join(lines)


def literals(text, classes):
    """The string and character literals of a text, without #include paths and window object names."""
    out = []
    names = set(classes) | set(classes.values())
    for kind, a, b in pieces(text):
        if kind == 'literal':
            line_start = text.rfind('\n', 0, a) + 1
            if re.match(r'\s*#\s*include\s*$', text[line_start:a]) or text[a + 1:b - 1] in names:
                continue
            out.append(text[a:b])
    return out


def cmake_rename(text, moves, cmake_dir):
    for old, new in moves.items():
        if os.path.dirname(old) == cmake_dir:
            text = re.sub(r'(?<![\w/])' + re.escape(os.path.basename(old)) + r'\b', os.path.basename(new), text)
    return text


def issue_grep(root):
    out = subprocess.run(['git', 'grep', '-nE', ISSUE_GREP], cwd=root, capture_output=True, text=True).stdout
    return [l for l in out.splitlines() if not l.startswith(KEEP)]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--root', default=os.path.normpath(os.path.join(HERE, '..', '..')))
    ap.add_argument('--table', default=os.path.join(HERE, 'names.tsv'))
    ap.add_argument('--dry-run', action='store_true', help='report what would change, change nothing')
    args = ap.parse_args()
    root = args.root
    table = Table(load_table(args.table))
    if table.problems:
        print('\n'.join(table.problems))
        sys.exit('rename table is inconsistent')

    files = tracked_files(root)
    moves = file_moves(table, files)
    window_parents(table, root, files)
    shared_declarations(table, root, files)
    # Which window owns which (old) file.
    owner = {}
    for program, stems in table.files.items():
        pass
    stem_window = {}
    with open(args.table, encoding='utf-8') as f:
        for line in f:
            cols = line.rstrip('\n').split('\t')
            if len(cols) >= 5 and cols[2] == 'file':
                stem_window[(cols[0], cols[3])] = cols[1]
    for old, new in moves.items():
        prog = program_of(old)
        for (p, stem), w in stem_window.items():
            d, base = os.path.split(stem)
            if p == prog and os.path.dirname(old) == d and os.path.basename(old).startswith(base) and \
                    re.fullmatch(re.escape(base) + r'([A-Z][A-Za-z0-9]*)?\.(h|cpp)', os.path.basename(old)):
                owner[old] = w
    for program, ctx in table.context.items():
        for path, w in ctx.items():
            owner[path] = w

    report = []
    changed = {}
    # Every designer-named member declared in a window's header needs a row.
    designer = re.compile(r'\b[A-Z][A-Za-z]*[0-9]+[A-Za-z0-9]*\b')
    for p, w in owner.items():
        if not p.endswith('.h') or not os.path.exists(os.path.join(root, p)):
            continue
        text = open(os.path.join(root, p), encoding='utf-8').read()
        prog = program_of(p)
        known = set(table.members[prog].get(w, {})) | set(table.classes[prog]) | set(table.globals[prog]) | \
            set(table.fields[prog])
        for kind, a, b in pieces(text):
            if kind != 'code':
                continue
            for m in designer.finditer(text[a:b]):
                n = m.group(0)
                if n not in known and not re.fullmatch(r'Unit[0-9]+\w*|Q\w+|[A-Z]+[0-9]*|\w*3D\w*', n):
                    report.append(f'{p}: {n} of {w} has no row in the table')
                    known.add(n)
    # A new window, pointer or field name must not stand anywhere yet (a test
    # fixture named MainWindow, say), unless a 'local' row renames it there.
    # In tests and benchmarks a class name about to be taken becomes <Name>Test.
    notes = []
    for p in files:
        if not p.endswith(SOURCE_EXT) or p.startswith(KEEP):
            continue
        prog = program_of(p)
        taken = set(table.classes[prog].values()) | set(table.globals[prog].values()) | \
            set(table.fields[prog].values())
        text = open(os.path.join(root, p), encoding='utf-8').read()
        tokens = set(IDENT.findall(text))
        for kind, a, b in pieces(text):
            if kind != 'code':
                continue
            for m in IDENT.finditer(text, a, b):
                name = m.group(0)
                if name in taken and name not in table.locals.get(p, {}) and p.startswith(('tests/', 'bench/')) \
                        and name in table.classes[prog].values() and name + 'Test' not in tokens:
                    table.locals[p][name] = name + 'Test'
                    notes.append(f'{p}: {name} becomes {name}Test (a name the window class takes)')
                if m.group(0) in taken and m.group(0) not in table.locals.get(p, {}):
                    report.append(f'{p}:{text.count(chr(10), 0, m.start()) + 1}: {m.group(0)} already names '
                                  'something here; add a local row')
                    taken = taken - {m.group(0)}
    # A new name must not be taken already in the files of its window.
    own_tokens = defaultdict(set)
    for p, w in owner.items():
        if os.path.exists(os.path.join(root, p)):
            own_tokens[(program_of(p), w)].update(IDENT.findall(open(os.path.join(root, p), encoding='utf-8').read()))
    for program, windows in table.members.items():
        for w, m in windows.items():
            for o, n in m.items():
                if n in own_tokens[(program, w)] and n not in m:
                    report.append(f'{program} {w}: new name {n} (for {o}) is already used in the window\'s files')
    for p in files:
        full = os.path.join(root, p)
        if p.startswith(KEEP):
            continue
        if p.endswith(SOURCE_EXT):
            text = open(full, encoding='utf-8').read()
            edited = text
            for old, rep in table.edits.get(p, []):
                if edited.count(old) != 1:
                    report.append(f'{p}: hand edit text not found once: {old!r}')
                edited = edited.replace(old, rep)
            new = resort_includes(edited, realign_comments(
                edited, FileRenamer(table, p, edited, owner.get(p), moves, report).run()))
            if literals(edited, table.classes[program_of(p)]) != literals(new, table.classes[program_of(p)]):
                report.append(f'{p}: a string literal would change')
            for kind, a, b in pieces(new):
                if kind != 'literal':
                    for m in WINDOW_NAME.finditer(new, a, b):
                        report.append(f'{p}:{new.count(chr(10), 0, m.start()) + 1}: window name {m.group(0)} '
                                      'is left (add a row)')
        elif os.path.basename(p) == 'CMakeLists.txt':
            text = open(full, encoding='utf-8').read()
            new = cmake_rename(text, moves, os.path.dirname(p))
        else:
            continue
        if new != text:
            changed[p] = new
    for path, old, new in CMAKE_EDITS:
        text = changed.get(path, open(os.path.join(root, path), encoding='utf-8').read())
        if text.count(old) != 1:
            report.append(f'{path}: build rule text to replace not found once: {old.splitlines()[0]!r}')
            continue
        changed[path] = text.replace(old, new)

    # Designer names in files this script does not edit: the manual, scripts, CI.
    for p in files:
        if p.endswith(SOURCE_EXT) or p.startswith(KEEP) or os.path.basename(p) == 'CMakeLists.txt':
            continue
        try:
            text = open(os.path.join(root, p), encoding='utf-8').read()
        except (UnicodeDecodeError, OSError):
            continue
        for n, line in enumerate(text.splitlines(), 1):
            if re.search(ISSUE_GREP, line) or WINDOW_NAME.search(line):
                report.append(f'{p}:{n}: designer name in a file the script does not edit: {line.strip()[:100]}')

    print(f'{len(moves)} files to move, {len(changed)} files to edit')
    for note in notes:
        print('note:', note)
    for r in report:
        print('unresolved:', r)
    if args.dry_run:
        for o, n in sorted(moves.items()):
            print(f'move {o} -> {n}')
        return 1 if report else 0
    for p, text in changed.items():
        with open(os.path.join(root, p), 'w', encoding='utf-8') as f:
            f.write(text)
    for o, n in sorted(moves.items()):
        subprocess.run(['git', 'mv', o, n], cwd=root, check=True)
    left = issue_grep(root)
    if left:
        print('designer names left (the issue grep):')
        print('\n'.join(left))
    if left or report:
        return 1
    print('done: no designer names left')
    return 0


if __name__ == '__main__':
    sys.exit(main())
