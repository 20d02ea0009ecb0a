// The main window's tuning as the band explorer moves it for the hydrogen
// line and puts it back afterwards.
#include "Unit1.h"

#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "station/measurement/BandExplorer.h"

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
