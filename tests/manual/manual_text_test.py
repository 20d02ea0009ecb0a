#!/usr/bin/python3
"""Checks that every manual section reaches the built PDF.

usage: manual_text_test.py MANUAL.pdf SECTIONS_FOLDER

The PDF's text (pdftotext) must hold, in file-name order, each section's
first heading and then its last sentence, both taken from the Markdown
source. Markup the reader may swallow (a bare <word> read as an HTML tag)
cuts a section short, and so fails here. The PDF must embed only the DejaVu
fonts the build names, so it lays out alike on every machine.

Every code span and every line of a fenced code block (a command, a path, a
logged line: text a reader copies) must stand whole on one line of the PDF,
wherever it occurs: a command broken across two lines, at a hyphen or a
space, is copied broken.
"""
import html
import pathlib
import re
import subprocess
import sys
import unicodedata


def normalised(text):
    # Ligatures (pdftotext gives "ﬁ") become letters; whitespace goes
    # altogether, since the PDF breaks lines wherever it likes, and so do
    # hyphens, since a line may end in "104-" and the next begin with "byte".
    return re.sub(r"[\s\-\u00ad\u2010]+", "", unicodedata.normalize("NFKC", text))


ESCAPABLE = r"""!"#$%&'()*+,-./:;<=>?@[\]^_`{|}~"""


def plain(markdown):
    """The text the reader shows for one block of inline Markdown."""
    out = []
    for i, part in enumerate(re.split(r"(`+)(.+?)\1", markdown)):
        # re.split with two groups yields: text, ticks, code, text, ...
        if i % 3 == 1:
            continue
        if i % 3 == 2:
            out.append(part.strip())
            continue
        # Escaped characters are set aside so no rule below takes them.
        kept = []

        def keep(m):
            kept.append(m.group(1))
            return "\0%d\0" % (len(kept) - 1)

        t = re.sub(r"\\([" + re.escape(ESCAPABLE) + "])", keep, part)
        t = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", t)
        t = re.sub(r"<((?:https?|ftp)://[^>]*)>", r"\1", t)
        t = t.replace("**", "").replace("__", "")
        t = re.sub(r"(?<![\w*])\*(?=\S)(.+?)(?<=\S)\*(?![\w*])", r"\1", t)
        t = re.sub(r"(?<![\w])_(?=\S)(.+?)(?<=\S)_(?![\w])", r"\1", t)
        t = html.unescape(t)
        t = re.sub(r"\0(\d+)\0", lambda m: kept[int(m.group(1))], t)
        out.append(t)
    return "".join(out)


def first_heading(lines):
    for line in lines:
        m = re.match(r"#{1,6}\s+(.*?)(?:\s+#+)?\s*$", line)
        if m:
            return plain(m.group(1))
    return None


def last_sentence(lines):
    """The last sentence of the last prose block (no heading, table or code)."""
    blocks, block, fenced = [], [], False
    for line in lines + [""]:
        if line.lstrip().startswith(("```", "~~~")):
            fenced = not fenced
            block = []
            continue
        if fenced:
            continue
        if line.strip():
            block.append(line)
        elif block:
            blocks.append(block)
            block = []
    prose = [b for b in blocks if not b[0].startswith("#") and not b[0].lstrip().startswith("|")]
    if not prose:
        return None
    text = " ".join(re.sub(r"^\s*(?:[-*+]|\d+[.)]|>)\s+", "", l).strip() for l in prose[-1])
    sentences = re.split(r"(?<=[.!?])[\"')]*\s+(?=\S)", plain(text).strip())
    return sentences[-1]


CODE_SPAN = re.compile(r"(?<!`)(`+)(?!`)(.+?)(?<!`)\1(?!`)")


def code_texts(lines):
    """The code spans and the lines of fenced code blocks of one section."""
    texts, prose, fenced = [], [], False
    for line in lines + [""]:
        if line.lstrip().startswith(("```", "~~~")):
            fenced = not fenced
            continue
        if fenced:
            if line.strip():
                texts.append(line.strip())
        elif line.strip():
            prose.append(line.strip())
        else:
            # A span may run over a line end of the source, read as a space.
            texts += [m.group(2).strip() for m in CODE_SPAN.finditer(" ".join(prose))]
            prose = []
    return [t for t in texts if t]


