// The main window's tuning as the band explorer moves it for the hydrogen
// line and puts it back afterwards, and the controls it holds while open.
#include "MainWindow.h"

#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "station/measurement/BandExplorer.h"

#include <QPushButton>

#include <initializer_list>
#include <utility>

int32_t MainWindow::FrequencySliderPosition() const { return frequencySlider->Position(); }

std::string MainWindow::LoConverterText() const { return loConverterFrequencyMhzEdit->text().toStdString(); }

void MainWindow::EnableBandExplorerControls(unsigned controls) {
    const std::pair<unsigned, QWidget*> map[] = {
        {station::MainBandExplorerButton, bandExplorerButton}, {station::MainLoEdit, loConverterFrequencyMhzEdit},
        {station::MainSampleRateCombo, sampleRateCombo},   {station::MainMovingAverageCombo, movingAverageCombo},
        {station::MainTimeStampCombo, timeStampCombo},    {station::MainNoisePlotButton, noisePlotButton},
        {station::MainStopNoisePlotButton, stopNoisePlotButton},
    };
    for (const auto& [bit, widget] : map)
        if (controls & bit) setControlEnabled(widget, true);
}

void MainWindow::enableUnlessBandExplorerOpen(std::initializer_list<QWidget*> controls) {
    if (BandExplorerOpen == 1) return;
    for (QWidget* w : controls) setControlEnabled(w, true);
}

void MainWindow::TuneFromSlider(int mhz) { moveSliderAndApply(frequencySlider, mhz); }

void MainWindow::SetLoConverterText(const QString& text) {
    loConverterFrequencyMhzEdit->setText(text);
    showSystemFrequency(platform::TryStrToInt(text.toStdString()).value_or(0));
}

void MainWindow::RestoreTuning(const station::TuningSnapshot& tuning) {
    FrequencySliderMode = tuning.FrequencySliderMode;
    loConverterFrequencyMhzEdit->setText(QString::fromStdString(tuning.LoText));
    TuneFromSlider(tuning.SliderPosition);
    // A typed frequency need not be the slider's: it comes back as it was.
    tuneReceiver(tuning.CenterFrequency, TunerGain);
    if (FrequencySliderMode == 0) typedFrequencyMhzEdit->setText(QString::number(tuning.CenterFrequency / 1000000));
    showSystemFrequency(platform::TryStrToInt(tuning.LoText).value_or(0));
    ShowFrequencyEntryMode();
}
