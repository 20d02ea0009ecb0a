#pragma once
// The revision history window: the releases and their changes, newest first.
#include "platform/gui/Form.h"

class QTreeWidget;

class RevisionHistoryWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit RevisionHistoryWindow(QWidget* owner);
    ~RevisionHistoryWindow() override;

    QTreeWidget* releaseTree;
};

extern RevisionHistoryWindow* revisionHistoryWindow;
