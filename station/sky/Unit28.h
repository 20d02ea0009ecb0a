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

class TForm28 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm28(QWidget* owner);
    ~TForm28() override;

    // Inputs: dish diameter, dish efficiency, frequency, loss before LNA,
    // LNA noise figure, LNA gain, loss after LNA, receiver noise figure,
    // T sky, T spillover, bandwidth.
    platform::TEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11;
    // Results: wave length, effective aperture, dish area, antenna gain, HPBW,
    // system noise temperature, system noise figure, G/T, noise floor.
    platform::TEdit *Edit12, *Edit13, *Edit14, *Edit16, *Edit17, *Edit18, *Edit19, *Edit20, *Edit21;
    QPushButton* Button2; // "Calculate RX Chain performancies"
    QPushButton* Button3; // "Calculate expected  noise  from main cosmic radio sources"
    QPushButton* Button1; // "Close"
    // "i" buttons opening the formula pictures.
    QPushButton *Button12, *Button4, *Button5, *Button6, *Button13, *Button11, *Button10, *Button9, *Button8;

    void Button2Click(); // the calculation
    void Button3Click(); // opens the noise prediction
    void Button1Click(); // Close
    // Any change of an input makes the results stale.
    void Edit1Change();

private:
    std::array<platform::TEdit*, 9> results() const;
    // The inputs' texts as numbers, converted in the calculator's order so
    // that the first bad one is the one reported.
    station::RxChainInputs readInputs() const;
};

extern TForm28* Form28;
