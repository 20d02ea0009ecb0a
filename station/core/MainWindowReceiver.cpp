// Receiver settings controls of the main window.
#include "MainWindow.h"

#include "platform/core/NumberFormat.h"
#include "platform/core/Receiver.h"
#include "platform/gui/Chart.h"
#include "platform/gui/ControlHold.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "station/core/MainChoices.h"
#include "station/core/ReceiverIdentity.h"
#include "station/core/SettingsFile.h"
#include "station/core/SystemFrequency.h"
#include "station/measurement/PlotWindow.h"

#include <QFrame>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A typed frequency in MHz that the tuning field (Hz, signed 32 bits) can
// hold; anything else is refused like text that is not a number.
std::optional<int32_t> typedFrequencyHz(const QString& text) {
    auto mhz = platform::TryStrToInt(text.toStdString());
    if (!mhz || *mhz < 0 || *mhz > std::numeric_limits<int32_t>::max() / 1000000) return std::nullopt;
    return *mhz * 1000000;
}

} // namespace

void MainWindow::onSampleRateChanged() {
    if (const auto rate = platform::choiceValue(station::SampleRateChoices(), sampleRateCombo->ItemIndex()))
        SampleRate = *rate;
}

void MainWindow::onMovingAverageChanged() {
    if (const auto length = platform::choiceValue(station::MovingAverageChoices(), movingAverageCombo->ItemIndex()))
        MovingAverageLength = *length;
}

void MainWindow::onTimeStampChanged() {
    const auto stamp = platform::choiceValue(station::TimeStampChoices(), timeStampCombo->ItemIndex());
    if (!stamp) return;
    TimeStampMinutes = stamp->minutes;
    PlotSpeedMax = stamp->plotSpeedMax;
    if (plotWindow) plotWindow->SetPlotSpeedRange(stamp->plotSpeedMax, stamp->minutes != 0);
}

void MainWindow::onGainSliderChanged() {
    tuneReceiver(CenterFrequency, gainSlider->Position() * 5);
    gainDbEdit->setText(QString::fromStdString(platform::FloatToStr(TunerGain / 10.0)));
}

void MainWindow::onGainSliderScrolled() { markParametersChanged(); }

void MainWindow::onFrequencySliderChanged() {
    tuneReceiver(frequencySlider->Position() * 1000000, TunerGain);
    typedFrequencyMhzEdit->setText(QString::number(frequencySlider->Position()));
    showSystemFrequency(platform::StrToInt(loConverterFrequencyMhzEdit->text().toStdString()));
}

void MainWindow::onFrequencySliderScrolled() { markParametersChanged(); }

void MainWindow::showSystemFrequency(int64_t loFrequencyMhz) {
    SystemFrequencyMhz = station::systemFrequencyMhz(loFrequencyMhz, TuningFrequencyHz.load());
    systemFrequencyMhzEdit->setText(QString::number(SystemFrequencyMhz));
}

void MainWindow::enterSliderMode() {
    FrequencySliderMode = 1;
    ShowFrequencyEntryMode();
    sliderModeLamp->repaint();
    typedModeLamp->repaint();
}

void MainWindow::onSliderModeLampClicked() { returnToSliderEntry(); }

// The slider takes the typed value, held to its range. A slider that does not
// move runs no change handler, yet a typed frequency beyond its end may still
// be tuned: the receiver then follows the slider all the same, so that what
// the slider shows is what is received. A typed text that is no number is
// refused before anything changes, so the window never shows slider entry
// at a frequency the receiver is not tuned to. While a scan or map holds
// the receiver, nothing changes until the hold ends.
void MainWindow::returnToSliderEntry() {
    const int typedMhz = platform::StrToInt(typedFrequencyMhzEdit->text().toStdString());
    if (receiverHold_->held()) {
        sliderEntryAfterHold_ = true;
        return;
    }
    enterSliderMode();
    frequencySlider->setPosition(typedMhz);
    if (CenterFrequency != frequencySlider->Position() * 1000000) onFrequencySliderChanged();
}

std::optional<int> MainWindow::SliderEntryAfterHoldMhz() const {
    if (!sliderEntryAfterHold_) return std::nullopt;
    const auto typed = platform::TryStrToInt(typedFrequencyMhzEdit->text().toStdString());
    if (!typed) return frequencySlider->Position();
    return static_cast<int>(std::clamp<int64_t>(*typed, frequencySlider->minimum(), frequencySlider->maximum()));
}

