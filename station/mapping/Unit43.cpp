/*
 * Builds the mapping logger window: a wrapping memo with two buttons, one copying its text to the
 * clipboard and one saving it as a file in the current folder. Both buttons read the memo through
 * Lines(), so each sees the memo as it stands at the click. The global Form43 points at the live
 * window.
 */
#include "Unit43.h"

#include "platform/gui/Controls.h"
#include "station/mapping/MappingLog.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

TForm43* Form43 = nullptr;

TForm43::TForm43(QWidget* owner) : platform::TForm(QStringLiteral("TForm43"), owner) {
    Form43 = this;
    setCaption(QStringLiteral("Mapping LOGGER"));
    setDesignClientSize(390, 765);
    centreOnFirstShow();
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(8, 8, 374, 710);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(QStringLiteral("Memo1"));
    Button1 = button(QStringLiteral("Copy to Clipboard"), 8, 728, 180, 29);
    Button2 = button(QStringLiteral("Save to file \"logger.txt\""), 202, 728, 180, 29);
    platform::onClick(Button1, [this] { Button1Click(); });
    platform::onClick(Button2, [this] { Button2Click(); });
}

TForm43::~TForm43() {
    // Cleared only while it still points here, so a window built later keeps its own pointer.
    if (Form43 == this) Form43 = nullptr;
}

void TForm43::AddLine(const QString& line) { Memo1->appendPlainText(line); }

void TForm43::ClearLines() { Memo1->clear(); }

QStringList TForm43::Lines() const {
    // An empty memo has no lines (not one empty line).
    const QString text = Memo1->toPlainText();
    // For example, "a\nb" gives the two lines "a" and "b".
    return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
}

void TForm43::Button1Click() {
    // The selection only highlights the memo; the clipboard text is built from Lines().
    Memo1->selectAll();
    QGuiApplication::clipboard()->setText(station::loggerClipboardText(Lines()));
}

// Into the current folder, the data folder while the program runs.
void TForm43::Button2Click() { station::saveLoggerFile(QDir::currentPath().toStdString(), Lines()); }
