#pragma once
// The revision history window: the releases and their changes, newest first.
#include "platform/gui/Form.h"

class QTreeWidget;

class TForm13 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm13(QWidget* owner);
    ~TForm13() override;

    QTreeWidget* ListView1;
};

extern TForm13* Form13;
