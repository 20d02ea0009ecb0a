#pragma once
// The receive-chain calculator window: its inputs, results, the formula
// pictures behind them and the button that opens the noise prediction.
#include "platform/gui/Form.h"

#include <array>

class QPushButton;

namespace platform {
class TEdit;
}
namespace station {
struct RxChainInputs;
}

class ReceiveChainWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit ReceiveChainWindow(QWidget* owner);
    ~ReceiveChainWindow() override;

    // Inputs: dish diameter, dish efficiency, frequency, loss before LNA,
    // LNA noise figure, LNA gain, loss after LNA, receiver noise figure,
    // T sky, T spillover, bandwidth.
    platform::TEdit *dishDiameterEdit, *dishEfficiencyEdit, *frequencyEdit, *lineLossBeforeLnaEdit, *lnaNoiseFigureEdit, *lnaGainEdit, *lineLossAfterLnaEdit, *receiverNoiseFigureEdit, *skyTemperatureKEdit, *spilloverTemperatureKEdit, *bandwidthEdit;
    // Results: wave length, effective aperture, dish area, antenna gain, HPBW,
    // system noise temperature, system noise figure, G/T, noise floor.
    platform::TEdit *waveLengthEdit, *effectiveApertureEdit, *dishAreaEdit, *antennaGainEdit, *beamWidthEdit, *systemNoiseTemperatureEdit, *systemNoiseFigureEdit, *gOverTEdit, *noiseFloorEdit;
    QPushButton* calculateButton;       // "Calculate RX Chain performancies"
    QPushButton* noisePredictionButton; // "Calculate expected  noise  from main cosmic radio sources"
    QPushButton* closeButton;           // "Close"
    // "i" buttons opening the formula pictures.
    QPushButton *skyNoisePictureButton, *spilloverPictureButton, *effectiveAperturePictureButton, *dishGainPictureButton, *beamWidthPictureButton, *systemNoiseTemperaturePictureButton, *systemNoiseFigurePictureButton, *gOverTPictureButton, *noiseFloorPictureButton;

    void onCalculateClicked();       // the calculation
    void onNoisePredictionClicked(); // opens the noise prediction
    void onCloseClicked();           // Close
    // Any change of an input makes the results stale.
    void onDishDiameterChanged();

private:
    std::array<platform::TEdit*, 9> results() const;
    // The inputs' texts as numbers, converted in the calculator's order so
    // that the first bad one is the one reported.
    station::RxChainInputs readInputs() const;
};

extern ReceiveChainWindow* receiveChainWindow;
