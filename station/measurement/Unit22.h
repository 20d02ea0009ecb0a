#pragma once
// The "Save samples" dialog: exports the real-time readings of the latest
// measurement as a ".csv" file in the current folder and shows its name.
#include "platform/gui/Form.h"

class QPushButton;
namespace platform {
class TEdit;
class TLabel;
} // namespace platform

class TForm22 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm22(QWidget* owner);
    ~TForm22() override;

    QPushButton* Button1;  // "Save RT ( Real Time ) samples "
    QPushButton* Button2;  // "Close"
    platform::TLabel* Label1; // "File saved in working directory as :"
    platform::TEdit* Edit2;   // name of the last export

    void Button1Click();
    void Button2Click();
    // Writes elements 1 to RtPointIndex of RT_array into the current folder
    // and shows the file's name; a file that could not be written is
    // reported and no name is shown.
    void ExportRealTimeSamples();

};

extern TForm22* Form22;
