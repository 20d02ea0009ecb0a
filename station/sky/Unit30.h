#pragma once
// The noise prediction window: the Sun's noise rise from the downloaded solar
// flux list, and the Moon's and six bright radio sources' from their models.
#include "platform/gui/Form.h"

#include <atomic>
#include <memory>
#include "platform/core/WorkerThread.h"

class QPushButton;
class QTableWidget;

namespace platform {
class TEdit;
class TImage;
class UiMailbox;
} // namespace platform
namespace station {
struct SolarFluxFetch;
}

class TForm30 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm30(QWidget* owner);
    ~TForm30() override;

    QPushButton* Button12; // "+"
    QPushButton* Button13; // "-"
    platform::TEdit* Edit3; // receiving frequency, whole MHz
    QPushButton* Button3;  // download and Sun calculation
    QPushButton* Button5;  // other sources
    QTableWidget* StringGrid1; // the solar flux list
    platform::TLabel* Label7;  // where the list comes from
    // Flux (Jy) and Y-factor (dB) of Cassiopeia A, Cygnus A, Taurus A,
    // Sagittarius A, Virgo A, 3C273, the Moon and the Sun.
    platform::TEdit *Edit21, *Edit19, *Edit20, *Edit22, *Edit4, *Edit10, *Edit17, *Edit1;
    platform::TEdit *Edit28, *Edit26, *Edit27, *Edit29, *Edit8, *Edit9, *Edit24, *Edit2;
    platform::TEdit* Edit6; // Moon distance (km)
    platform::TEdit* Edit5; // Moon age (days)
    platform::TEdit* Edit7; // Moon surface temperature (K)
    platform::TImage* Image1; // the Moon's phases
    QPushButton* Button1;     // "Close"
    QPushButton* Button4;     // Sun calculation (outside the visible area)

    // Opened by the calculator: results and grid cleared, the receiving
    // frequency shown, the window back at its saved place.
    void OpenPrediction();

    void Button12Click(); // "+"
    void Button13Click(); // "-"
    void Button1Click();  // "Close"
    void Button3Click();  // download the flux list, then the Sun calculation
    void Button4Click();  // Sun calculation on the local copy
    void Button5Click();  // Moon and radio sources

    bool DownloadRunning() const { return download_ != nullptr; }

protected:
    void FormShow() override;

private:
    void finishDownload(const station::SolarFluxFetch& fetch);
    void showMoonPictureByLevel();

    // The download runs on its own thread; its outcome comes back through the
    // mailbox. Closing the program cancels and joins it.
    std::unique_ptr<platform::UiMailbox> mailbox_;
    std::unique_ptr<platform::WorkerThread> download_;
    std::atomic<bool> cancelDownload_{false};
};

extern TForm30* Form30;
