#pragma once
// Every modal box of the programs goes through this service, so that tests
// can record the texts and give the answers.
#include <QString>

#include <deque>
#include <memory>
#include <vector>

class QPrinter;

namespace platform {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Plain message with an OK button (the class library's ShowMessage).
    virtual void message(const QString& text) = 0;
    // Yes/No question; returns true for "Yes".
    virtual bool askYesNo(const QString& caption, const QString& text, bool defaultYes) = 0;
    // The standard exception box for an error that reached an event handler.
    virtual void exception(const QString& text) = 0;
    // Where to print: the print dialog over the installed printers, or, when
    // none is installed, a PDF file chosen in a save dialog (suggested name
    // `pdfName`). nullptr when the user cancels.
    virtual std::unique_ptr<QPrinter> choosePrinter(const QString& pdfName) = 0;
};

// The environment's dialogs (platform/core/Services.h), else real boxes.
Dialogs& dialogs();

// Real boxes, with plain text.
class QtDialogs final : public Dialogs {
public:
    void message(const QString& text) override;
    bool askYesNo(const QString& caption, const QString& text, bool defaultYes) override;
    void exception(const QString& text) override;
    std::unique_ptr<QPrinter> choosePrinter(const QString& pdfName) override;
};

// For tests: records every box and answers questions from a queue (or with
// the default answer once the queue is empty).
class RecordingDialogs final : public Dialogs {
public:
    enum class Kind { Message, Question, Exception, Printer };
    struct Entry {
        Kind kind;
        QString caption;
        QString text;
    };

    void message(const QString& text) override { entries.push_back({Kind::Message, {}, text}); }
    bool askYesNo(const QString& caption, const QString& text, bool defaultYes) override;
    void exception(const QString& text) override { entries.push_back({Kind::Exception, {}, text}); }
    // Answers with a PDF printer writing to `printFile`, or cancels when it
    // is empty.
    std::unique_ptr<QPrinter> choosePrinter(const QString& pdfName) override;

    std::vector<QString> texts() const;
    bool contains(const QString& text) const;

    std::vector<Entry> entries;
    std::deque<bool> answers;
    QString printFile;
};

} // namespace platform
