#pragma once
// The receive-chain calculator window: its inputs, results and the button
// that opens the noise prediction.
#include "platform/gui/Form.h"

#include <array>

class QPushButton;

namespace platform {
class TEdit;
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

    // Any change of an input makes the results stale.
    void Edit1Change();

private:
    std::array<platform::TEdit*, 9> results() const;
};

extern TForm28* Form28;
