#include "Unit28.h"

#include "platform/gui/Controls.h"
#include "station/core/Unit1.h"

#include <QPushButton>

TForm28* Form28 = nullptr;

TForm28::TForm28(QWidget* owner) : platform::TForm(QStringLiteral("TForm28"), owner) {
    Form28 = this;
    setCaption(QStringLiteral("RX Chain calculations"));
    setDesignClientSize(545, 394);

    Button2 = button(QStringLiteral("Calculate RX Chain performancies"), 8, 8, 221, 37);
    Button3 = button(QStringLiteral("Calculate expected  noise  from main cosmic radio sources"), 235, 8, 302, 37);
    bevel(8, 45, 529, 340);

    struct Row {
        platform::TEdit** edit;
        const char* caption;
        const char* unit;
    };
    const Row inputs[] = {{&Edit1, "Dish diameter", "m"},        {&Edit2, "Dish efficiency", "%"},
                          {&Edit3, "Frequency", "Mhz"},           {&Edit4, "Line loss before LNA", "dB"},
                          {&Edit5, "LNA Noise figure", "dB"},     {&Edit6, "LNA gain", "dB"},
                          {&Edit7, "Line loss after LNA", "dB"},  {&Edit8, "Receiver noise figure", "dB"},
                          {&Edit9, "T sky", "K"},                 {&Edit10, "T spillover", "K"},
                          {&Edit11, "                   Bandwidth", " Hz"}};
    label(QStringLiteral("RX chain main parameters"), 16, 52);
    int y = 74;
    for (const Row& r : inputs) {
        label(QString::fromLatin1(r.caption), 16, y + 3);
        *r.edit = edit(QString(), 160, y, 70, 21);
        label(QString::fromLatin1(r.unit), 236, y + 3);
        (*r.edit)->OnChange = [this] { Edit1Change(); };
        y += 26;
    }
    const Row outputs[] = {{&Edit12, "Wave length", "m"},        {&Edit13, "Effective ant. aperture", "m^2"},
                           {&Edit14, "Dish area", "m^2"},         {&Edit16, "Antenna gain", "dBi"},
                           {&Edit17, "HPBW", "deg"},              {&Edit18, "System noise temp.", "K"},
                           {&Edit19, "System noise figure", "dB"}, {&Edit20, "G/T ratio", "dB/K"},
                           {&Edit21, "Noise floor", "dBm"}};
    label(QStringLiteral("Calculated RX chain performancies"), 279, 52);
    y = 74;
    for (const Row& r : outputs) {
        label(QString::fromLatin1(r.caption), 279, y + 3);
        *r.edit = edit(QString(), 420, y, 70, 21);
        (*r.edit)->setReadOnly(true);
        (*r.edit)->setEnabled(false);
        label(QString::fromLatin1(r.unit), 496, y + 3);
        y += 26;
    }

    setTop(Form1->Form28Top);
    setLeft(Form1->Form28Left);
}

TForm28::~TForm28() {
    if (Form28 == this) Form28 = nullptr;
}

std::array<platform::TEdit*, 9> TForm28::results() const {
    return {Edit12, Edit13, Edit14, Edit16, Edit17, Edit18, Edit19, Edit20, Edit21};
}

void TForm28::Edit1Change() {
    for (platform::TEdit* e : results()) e->clear();
    Button3->setEnabled(false);
}
