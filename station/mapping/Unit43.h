#pragma once
// The mapping logger window: the noise horizon's log lines, copied to the
// clipboard or saved as "logger.txt" in the data folder.
#include "platform/gui/Form.h"

#include <QStringList>

class QPlainTextEdit;
class QPushButton;

class TForm43 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm43(QWidget* owner);
    ~TForm43() override;

    QPlainTextEdit* Memo1;
    QPushButton* Button1; // "Copy to Clipboard"
    QPushButton* Button2; // "Save to file "logger.txt""

    // What the horizon window and its workers use (UI thread): one line
    // appended, newest last, whether the window is shown or not; all
    // removed.
    void AddLine(const QString& line);
    void ClearLines();
    // The memo's lines as they stand.
    QStringList Lines() const;

    void Button1Click();
    void Button2Click();
};

extern TForm43* Form43;
