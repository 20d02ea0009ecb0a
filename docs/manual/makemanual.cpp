// Turns the manual's Markdown sections, in the order given, into
// "SarvenholtManual.pdf" with Qt's own PDF writer, so the build needs no
// document tools. Its fonts are named, never left to the machine's font
// choice (tools/deps.sh installs them), so every machine lays out the same
// pages.
//
// Text a reader copies stays whole: a fenced code block keeps each of its
// lines on one line of the page, and a code span (a command, a path, a
// logged line) is never broken across two lines: where the page would break
// one, the word it begins starts the next line instead.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Qt's own screen resolution for documents, which QTextDocument::print
// takes to size its margins (exported by Qt GUI).
Q_GUI_EXPORT int qt_defaultDpiX();

namespace {

// Margins QTextDocument::print gives a page without margins: 2 mm on the
// writer, and 2 cm of the document's own.
constexpr double PrintWriterMarginMm = 2;
constexpr double PrintDocumentMarginCm = 2;

// A line of a fenced code block: Qt's Markdown reader never breaks it.
bool isCodeBlock(const QTextBlock& block) { return block.blockFormat().nonBreakableLines(); }

// The code spans of running text (fenced code blocks are never broken):
// their first position and the position after them.
std::vector<std::pair<int, int>> codeSpans(const QTextDocument& doc) {
    std::vector<std::pair<int, int>> spans;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (isCodeBlock(block)) continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().fontFixedPitch()) continue;
            const int from = fragment.position(), to = from + fragment.length();
            if (!spans.empty() && spans.back().second == from)
                spans.back().second = to;
            else
                spans.emplace_back(from, to);
        }
    }
    return spans;
}

// A copy of the document laid out as QTextDocument::print lays out its own
// copy for `pdf`, so its lines are the lines of the printed pages.
std::unique_ptr<QTextDocument> laidOutAsPrinted(const QTextDocument& doc, QPdfWriter& pdf) {
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->documentLayout()->setPaintDevice(&pdf);
    const int margin = static_cast<int>(PrintDocumentMarginCm / 2.54 * qt_defaultDpiX());
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setLeftMargin(margin);
    frame.setRightMargin(margin);
    frame.setTopMargin(margin);
    frame.setBottomMargin(margin);
    copy->rootFrame()->setFrameFormat(frame);
    copy->setPageSize(QSizeF(pdf.width(), pdf.height()));
    copy->documentLayout()->documentSize(); // lays it out whole
    return copy;
}

QTextLine lineAt(const QTextDocument& doc, int position) {
    const QTextBlock block = doc.findBlock(position);
    return block.layout()->lineForTextPosition(position - block.position());
}

// The first code span the printed lines break, if any.
std::optional<std::pair<int, int>> firstBrokenSpan(const QTextDocument& doc, QPdfWriter& pdf) {
    const std::unique_ptr<QTextDocument> printed = laidOutAsPrinted(doc, pdf);
    for (const auto& span : codeSpans(*printed))
        if (lineAt(*printed, span.first).lineNumber() != lineAt(*printed, span.second - 1).lineNumber()) return span;
    return std::nullopt;
}

// Moves every code span the page would break to the start of a line: a line
// separator goes before the word the span begins. False, with a message,
// when a span is wider than a whole line.
bool keepCodeSpansWhole(QTextDocument& doc, QPdfWriter& pdf) {
    while (const std::optional<std::pair<int, int>> span = firstBrokenSpan(doc, pdf)) {
        const QTextBlock block = doc.findBlock(span->first);
        int wordStart = span->first;
        while (wordStart > block.position()) {
            const QChar before = doc.characterAt(wordStart - 1);
            if (before.isSpace() || before == QChar::LineSeparator) break;
            --wordStart;
        }
        const std::unique_ptr<QTextDocument> printed = laidOutAsPrinted(doc, pdf);
        if (lineAt(*printed, wordStart).textStart() == wordStart - block.position()) {
            QTextCursor text(&doc);
            text.setPosition(span->first);
            text.setPosition(span->second, QTextCursor::KeepAnchor);
            std::fprintf(stderr, "makemanual: the code span \"%s\" is wider than a line: put it in a code block\n",
                         qPrintable(text.selectedText()));
            return false;
        }
        QTextCursor cursor(&doc);
        cursor.setPosition(wordStart);
        cursor.insertText(QString(QChar::LineSeparator));
    }
    return true;
}

// False, with a message, when a code block's line reaches past the page's
// text into the margin: past the right end of the lines of running text.
bool codeBlocksFit(const QTextDocument& printed) {
    qreal textRight = 0;
    for (QTextBlock block = printed.begin(); block.isValid(); block = block.next()) {
        if (isCodeBlock(block)) continue;
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            textRight = std::max(textRight, layout->lineAt(i).x() + layout->lineAt(i).width());
    }
    for (QTextBlock block = printed.begin(); block.isValid(); block = block.next()) {
        if (!isCodeBlock(block)) continue;
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.x() + line.naturalTextWidth() > textRight) {
                std::fprintf(stderr, "makemanual: the code line \"%s\" is wider than the page: shorten it\n",
                             qPrintable(block.text().mid(line.textStart(), line.textLength())));
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: makemanual OUTPUT.pdf SECTION.md...\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QByteArray markdown;
    for (int i = 2; i < argc; ++i) {
        QFile source(QString::fromLocal8Bit(argv[i]));
        if (!source.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "makemanual: cannot read %s\n", argv[i]);
            return 1;
        }
        markdown += source.readAll();
        markdown += "\n\n";
    }
    const QString textFamily = QStringLiteral("DejaVu Sans");
    const QString codeFamily = QStringLiteral("DejaVu Sans Mono");
    for (const QString& family : {textFamily, codeFamily}) {
        if (QFontInfo(QFont(family)).family() != family) {
            std::fprintf(stderr, "makemanual: the font %s is missing (bash tools/deps.sh installs it)\n",
                         qPrintable(family));
            return 1;
        }
    }
    QTextDocument doc;
    QFont font(textFamily);
    font.setPointSize(10);
    doc.setDefaultFont(font);
    doc.setMarkdown(QString::fromUtf8(markdown));
    // Code takes the system's fixed-pitch font, whatever "monospace" means on
    // this machine: it is set to ours. Code blocks take a point less, so a
    // long command fits the page's width.
    // The spans are gathered first: changing a format may merge fragments.
    std::vector<std::pair<int, int>> spans = codeSpans(doc);
    std::vector<std::pair<int, int>> blocks;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (isCodeBlock(block)) blocks.emplace_back(block.position(), block.position() + block.length() - 1);
    QTextCharFormat code;
    code.setFontFamilies(QStringList{codeFamily});
    QTextCharFormat blockCode = code;
    blockCode.setFontPointSize(9);
    for (const auto& [list, format] : {std::pair{&spans, &code}, std::pair{&blocks, &blockCode}}) {
        for (const auto& [from, to] : *list) {
            QTextCursor cursor(&doc);
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(*format);
        }
    }

    QPdfWriter pdf(QString::fromLocal8Bit(argv[1]));
    pdf.setTitle(QStringLiteral("Sarvenholt user manual"));
    pdf.setCreator(QStringLiteral("Sarvenholt"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // The margins print gives a writer without any (set here, so the lines
    // laid out below are those printed); the document adds margins of 2 cm
    // of its own when it paginates.
    const double m = PrintWriterMarginMm;
    pdf.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
    if (!keepCodeSpansWhole(doc, pdf) || !codeBlocksFit(*laidOutAsPrinted(doc, pdf))) return 1;
    doc.print(&pdf);
    return 0;
}
