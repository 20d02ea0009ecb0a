/*
 * Creates the modal boxes that the program reaches through dialogs(): the environment's Dialogs
 * when it has one, else one shared QtDialogs made on first use. QtDialogs shows real Qt boxes with
 * plain text, and picks a printer or, with none installed, a PDF file. RecordingDialogs keeps an
 * Entry for each box and answers questions from its queue, so tests can check texts and steer
 * answers.
 */
#include "Dialogs.h"

#include "platform/core/Services.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <mutex>

namespace platform {

namespace {
std::mutex dialogsMutex;
// Once made, it lives until the program ends; the mutex stops two threads from each making one.
std::shared_ptr<Dialogs> qtDialogs; // made on first use

QString applicationTitle() {
    QString name = QApplication::applicationName();
    // An empty application name falls back to a fixed title, so a box never has an empty caption.
    return name.isEmpty() ? QStringLiteral("Sarvenholt") : name;
}
} // namespace

Dialogs& dialogs() {
    // The environment keeps its dialogs alive until it is replaced.
    if (Dialogs* d = services().dialogs.get()) return *d;
    // The environment is checked without the lock; only making the fallback is guarded.
    std::lock_guard lock(dialogsMutex);
    if (!qtDialogs) qtDialogs = std::make_shared<QtDialogs>();
    return *qtDialogs;
}

void QtDialogs::message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtDialogs::askYesNo(const QString& caption, const QString& text, bool defaultYes) {
    // Unlike message and exception, this uses the caller's caption and has no parent window.
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::exception(const QString& text) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::unique_ptr<QPrinter> QtDialogs::choosePrinter(const QString& pdfName) {
    QWidget* parent = QApplication::activeWindow();
    // With any printer installed the print dialog is shown; otherwise the save dialog below takes
    // its place.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setCopyCount(1);
        printer->setCollateCopies(true);
        printer->setPrintRange(QPrinter::Selection);
        QPrintDialog dialog(printer.get(), parent);
        // Printing to a file is offered but not preset.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
        if (dialog.exec() != QDialog::Accepted) return nullptr;
        return printer;
    }
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Print to PDF file"), pdfName,
                                                QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty()) return nullptr;
    // "report" becomes "report.pdf"; "a.PDF" is kept as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

std::unique_ptr<QPrinter> RecordingDialogs::choosePrinter(const QString& pdfName) {
    // The suggested name is stored as the entry's text, so texts() and contains() see it.
    entries.push_back({Kind::Printer, {}, pdfName});
    if (printFile.isEmpty()) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(printFile);
    return printer;
}

bool RecordingDialogs::askYesNo(const QString& caption, const QString& text, bool defaultYes) {
    entries.push_back({Kind::Question, caption, text});
    // Once the queue is empty, every question gets its default answer.
    if (answers.empty()) return defaultYes;
    bool a = answers.front();
    answers.pop_front();
    return a;
}

std::vector<QString> RecordingDialogs::texts() const {
    std::vector<QString> out;
    for (const auto& e : entries) out.push_back(e.text);
    return out;
}

// Matches the whole text exactly; captions are not searched.
bool RecordingDialogs::contains(const QString& text) const {
    for (const auto& e : entries)
        if (e.text == text) return true;
    return false;
}

} // namespace platform
