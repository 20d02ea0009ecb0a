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

class NoisePredictionWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit NoisePredictionWindow(QWidget* owner);
    ~NoisePredictionWindow() override;

    QPushButton* enlargeButton; // "+"
    QPushButton* shrinkButton;  // "-"
    platform::TEdit* frequencyMhzEdit; // receiving frequency, whole MHz
    QPushButton* downloadButton;      // download and Sun calculation
    QPushButton* otherSourcesButton;  // other sources
    QTableWidget* solarFluxListGrid;   // the solar flux list
    platform::TLabel* fluxSourceLabel; // where the list comes from
    // Flux (Jy) and Y-factor (dB) of Cassiopeia A, Cygnus A, Taurus A,
    // Sagittarius A, Virgo A, 3C273, the Moon and the Sun.
    platform::TEdit *cassiopeiaAFluxJyEdit, *cygnusAFluxJyEdit, *taurusAFluxJyEdit, *sagittariusAFluxJyEdit, *virgoAFluxJyEdit, *c3c273FluxJyEdit, *moonFluxJyEdit, *sunFluxJyEdit;
    platform::TEdit *cassiopeiaAYFactorDbEdit, *cygnusAYFactorDbEdit, *taurusAYFactorDbEdit, *sagittariusAYFactorDbEdit, *virgoAYFactorDbEdit, *c3c273YFactorDbEdit, *moonYFactorDbEdit, *sunYFactorDbEdit;
    platform::TEdit* moonDistanceKmEdit;          // Moon distance (km)
    platform::TEdit* moonAgeDaysEdit;             // Moon age (days)
    platform::TEdit* moonSurfaceTemperatureKEdit; // Moon surface temperature (K)
    platform::TImage* moonPhasesPicture; // the Moon's phases
    QPushButton* closeButton;            // "Close"
    QPushButton* sunNoiseButton;         // Sun calculation (outside the visible area)

    // Opened by the calculator: results and grid cleared, the receiving
    // frequency shown, the window back at its saved place.
    void OpenPrediction();

    void onEnlargeClicked();      // "+"
    void onShrinkClicked();       // "-"
    void onCloseClicked();        // "Close"
    void onDownloadClicked();     // download the flux list, then the Sun calculation
    void onSunNoiseClicked();     // Sun calculation on the local copy
    void onOtherSourcesClicked(); // Moon and radio sources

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

extern NoisePredictionWindow* noisePredictionWindow;
