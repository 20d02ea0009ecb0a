#pragma once
// The mapping logger window: the noise horizon's log lines, copied to the
// clipboard or saved as "logger.txt" in the data folder.
#include "platform/gui/Form.h"

#include <QStringList>

class QPlainTextEdit;
class QPushButton;

class MappingLoggerWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit MappingLoggerWindow(QWidget* owner);
    ~MappingLoggerWindow() override;

    QPlainTextEdit* logText;
    QPushButton* copyToClipboardButton; // "Copy to Clipboard"
    QPushButton* saveToFileButton;      // "Save to file "logger.txt""

    // What the horizon window and its workers use (UI thread): one line
    // appended, newest last, whether the window is shown or not; all
    // removed.
    void AddLine(const QString& line);
    void ClearLines();
    // The memo's lines as they stand.
    QStringList Lines() const;

    void onCopyToClipboardClicked();
    void onSaveToFileClicked();
};

extern MappingLoggerWindow* mappingLoggerWindow;
