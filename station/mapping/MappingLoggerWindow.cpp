/*
 * Builds the mapping logger window: a memo with fixed geometry and two buttons that copy its lines
 * to the clipboard or save them as logger.txt through the MappingLog functions. The window sets
 * the global mappingLoggerWindow pointer to itself when built, and clears it on destruction only
 * if it still points here.
 */
#include "MappingLoggerWindow.h"

#include "platform/gui/Controls.h"
#include "station/mapping/MappingLog.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

MappingLoggerWindow* mappingLoggerWindow = nullptr;

MappingLoggerWindow::MappingLoggerWindow(QWidget* owner) : platform::TForm(QStringLiteral("MappingLoggerWindow"), owner) {
    mappingLoggerWindow = this;
    setCaption(QStringLiteral("Mapping LOGGER"));
    setDesignClientSize(390, 765);
    centreOnFirstShow();
    logText = new QPlainTextEdit(this);
    logText->setGeometry(8, 8, 374, 710);
    logText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    logText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    logText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The memo starts with the text "Memo1", and Lines() returns that as one line until ClearLines
    // empties the memo.
    logText->setPlainText(QStringLiteral("Memo1"));
    copyToClipboardButton = button(QStringLiteral("Copy to Clipboard"), 8, 728, 180, 29);
    saveToFileButton = button(QStringLiteral("Save to file \"logger.txt\""), 202, 728, 180, 29);
    platform::onClick(copyToClipboardButton, [this] { onCopyToClipboardClicked(); });
    platform::onClick(saveToFileButton, [this] { onSaveToFileClicked(); });
}

MappingLoggerWindow::~MappingLoggerWindow() {
    if (mappingLoggerWindow == this) mappingLoggerWindow = nullptr;
}

void MappingLoggerWindow::AddLine(const QString& line) { logText->appendPlainText(line); }

void MappingLoggerWindow::ClearLines() { logText->clear(); }

QStringList MappingLoggerWindow::Lines() const {
    // An empty memo has no lines (not one empty line).
    const QString text = logText->toPlainText();
    // Splitting is on '\n' only, so "a\nb" gives two lines.
    return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
}

void MappingLoggerWindow::onCopyToClipboardClicked() {
    // The whole memo is also selected on screen. The clipboard text is built from Lines() joined
    // by CR LF, not from the selection.
    logText->selectAll();
    QGuiApplication::clipboard()->setText(station::loggerClipboardText(Lines()));
}

// Into the current folder, the data folder while the program runs.
void MappingLoggerWindow::onSaveToFileClicked() { station::saveLoggerFile(QDir::currentPath().toStdString(), Lines()); }
