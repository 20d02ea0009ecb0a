#pragma once
// The "Save samples" dialog: exports the real-time readings of the latest
// measurement as a ".csv" file in the current folder and shows its name.
#include "platform/gui/Form.h"

class QPushButton;
namespace platform {
class TEdit;
class TLabel;
} // namespace platform

class SaveSamplesWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit SaveSamplesWindow(QWidget* owner);
    ~SaveSamplesWindow() override;

    QPushButton* saveSamplesButton;  // "Save RT ( Real Time ) samples "
    QPushButton* closeButton;        // "Close"
    platform::TLabel* savedAsLabel; // "File saved in working directory as :"
    platform::TEdit* savedNameEdit; // name of the last export

    void onSaveSamplesClicked();
    void onCloseClicked();
    // Writes elements 1 to RtPointIndex of RT_array into the current folder
    // and shows the file's name; a file that could not be written is
    // reported and no name is shown.
    void ExportRealTimeSamples();

};

extern SaveSamplesWindow* saveSamplesWindow;
