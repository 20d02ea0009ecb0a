// Turns the manual's Markdown sections, in the order given, into
// "SarvenholtManual.pdf" with Qt's own PDF writer, so the build needs no
// document tools.
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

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
    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    doc.setDefaultFont(font);
    doc.setMarkdown(QString::fromUtf8(markdown));

    QPdfWriter pdf(QString::fromLocal8Bit(argv[1]));
    pdf.setTitle(QStringLiteral("Sarvenholt user manual"));
    pdf.setCreator(QStringLiteral("Sarvenholt"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // The document adds margins of 2 cm of its own when it paginates.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    doc.print(&pdf);
    return 0;
}
