// Turns the manual's Markdown sections, in the order given, into
// "SarvenholtManual.pdf" with Qt's own PDF writer, so the build needs no
// document tools. Its fonts are named, never left to the machine's font
// choice (tools/deps.sh installs them), so every machine lays out the same
// pages.
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <utility>
#include <vector>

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
    // this machine: it is set to ours.
    // The spans are gathered first: changing a format may merge fragments.
    std::vector<std::pair<int, int>> spans;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().fontFixedPitch())
                spans.emplace_back(fragment.position(), fragment.position() + fragment.length());
        }
    }
    QTextCharFormat code;
    code.setFontFamilies(QStringList{codeFamily});
    for (const auto& [from, to] : spans) {
        QTextCursor cursor(&doc);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(code);
    }

    QPdfWriter pdf(QString::fromLocal8Bit(argv[1]));
    pdf.setTitle(QStringLiteral("Sarvenholt user manual"));
    pdf.setCreator(QStringLiteral("Sarvenholt"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // The document adds margins of 2 cm of its own when it paginates.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    doc.print(&pdf);
    return 0;
}