void MainWindow::onTypedModeLampClicked() {
    FrequencySliderMode = 0;
    ShowFrequencyEntryMode();
    sliderModeLamp->repaint();
    typedModeLamp->repaint();
}

void MainWindow::onTypedFrequencyKeyUp() {
    const auto hz = typedFrequencyHz(typedFrequencyMhzEdit->text());
    if (!hz) {
        showSystemFrequency(platform::StrToInt(loConverterFrequencyMhzEdit->text().toStdString()));
        return;
    }
    tuneReceiver(*hz, TunerGain);
    showSystemFrequency(platform::StrToInt(loConverterFrequencyMhzEdit->text().toStdString()));
    markParametersChanged();
}

void MainWindow::onLoConverterFrequencyKeyUp() {
    const auto lo = platform::TryStrToInt(loConverterFrequencyMhzEdit->text().toStdString());
    if (!lo) {
        loConverterFrequencyMhzEdit->setText(QStringLiteral("0"));
        loConverterFrequencyMhzEdit->repaint();
        showSystemFrequency(0);
        return;
    }
    markParametersChanged();
    showSystemFrequency(*lo);
}

station::ReceiverListing MainWindow::listReceiver(platform::ReceiverDriver& driver) {
    const station::ReceiverListing r = station::listReceiver(driver, static_cast<uint32_t>(DeviceIndex.load()));
    if (r.count == 0) return r;
    // Identity strings are bytes from USB; shown as Latin-1 so that no byte is lost.
    receiverNameEdit->setText(QString::fromLatin1(r.name));
    receiverManufacturerEdit->setText(QString::fromLatin1(r.manufacturer));
    receiverProductEdit->setText(QString::fromLatin1(r.product));
    return r;
}

void MainWindow::onCheckReceiverClicked() {
    if (listReceiver(*platform::receiverDriver()).count == 0)
        platform::dialogs().message(QStringLiteral("Sarvenholt Error:\nRTL-SDR not connected "));
}

void MainWindow::onEnlargeClicked() {
    if (MainWindowSizeSteps != 0) applySizeLevel(--MainWindowSizeSteps);
}

void MainWindow::onShrinkClicked() {
    if (MainWindowSizeSteps < 2) applySizeLevel(++MainWindowSizeSteps);
}

// The one place the entry mode is shown: the lit lamp and the usable control.
// The 3D scan window keeps the slider disabled from "3D Plot" until it
// closes, whatever comes back to slider entry meanwhile.
void MainWindow::ShowFrequencyEntryMode() {
    const bool slider = FrequencySliderMode != 0;
    setControlEnabled(typedFrequencyMhzEdit, !slider);
    setControlEnabled(frequencySlider, slider && !scanWindowOpen_);
    platform::setPanelColor(sliderModeLamp, slider ? platform::LampGreen : platform::LampRed);
    platform::setPanelColor(typedModeLamp, slider ? platform::LampRed : platform::LampGreen);
}

// A change of gain or frequency is flagged on the plot's chart: the caption
// no longer names what the receiver does.
void MainWindow::markParametersChanged() {
    if (plotWindow) plotWindow->ShowParametersChanged();
}

// Every path that changes the receiver's frequency or gain comes here, so a
// running measurement's caption is marked also when code moved a control (a
// typed frequency clamped to the slider's range).
void MainWindow::tuneReceiver(int32_t frequencyHz, int32_t gainTenthsDb) {
    if (retuneReceiver(frequencyHz, gainTenthsDb)) markParametersChanged();
}

void MainWindow::setControlEnabled(QWidget* control, bool on) { receiverHold_->setEnabled(control, on); }

void MainWindow::HoldReceiverSettings(unsigned holder, bool on) {
    receiverHold_->hold(holder, on);
    if (receiverHold_->held() || !std::exchange(sliderEntryAfterHold_, false)) return;
    // Slider entry asked for during the hold ("Save settings") comes now.
    if (platform::TryStrToInt(typedFrequencyMhzEdit->text().toStdString()))
        returnToSliderEntry();
    else
        enterSliderMode();
}
