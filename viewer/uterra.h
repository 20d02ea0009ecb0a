#pragma once
// The viewer's main window.
#include "platform/gui/Form.h"

namespace terrazoom {

class TForm1 : public platform::TForm {
    Q_OBJECT
public:
    TForm1();
};

} // namespace terrazoom