def one_line(text):
    return re.sub(r"\s+", " ", unicodedata.normalize("NFKC", text)).strip()


def broken_code(pdf, texts):
    """The code texts that some line end of the PDF cuts (pdftotext -layout).

    Each text is counted where it stands whole on a line and where it
    stands at all, a line end taken for nothing (a break after a hyphen or
    a slash) or for a space."""
    run = subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", str(pdf), "-"],
                         capture_output=True, check=True, text=True)
    lines = [one_line(l) for l in run.stdout.splitlines()]
    joined = "\n".join(lines)
    broken = []
    for text in sorted(texts):
        pattern = "\n?".join("[ \n]" if c == " " else re.escape(c) for c in text)
        anywhere = len(re.findall(pattern, joined))
        whole = sum(l.count(text) for l in lines)
        if anywhere > whole or whole == 0:
            broken.append(text)
    return broken


# The manual's pages have margins of 2 cm; the page number stands in the
# bottom one, below the text.
FOOTER_PT = 72 * 2 / 2.54


def pdf_text(pdf):
    """The PDF's words in reading order, page numbers left out.

    Words are read with their boxes (pdftotext -bbox), so a page number is
    known by where it stands, never by its text, and no tool joins a word
    broken at a line's end with the line below it: a page number cannot
    creep into the text, whatever font lays out the pages."""
    try:
        run = subprocess.run(["pdftotext", "-bbox", "-enc", "UTF-8", str(pdf), "-"],
                             capture_output=True, check=True, text=True)
    except FileNotFoundError:
        sys.exit("pdftotext is missing: install poppler-utils (bash tools/deps.sh)")
    words = []
    for page in re.finditer(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', run.stdout, re.S):
        body_bottom = float(page.group(2)) - FOOTER_PT
        for word in re.finditer(r'<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">(.*?)</word>',
                                page.group(3)):
            if (float(word.group(1)) + float(word.group(2))) / 2 > body_bottom:
                continue
            words.append(html.unescape(word.group(3)))
    return " ".join(words)


def foreign_fonts(pdf):
    """Embedded fonts other than the DejaVu Sans family (pdffonts)."""
    run = subprocess.run(["pdffonts", str(pdf)], capture_output=True, check=True, text=True)
    names = [line.split()[0] for line in run.stdout.splitlines()[2:] if line.strip()]
    if not names:
        return ["(no fonts listed)"]
    return [n for n in names if not re.fullmatch(r"(?:[A-Z]{6}\+)?DejaVuSans(?:Mono)?(?:-\w+)?", n)]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    pdf, folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    sections = sorted(folder.glob("*.md"))
    if not sections:
        sys.exit("no sections in %s" % folder)
    if not pdf.exists():
        sys.exit("%s is missing: build the target 'manual'" % pdf)
    stale = [s.name for s in sections if s.stat().st_mtime > pdf.stat().st_mtime]
    if stale:
        sys.exit("%s is older than %s: build the target 'manual'" % (pdf, ", ".join(stale)))

    text = normalised(pdf_text(pdf))
    fonts = ["font %s in the PDF: the manual names its fonts (DejaVu Sans, DejaVu Sans Mono)" % f
             for f in foreign_fonts(pdf)]
    failures = []
    cursor = 0
    code = []
    for section in sections:
        lines = section.read_text(encoding="utf-8").splitlines()
        code += code_texts(lines)
        heading, last = first_heading(lines), last_sentence(lines)
        if not heading or not last:
            failures.append("%s: no heading or no closing sentence to look for" % section.name)
            continue
        at = text.find(normalised(heading), cursor)
        if at < 0:
            failures.append("%s: heading not in the PDF (after the sections before it): %s" % (section.name, heading))
            continue
        end = text.find(normalised(last), at)
        if end < 0:
            failures.append("%s: last sentence not in the PDF: %s" % (section.name, last))
            continue
        cursor = end + len(normalised(last))
    code = set(map(one_line, code))
    cut = ["code not whole on one line of the PDF: %s" % t for t in broken_code(pdf, code)]
    for f in fonts + failures + cut:
        print(f)
    print("%d of %d sections reach the PDF whole" % (len(sections) - len(failures), len(sections)))
    print("%d of %d code texts stand whole on one line" % (len(code) - len(cut), len(code)))
    return 1 if fonts or failures or cut else 0

if __name__ == "__main__":
    sys.exit(main())
