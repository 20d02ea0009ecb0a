// Receiver settings controls of the main window.
#include "Unit1.h"

#include "platform/core/NumberFormat.h"
#include "platform/core/Receiver.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "station/core/MainChoices.h"
#include "station/core/ReceiverIdentity.h"
#include "station/core/SettingsFile.h"
#include "station/core/SystemFrequency.h"
#include "station/measurement/Unit6.h"

#include <QFrame>
#include <QPushButton>

#include <limits>

namespace {

// A typed frequency in MHz that the tuning field (Hz, signed 32 bits) can
// hold; anything else is refused like text that is not a number.
std::optional<int32_t> typedFrequencyHz(const QString& text) {
    auto mhz = platform::TryStrToInt(text.toStdString());
    // The ceiling is INT32_MAX / 1000000 = 2147. So 2147 MHz becomes 2147000000 Hz, while 2148 and
    // any negative value are refused.
    if (!mhz || *mhz < 0 || *mhz > std::numeric_limits<int32_t>::max() / 1000000) return std::nullopt;
    return *mhz * 1000000;
}

} // namespace

void TForm1::ComboBox1Change() {
    // When choiceValue yields nothing for the selected index, SampleRate keeps its previous value.
    if (const auto rate = platform::choiceValue(station::SampleRateChoices(), ComboBox1->ItemIndex()))
        SampleRate = *rate;
}

void TForm1::ComboBox3Change() {
    if (const auto length = platform::choiceValue(station::MovingAverageChoices(), ComboBox3->ItemIndex()))
        MovingAverageLength = *length;
}

void TForm1::ComboBox4Change() {
    // One time-stamp choice sets both the stamp interval and the plot-speed ceiling. A choice with
    // no value changes neither.
    const auto stamp = platform::choiceValue(station::TimeStampChoices(), ComboBox4->ItemIndex());
    if (!stamp) return;
    TimeStampMinutes = stamp->minutes;
    PlotSpeedMax = stamp->plotSpeedMax;
    // An open plot window gets the new speed ceiling, plus a flag that is true only for a nonzero
    // stamp interval.
    if (Form6) Form6->SetPlotSpeedRange(stamp->plotSpeedMax, stamp->minutes != 0);
}

void TForm1::ScrollBar2Change() {
    // The gain is the position times 5, shown divided by 10: position 7 gives TunerGain 35,
    // displayed as 3.5.
    TunerGain = ScrollBar2->Position() * 5;
    Edit11->setText(QString::fromStdString(platform::FloatToStr(TunerGain / 10.0)));
}

void TForm1::ScrollBar2Scroll() { markParametersChanged(); }

void TForm1::ScrollBar1Change() {
    // The slider position is in MHz: position 1420 gives 1420000000 Hz, which is also copied to
    // TuningFrequencyHz.
    CenterFrequency = ScrollBar1->Position() * 1000000;
    TuningFrequencyHz = CenterFrequency.load();
    Edit16->setText(QString::number(ScrollBar1->Position()));
    // The system frequency is recomputed from the LO typed in Edit20 and the new tuning frequency.
    showSystemFrequency(platform::StrToInt(Edit20->text().toStdString()));
}

void TForm1::ScrollBar1Scroll() { markParametersChanged(); }

void TForm1::showSystemFrequency(int64_t loFrequencyMhz) {
    SystemFrequencyMhz = station::systemFrequencyMhz(loFrequencyMhz, TuningFrequencyHz.load());
    Edit21->setText(QString::number(SystemFrequencyMhz));
}

void TForm1::enterSliderMode() {
    FrequencySliderMode = 1;
    ShowFrequencyEntryMode();
    Panel1->repaint();
    Panel2->repaint();
}

void TForm1::Panel1Click() {
    enterSliderMode();
    // The typed MHz value is copied into the slider, so both controls agree after the switch.
    ScrollBar1->setPosition(platform::StrToInt(Edit16->text().toStdString()));
}

void TForm1::Panel2Click() {
    FrequencySliderMode = 0;
    ShowFrequencyEntryMode();
    Panel1->repaint();
    Panel2->repaint();
}

void TForm1::Edit16KeyUp() {
    const auto hz = typedFrequencyHz(Edit16->text());
    // Text that is not a usable MHz value leaves the frequency as it was, but the system frequency
    // display is still refreshed.
    if (!hz) {
        showSystemFrequency(platform::StrToInt(Edit20->text().toStdString()));
        return;
    }
    CenterFrequency = *hz;
    TuningFrequencyHz = *hz;
    showSystemFrequency(platform::StrToInt(Edit20->text().toStdString()));
    markParametersChanged();
}

void TForm1::Edit20KeyUp() {
    const auto lo = platform::TryStrToInt(Edit20->text().toStdString());
    // Text that is not a number is replaced by 0 and shown at once. The system frequency then uses
    // LO 0, and parameters are not marked changed.
    if (!lo) {
        Edit20->setText(QStringLiteral("0"));
        Edit20->repaint();
        showSystemFrequency(0);
        return;
    }
    markParametersChanged();
    showSystemFrequency(*lo);
}

station::ReceiverListing TForm1::listReceiver(platform::ReceiverDriver& driver) {
    const station::ReceiverListing r = station::listReceiver(driver, static_cast<uint32_t>(DeviceIndex.load()));
    // A count of 0 leaves Edit1 to Edit3 with whatever they showed before.
    if (r.count == 0) return r;
    // Identity strings are bytes from USB; shown as Latin-1 so that no byte is lost.
    Edit1->setText(QString::fromLatin1(r.name));
    Edit2->setText(QString::fromLatin1(r.manufacturer));
    Edit3->setText(QString::fromLatin1(r.product));
    return r;
}

void TForm1::Button4Click() {
    if (listReceiver(*platform::receiverDriver()).count == 0)
        platform::dialogs().message(QStringLiteral("Sarvenholt Error:\nRTL-SDR not connected "));
}

void TForm1::Button16Click() {
    // The size level stays within 0..2. This button steps down only from above 0, and Button17
    // steps up only from below 2.
    if (Form1SizeSteps != 0) applySizeLevel(--Form1SizeSteps);
}

void TForm1::Button17Click() {
    if (Form1SizeSteps < 2) applySizeLevel(++Form1SizeSteps);
}

// The one place the entry mode is shown: the lit lamp and the usable control.
void TForm1::ShowFrequencyEntryMode() {
    const bool slider = FrequencySliderMode != 0;
    // Exactly one of Edit16 and ScrollBar1 is usable, and the green lamp marks that one.
    Edit16->setEnabled(!slider);
    ScrollBar1->setEnabled(slider);
    platform::setPanelColor(Panel1, slider ? platform::LampGreen : platform::LampRed);
    platform::setPanelColor(Panel2, slider ? platform::LampRed : platform::LampGreen);
}

// A change of gain or frequency is flagged on the plot's chart: the caption
// no longer names what the receiver does.
void TForm1::markParametersChanged() {
    // Without a plot window there is nothing to flag.
    if (Form6) Form6->ShowParametersChanged();
}
