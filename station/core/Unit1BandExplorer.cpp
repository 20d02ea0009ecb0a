// The main window's tuning as the band explorer moves it for the hydrogen
// line and puts it back afterwards.
#include "Unit1.h"

#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "station/measurement/BandExplorer.h"

#include <QPushButton>

#include <utility>

int32_t TForm1::FrequencySliderPosition() const { return ScrollBar1->Position(); }

std::string TForm1::LoConverterText() const { return Edit20->text().toStdString(); }

void TForm1::EnableBandExplorerControls(unsigned controls) {
    const std::pair<unsigned, QWidget*> map[] = {
        {station::MainBandExplorerButton, Button13}, {station::MainLoEdit, Edit20},
        {station::MainSampleRateCombo, ComboBox1},   {station::MainMovingAverageCombo, ComboBox3},
        {station::MainTimeStampCombo, ComboBox4},    {station::MainNoisePlotButton, Button1},
        {station::MainStopNoisePlotButton, Button3},
    };
    for (const auto& [bit, widget] : map)
        if (controls & bit) widget->setEnabled(true);
}

void TForm1::TuneFromSlider(int mhz) { moveSliderAndApply(ScrollBar1, mhz); }

void TForm1::SetLoConverterText(const QString& text) {
    Edit20->setText(text);
    showSystemFrequency(platform::TryStrToInt(text.toStdString()).value_or(0));
}

void TForm1::RestoreTuning(const station::TuningSnapshot& tuning) {
    FrequencySliderMode = tuning.FrequencySliderMode;
    Edit20->setText(QString::fromStdString(tuning.LoText));
    TuneFromSlider(tuning.SliderPosition);
    // A typed frequency need not be the slider's: it comes back as it was.
    CenterFrequency = tuning.CenterFrequency;
    TuningFrequencyHz = tuning.CenterFrequency;
    if (FrequencySliderMode == 0) Edit16->setText(QString::number(tuning.CenterFrequency / 1000000));
    showSystemFrequency(platform::TryStrToInt(tuning.LoText).value_or(0));
    ShowFrequencyEntryMode();
}
