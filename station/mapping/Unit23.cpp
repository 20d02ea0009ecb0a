#include "Unit23.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Services.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/Guard.h"
#include "platform/gui/Meter.h"
#include "station/core/Unit1.h"
#include "station/mapping/HorizonGrid.h"
#include "station/mapping/Unit16.h"
#include "station/mapping/Unit200.h"
#include "station/mapping/Unit43.h"
#include "station/measurement/CaptureThread.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/sky/RotatorProtocol.h"
#include "station/sky/Unit19.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

TForm23* Form23 = nullptr;

namespace horizon = station::horizon;

namespace {

constexpr float StepValues[6] = {1, 2, 3, 4, 5, 10};

QString fmt(const char* picture, double v) { return QString::fromStdString(platform::FormatFloat(picture, v)); }
QString general(double v) { return QString::fromStdString(platform::FloatToStr(v)); }
double numberOf(const QString& text) { return platform::TryStrToFloat(text.toStdString()).value_or(0.0); }

// "hh:mm:ss" of a span, hours counted modulo 24.
QString elapsedText(qint64 seconds) {
    if (seconds < 0) seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg((seconds / 3600) % 24, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString dateTimeText(const QDateTime& t) { return t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

} // namespace

TForm23::TForm23(QWidget* owner) : platform::TForm(QStringLiteral("TForm23"), owner) {
    Form23 = this;
    setCaption(QStringLiteral("Noise Horizon MAP"));
    setDesignClientSize(789, 569);
    Rotator = std::make_unique<station::RotatorLink>(platform::guardedPost(RotatorMailbox));
    Rotator->OnAnswerNow = [this](const station::rotator::Answer& a) {
        ReadBacks.set(a.kind == station::rotator::Answer::Kind::Elevation, a.value);
    };
    Rotator->OnAnswer = [this](const station::rotator::Answer& a) { onAnswer(a); };
    buildControls();
    connectHandlers();

    // Constructor steps: lists, mode, steps off, place, dials, list indexes,
    // targets, count, size level.
    OnTheFlyMode = 0;
    ComboBox8->setItemIndex(1);
    for (QRadioButton* r : steps_) r->setEnabled(false);
    setTop(Form1->Form23Top);
    setLeft(Form1->Form23Left);
    Meter1->setLimitWatchLow(true, Form1->HorizonAzMin);
    Meter1->setLimitWatchHigh(true, Form1->HorizonAzMax);
    Meter2->setLimitWatchLow(true, Form1->HorizonElMin);
    Meter2->setLimitWatchHigh(true, Form1->HorizonElMax);
    ComboBox1->setItemIndex(Form1->HorizonAzMinIndex);
    ComboBox2->setItemIndex(Form1->HorizonAzMaxIndex);
    ComboBox3->setItemIndex(Form1->HorizonElMinIndex);
    ComboBox4->setItemIndex(Form1->HorizonElMaxIndex);
    ComboBox5->setItemIndex(Form1->HorizonDampingIndex);
    ComboBox6->setItemIndex(Form1->HorizonAccuracyIndex);
    Edit4->setText(fmt("00.0", Form1->HorizonAzMin));
    Edit5->setText(fmt("00.0", Form1->HorizonElMin));
    countSamples();
    applySizeLevel(std::clamp(Form1->Form23SizeSteps, 0, 4));
}

TForm23::~TForm23() {
    raiseStops();
    Rotator->Switch(false);
    if (worker_) {
        worker_->Detach();
        if (!worker_->WaitFor(5000)) park_.Keep(std::move(worker_));
    }
    worker_.reset();
    if (reader_) {
        reader_->Detach();
        if (!reader_->WaitFor(3000)) park_.Keep(std::move(reader_));
    }
    reader_.reset();
    if (capture_ && !capture_->WaitFor(3000)) park_.Keep(std::move(capture_));
    capture_.reset();
    park_.WaitFor(10000);
    if (Form23 == this) Form23 = nullptr;
}

void TForm23::buildControls() {
    using platform::TMeter;
    Meter1 = new TMeter(this);
    setDesignGeometry(Meter1, QRect(16, 16, 370, 200));
    Meter1->setMin(0);
    Meter1->setMax(361);
    Meter1->setArcDegrees(270);
    Meter1->setDecimals(0);
    Meter1->setTicks(5);
    Meter1->setCaption(QStringLiteral("AZIMUTH"));
    Meter2 = new TMeter(this);
    setDesignGeometry(Meter2, QRect(402, 16, 370, 200));
    Meter2->setMin(0);
    Meter2->setMax(90);
    Meter2->setArcDegrees(90);
    Meter2->setDecimals(0);
    Meter2->setTicks(5);
    Meter2->setCaption(QStringLiteral("ELEVATION"));
    for (TMeter* m : {Meter1, Meter2}) m->setZoneColor(Qt::red);
    Edit1 = edit(QStringLiteral("0"), 130, 170, 60, 21);
    Edit4 = edit(QStringLiteral("0"), 210, 170, 60, 21);
    Edit2 = edit(QStringLiteral("0"), 516, 170, 60, 21);
    Edit5 = edit(QStringLiteral("0"), 596, 170, 60, 21);
    for (platform::TEdit* e : {Edit1, Edit4, Edit2, Edit5}) e->setEnabled(false);

    label(QStringLiteral("Location"), 16, 232);
    Edit13 = edit(QStringLiteral("Default"), 16, 250, 180, 21);
    label(QStringLiteral("Azimuth limits ( Min, Max in deg. )"), 16, 280);
    ComboBox1 = combo(16, 298, 85, 21);
    ComboBox2 = combo(111, 298, 85, 21);
    label(QStringLiteral("Elevation  limits ( Min, Max in deg. )"), 16, 326);
    ComboBox3 = combo(16, 344, 85, 21);
    ComboBox4 = combo(111, 344, 85, 21);
    label(QStringLiteral("Scan mode"), 216, 232);
    ComboBox8 = combo(216, 250, 180, 21);
    label(QStringLiteral("Antenna oscillation damping  time (ms)"), 216, 280);
    ComboBox5 = combo(216, 298, 180, 21);
    label(QStringLiteral("System pointing accuracy (deg.)"), 216, 326);
    ComboBox6 = combo(216, 344, 180, 21);
    for (platform::TComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox8})
        c->setEditable(false);
    for (int i = 0; i <= 35; ++i) ComboBox1->addItem(fmt("0.0", i * 10));
    for (int i = 0; i <= 35; ++i) ComboBox2->addItem(fmt("0.0", i * 10));
    ComboBox2->addItem(QStringLiteral("359.0"));
    for (int i = 0; i <= 9; ++i) {
        ComboBox3->addItem(fmt("0.0", i * 10));
        ComboBox4->addItem(fmt("0.0", i * 10));
    }
    platform::fillCombo(ComboBox5, horizon::dampingChoices());
    platform::fillCombo(ComboBox6, horizon::accuracyChoices());
    ComboBox8->addItem(QStringLiteral("On-the-fly"));
    ComboBox8->addItem(QStringLiteral("Step-by-step"));

    auto* stepBox = groupBox(QStringLiteral("Allowed Az / El steps (deg)"), 16, 374, 380, 46);
    const char* captions[] = {"1", "2", "3", "4", "5", "10"};
    QRadioButton** buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3,
                                &RadioButton4, &RadioButton5, &RadioButton6};
    for (size_t i = 0; i < 6; ++i) {
        *buttons[i] = new QRadioButton(QString::fromLatin1(captions[i]), stepBox);
        (*buttons[i])->setGeometry(12 + 60 * static_cast<int>(i), 18, 50, 20);
        steps_[i] = *buttons[i];
    }

    Button9 = button(QStringLiteral("MAP"), 16, 430, 90, 32);
    SpeedButton1 = button(QString(), 112, 430, 40, 32);
    SpeedButton1->setToolTip(QStringLiteral("Stop"));
    // Our own picture: a red square, the stop sign of the window.
    {
        QPixmap stop(18, 18);
        stop.fill(Qt::transparent);
        QPainter p(&stop);
        p.setBrush(QColor(200, 0, 0));
        p.setPen(Qt::NoPen);
        p.drawRect(2, 2, 14, 14);
        SpeedButton1->setIcon(QIcon(stop));
    }
    Button8 = button(QStringLiteral("Save readings"), 158, 430, 110, 32);
    Button5 = button(QStringLiteral("3D Plot"), 274, 430, 122, 32);
    Button10 = button(QStringLiteral("Pstrotator settings"), 16, 468, 136, 28);
    Button14 = button(QStringLiteral("Activate Clicker"), 158, 468, 110, 28);
    Button1 = button(QStringLiteral("+"), 274, 468, 30, 28);
    Button2 = button(QStringLiteral("-"), 310, 468, 30, 28);
    Button6 = button(QStringLiteral("Close"), 346, 468, 50, 28);

    Label18 = label(QStringLiteral("PstRotator active : MAPPING ENABLED "), 16, 514);
    Label17 = label(QStringLiteral("PstRotator not active : MAPPING DISABLED "), 16, 514);
    Label18->setStyleSheet(QStringLiteral("color: green;"));
    Label17->setStyleSheet(QStringLiteral("color: red;"));
    Label17->setVisible(false);

    auto row = [this](const QString& caption, int y, int width = 230) {
        label(caption, 420, y + 3);
        platform::TEdit* e = edit(QString(), 540, y, width, 21);
        e->setReadOnly(true);
        return e;
    };
    Edit7 = row(QStringLiteral("Phase in progress"), 232);
    Edit3 = row(QStringLiteral("Noise level"), 258, 80);
    label(QStringLiteral("dB"), 626, 261);
    ProgressBar1 = progressBar(650, 260, 120, 16, 50);
    Edit14 = row(QStringLiteral("Number of samples"), 284, 80);
    Edit15 = row(QStringLiteral("Current sample"), 310, 80);
    Edit8 = row(QStringLiteral("Scan start time"), 336);
    Edit9 = row(QStringLiteral("Scan end time"), 362);
    Edit10 = row(QStringLiteral("Elapsed time"), 388, 80);
    Edit18 = row(QStringLiteral("Logger"), 414);
    Button15 = button(QStringLiteral("Show full logger"), 540, 440, 130, 28);

    // Outside the client area: pressed and read by code.
    Button3 = button(QStringLiteral("AZ ?"), 16, 590, 60, 25);
    Button13 = button(QStringLiteral("EL ?"), 82, 590, 60, 25);
    Button4 = button(QStringLiteral("Initialize scales"), 148, 590, 100, 25);
    Button7 = button(QStringLiteral("Check 3"), 254, 590, 60, 25);
    Button11 = button(QStringLiteral("Check 4"), 320, 590, 60, 25);
    Button12 = button(QStringLiteral("Check 359"), 386, 590, 70, 25);
    Edit16 = edit(QString(), 16, 620, 120, 21);  // "Datagram"
    Edit22 = edit(QString(), 142, 620, 40, 21);  // "Datagram lenght"
    Edit17 = edit(QString(), 188, 620, 40, 21);  // "Datagram kind"
    Edit6 = edit(QString(), 234, 620, 80, 21);   // "Value"
    Edit12 = edit(QString(), 320, 620, 60, 21);  // "Read number"
    Edit11 = edit(QString(), 386, 620, 60, 21);
    Edit29 = edit(QString(), 16, 650, 70, 21);  // "Current position"
    Edit28 = edit(QString(), 92, 650, 70, 21);  // "Comparision"
    Edit24 = edit(QString(), 168, 650, 70, 21); // "Reference table value"
    Edit20 = edit(QString(), 244, 650, 50, 21); // "Index Flash"
    Edit26 = edit(QString(), 300, 650, 70, 21); // "Misalignment"
    ListBox1 = new QListWidget(this);
    ListBox2 = new QListWidget(this);
    ListBox3 = new QListWidget(this);
    ListBox4 = new QListWidget(this);
    int x = 800;
    for (QListWidget* l : {ListBox1, ListBox2, ListBox3, ListBox4}) {
        setDesignGeometry(l, QRect(x, 16, 60, 200));
        x += 66;
    }
}

void TForm23::connectHandlers() {
    using platform::onClick;
    onClick(Button9, [this] { Button9Click(); });
    onClick(SpeedButton1, [this] { SpeedButton1Click(); });
    onClick(Button8, [this] { Button8Click(); });
    onClick(Button5, [this] { Button5Click(); });
    onClick(Button10, [this] { Button10Click(); });
    onClick(Button14, [this] { Button14Click(); });
    onClick(Button15, [this] { Button15Click(); });
    onClick(Button6, [this] { Button6Click(); });
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button13, [this] { Button13Click(); });
    onClick(Button4, [this] { Button4Click(); });
    onClick(Button7, [this] { Button7Click(); });
    onClick(Button11, [this] { Button11Click(); });
    onClick(Button12, [this] { Button12Click(); });
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    ComboBox2->OnChange = [this] { ComboBox2Change(); };
    ComboBox3->OnChange = [this] { ComboBox3Change(); };
    ComboBox4->OnChange = [this] { ComboBox4Change(); };
    ComboBox5->OnChange = [this] { ComboBox5Change(); };
    ComboBox6->OnChange = [this] { ComboBox6Change(); };
    ComboBox8->OnChange = [this] { ComboBox8Change(); };
    const std::array<void (TForm23::*)(), 6> clicks = {&TForm23::RadioButton1Click, &TForm23::RadioButton2Click,
                                                      &TForm23::RadioButton3Click, &TForm23::RadioButton4Click,
                                                      &TForm23::RadioButton5Click, &TForm23::RadioButton6Click};
    for (size_t i = 0; i < 6; ++i) {
        // Runs whenever the button becomes checked, by the user or by code.
        connect(steps_[i], &QRadioButton::toggled, this, [this, click = clicks[i]](bool on) {
            if (on) platform::guarded([&] { (this->*click)(); });
        });
    }
    Edit1->OnChange = [this] { Edit1Change(); };
    Edit4->OnChange = [this] { Edit1Change(); };
    Edit2->OnChange = [this] { Edit2Change(); };
    Edit5->OnChange = [this] { Edit2Change(); };
}

// --- small pieces -------------------------------------------------------------

void TForm23::countSamples() {
    NumberOfSamples = station::horizonSampleCount(Form1->HorizonAzMin, Form1->HorizonAzMax, Form1->HorizonElMin,
                                                  Form1->HorizonElMax, Form1->HorizonStep);
    Edit14->setText(QString::number(NumberOfSamples));
}

void TForm23::setStep(float stepDeg) {
    Form1->HorizonStep = stepDeg;
    countSamples();
}

void TForm23::ShowRotatorPresence(bool active) {
    Label18->setVisible(active);
    Label17->setVisible(!active);
    if (!active) {
        Button9->setEnabled(false);
        Button8->setEnabled(false);
    }
}

void TForm23::ResetProgress() { ProgressBar1->setValue(0); }

void TForm23::ShowStep(float stepDeg) {
    for (size_t i = 0; i < 6; ++i)
        if (stepDeg == StepValues[i]) steps_[i]->setChecked(true);
}

void TForm23::ShowPhase(const QString& text) { Edit7->setText(text); }

bool TForm23::Mapping() const { return worker_ && !worker_->Finished(); }

void TForm23::RadioButton1Click() { setStep(1); }
void TForm23::RadioButton2Click() { setStep(2); }
void TForm23::RadioButton3Click() { setStep(3); }
void TForm23::RadioButton4Click() { setStep(4); }
void TForm23::RadioButton5Click() { setStep(5); }
void TForm23::RadioButton6Click() { setStep(10); }

void TForm23::Edit1Change() { Meter1->setValue(numberOf(Edit1->text())); }
void TForm23::Edit2Change() { Meter2->setValue(numberOf(Edit2->text())); }

void TForm23::Button1Click() {
    if (Form1->Form23SizeSteps != 0) applySizeLevel(--Form1->Form23SizeSteps);
}

void TForm23::Button2Click() {
    if (Form1->Form23SizeSteps <= 0) applySizeLevel(++Form1->Form23SizeSteps);
}

void TForm23::Button3Click() {
    platform::BusyDelay(100);
    Rotator->AskAzimuth();
    platform::BusyDelay(100);
}

void TForm23::Button13Click() {
    platform::BusyDelay(100);
    Rotator->AskElevation();
    platform::BusyDelay(100);
}

void TForm23::Button4Click() {
    Rotator->AskAzimuth();
    platform::BusyDelay(100);
    Rotator->AskElevation();
    platform::BusyDelay(100);
    Meter1->setValue(numberOf(Edit1->text()));
    Meter2->setValue(numberOf(Edit2->text()));
}

void TForm23::Button10Click() { Form16->show(); }

void TForm23::Button14Click() { Form200->show(); }

void TForm23::Button15Click() {
    if (Button15->text() == QStringLiteral("Hide full logger")) {
        Button15->setText(QStringLiteral("Show full logger"));
        Form43->hide();
    } else {
        Button15->setText(QStringLiteral("Hide full logger"));
        Form43->show();
    }
}

void TForm23::Button5Click() {
    Form1->StartViewer();
}

// --- limits and steps -----------------------------------------------------------

void TForm23::limitChange(int which) {
    platform::TComboBox* own[] = {ComboBox1, ComboBox2, ComboBox3, ComboBox4};
    platform::TComboBox* partner[] = {ComboBox2, ComboBox1, ComboBox4, ComboBox3};
    int32_t* indexField[] = {&Form1->HorizonAzMinIndex, &Form1->HorizonAzMaxIndex, &Form1->HorizonElMinIndex,
                             &Form1->HorizonElMaxIndex};
    station::AtomicSingle* field[] = {&Form1->HorizonAzMin, &Form1->HorizonAzMax, &Form1->HorizonElMin,
                                      &Form1->HorizonElMax};
    const int index = own[which]->ItemIndex();
    const bool minimum = which % 2 == 0;
    const bool accepted = minimum ? index < partner[which]->ItemIndex() : index > partner[which]->ItemIndex();
    if (!accepted) {
        own[which]->setItemIndex(*indexField[which]);
        return;
    }
    const float value = (which == 1 && index == 36) ? 359.0f : static_cast<float>(index * 10);
    *field[which] = value;
    for (QRadioButton* r : steps_) r->setEnabled(true);
    runChecks();
    *indexField[which] = index;
    platform::TMeter* meter = which < 2 ? Meter1 : Meter2;
    if (minimum) meter->setLimitWatchLow(true, value);
    else meter->setLimitWatchHigh(true, value);
    countSamples();
}

void TForm23::ComboBox1Change() { limitChange(0); }
void TForm23::ComboBox2Change() { limitChange(1); }
void TForm23::ComboBox3Change() { limitChange(2); }
void TForm23::ComboBox4Change() { limitChange(3); }

void TForm23::ComboBox5Change() {
    const int index = ComboBox5->ItemIndex();
    if (index < 0) return;
    Form1->HorizonDampingMs = platform::choiceValue(horizon::dampingChoices(), index).value_or(100);
    runChecks();
    Form1->HorizonDampingIndex = index;
}

void TForm23::ComboBox6Change() {
    const int index = ComboBox6->ItemIndex();
    if (index < 0) return;
    Form1->HorizonAccuracy = platform::choiceValue(horizon::accuracyChoices(), index).value_or(1.0f);
    runChecks();
    Form1->HorizonAccuracyIndex = index;
}

void TForm23::ComboBox8Change() {
    OnTheFlyMode = ComboBox8->ItemIndex() == 0 ? 1 : 0;
    Form43->ClearLines();
}

void TForm23::runChecks() {
    Button7Click();
    Button11Click();
    Button12Click();
}

void TForm23::Button7Click() {
    bool allowed = true;
    for (platform::TComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        if (c->ItemIndex() != 36 && c->ItemIndex() % 3 != 0) allowed = false;
    RadioButton3->setEnabled(allowed);
}

void TForm23::Button11Click() {
    bool allowed = true;
    for (platform::TComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        if (c->ItemIndex() != 36 && c->ItemIndex() % 2 != 0) allowed = false;
    RadioButton4->setEnabled(allowed);
}

void TForm23::Button12Click() {
    if (ComboBox2->ItemIndex() != 36) return;
    RadioButton1->setEnabled(true);
    for (size_t i = 1; i < 6; ++i) steps_[i]->setEnabled(false);
}

void TForm23::enableSettings(bool on) {
    for (platform::TComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox8})
        c->setEnabled(on);
    for (QRadioButton* r : steps_) r->setEnabled(on);
}

// --- the rotator's answers --------------------------------------------------------

void TForm23::onAnswer(const station::rotator::Answer& a) {
    if (Form19->PstRotatorActive != 1) {
        Button9->setEnabled(false);
        return;
    }
    const bool azimuth = a.kind == station::rotator::Answer::Kind::Azimuth;
    if (azimuth) {
        Edit1->setText(a.value);
        Form1->RotatorAzimuth = static_cast<float>(numberOf(a.value));
    } else {
        Edit2->setText(a.value);
    }
    Edit16->setText(a.datagram);
    Edit22->setText(QString::number(a.datagram.size()));
    Edit17->setText(a.datagram.left(1));
    Edit6->setText(a.value);
}

// --- MAP, stop, close -------------------------------------------------------------

void TForm23::raiseStops() {
    Form1->StopCapture = 1;
    Form1->StopHorizon = 1;
    Form1->StopHorizonSpare = 1;
    Form1->StopFlashRead = 1;
}

// The threads of the last run end before a new one starts; one that does not
// end in time is parked and ends on its own.
void TForm23::endRunThreads() {
    // The last run's worker may wait for this very thread: its calls are
    // cancelled first (the logger is cleared for the new map anyway).
    if (worker_) worker_->Detach();
    if (worker_ && !worker_->WaitFor(5000)) park_.Keep(std::move(worker_));
    worker_.reset();
    // A late reader is detached first, so that clearing StopFlashRead for
    // the next map cannot revive it.
    if (reader_ && !reader_->WaitFor(3000)) {
        reader_->Detach();
        park_.Keep(std::move(reader_));
    }
    reader_.reset();
    if (capture_ && !capture_->WaitFor(3000)) park_.Keep(std::move(capture_));
    capture_.reset();
}

void TForm23::startReader() {
    std::vector<double> grid;
    for (int c = 0; c < Map.azimuthCount(); ++c) grid.push_back(std::trunc(Map.azimuthAt(c)));
    station::FlashReadInputs in{*Form1, grid, [this] { Rotator->Stop(); }};
    if (WorkerTimeScale != 1) {
        // Tests run the reader on the worker's shortened clock.
        const double scale = WorkerTimeScale;
        const auto start = std::chrono::steady_clock::now();
        in.clockMs = [scale, start] {
            return static_cast<uint64_t>(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() * scale);
        };
        in.sleep = [scale](int ms) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms / scale));
        };
    }
    station::FlashReadView v{[this](const station::flash::FlashReading& r) { StoreFlashReading(r); },
                             [this](const station::flash::FlashTarget& t) { ShowFlashTarget(t); },
                             [](const QString& line) { Form43->AddLine(line); }};
    lastFlashBlocks_ = Form1->CaptureBlockCount.load(); // blocks of earlier runs are no fresh samples
    reader_ = std::make_unique<station::TFlashRead>(std::move(in), std::move(v), platform::guardedPost(RotatorMailbox));
    reader_->Start();
}

void TForm23::StoreFlashReading(const station::flash::FlashReading& r) {
    // The same capture blocks as the reading before: the receiver delivers
    // nothing, and the map stops instead of recording the same value again.
    if (r.captureBlockCount == 0 || r.captureBlockCount == lastFlashBlocks_) {
        if (stopPressed_) return;
        SpeedButton1Click();
        platform::dialogs().message(QStringLiteral("Sarvenholt Error:\nNo samples arrive from the receiver.\nThe "
                                                   "map was stopped; the readings taken so far can be saved."));
        return;
    }
    lastFlashBlocks_ = r.captureBlockCount;
    Map.store(r.levelDb); // a reading past the grid is counted, not stored
    ReadingsTaken = ReadingsTaken + 1;
    HorizonEndTime = platform::localNow();
    Edit8->setText(dateTimeText(HorizonStartTime));
    Edit9->setText(dateTimeText(HorizonEndTime));
    Edit10->setText(elapsedText(HorizonStartTime.secsTo(HorizonEndTime)));
    ProgressBar1->setValue(std::clamp(static_cast<int>(std::trunc(r.lastBlockDb)), 0, 50));
    Edit3->setText(fmt("###.##", r.levelDb));
    Edit15->setText(QString::number(ReadingsTaken.load()));
}

void TForm23::ShowFlashTarget(const station::flash::FlashTarget& t) {
    Edit29->setText(general(t.rotatorAzimuthDeg));
    Edit28->setText(general(t.targetAzimuthDeg));
    Edit26->setText(general(t.distanceDeg));
    Edit20->setText(QString::number(t.index));
    Edit24->setText(general(t.targetAzimuthDeg));
}

void TForm23::startCapture() {
    const platform::UiCaller failures(platform::guardedPost(RotatorMailbox));
    capture_ = std::make_unique<station::MyCaptureThread>(
        *Form1, platform::receiverDriver(), [failures](const station::CaptureFailure& failure) {
            failures.Queue([failure] {
                platform::dialogs().message(QString::fromStdString(station::captureFailureMessage(failure)));
            });
        });
    capture_->Start();
}

horizon::HorizonView TForm23::view() {
    horizon::HorizonView v;
    v.showLogLine = [this](const QString& line) { Edit18->setText(line); };
    v.appendLogLine = [](const QString& line) {
        Form43->AddLine(platform::localNow().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" - ") + line);
    };
    v.appendLogHead = [](const QString& line) { Form43->AddLine(line); };
    // A phase the worker sent before it saw the stop does not cover "Ready".
    v.phase = [this](const QString& text) {
        if (!stopPressed_) Edit7->setText(text);
    };
    v.azimuthTarget = [this](double deg) {
        Form1->HorizonUiSemaphore.wait();
        Edit4->setText(fmt("00.0", deg));
        Form1->HorizonUiSemaphore.release();
    };
    v.elevationTarget = [this](double deg) {
        Form1->HorizonUiSemaphore.wait();
        Edit5->setText(fmt("00.0", deg));
        Form1->HorizonUiSemaphore.release();
    };
    v.reading = [this](int k, const horizon::GridPoint& p, const horizon::NoiseLevel& l) { showReading(k, p, l); };
    v.finalEnable = [this] {
        for (platform::TComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6})
            c->setEnabled(true);
        Button8->setEnabled(true);
        for (QRadioButton* r : steps_) r->setEnabled(true);
        runChecks();
    };
    v.completeOnTheFly = [this] {
        Edit7->setText(QStringLiteral("Finished mapping PRESS STOP"));
        Button8->setEnabled(true);
    };
    v.sampling = [this](bool ok, int count) {
        Form1->HorizonUiSemaphore.wait();
        Edit11->setText(ok ? QStringLiteral("Sampling OK") : QStringLiteral("Sampling Error"));
        Edit12->setText(QString::number(count));
        Form1->HorizonUiSemaphore.release();
    };
    v.finished = [this](const horizon::HorizonOutcome& o) { mapFinished(o); };
    return v;
}

void TForm23::showReading(int k, const horizon::GridPoint& p, const horizon::NoiseLevel& level) {
    Map.store(level.levelDb);
    ReadingsTaken = Map.taken();
    HorizonEndTime = platform::localNow();
    Edit8->setText(dateTimeText(HorizonStartTime));
    Edit9->setText(dateTimeText(HorizonEndTime));
    Edit10->setText(elapsedText(HorizonStartTime.secsTo(HorizonEndTime)));
    ProgressBar1->setValue(std::clamp(static_cast<int>(std::trunc(level.lastBlockDb)), 0, 50));
    Edit3->setText(fmt("###.##", level.levelDb));
    Meter1->setValue(p.azimuthDeg);
    Meter2->setValue(p.elevationDeg);
    Edit15->setText(QString::number(k));
}

void TForm23::mapFinished(const horizon::HorizonOutcome& o) {
    HorizonEndStamp = platform::noiseMapStamp(platform::localNow());
    Form1->HorizonMapping = 0;
    Button8->setEnabled(true);
    if (o.end == horizon::HorizonEnd::SamplingError) {
        // Readings were skipped: the map stops as with the stop button.
        SpeedButton1Click();
        platform::dialogs().message(o.message);
    } else if (!o.message.isEmpty()) {
        Edit7->setText(QStringLiteral("Stopped"));
        // No map runs any more: the settings come back with the message.
        enableSettings(true);
        runChecks();
        if (Form19->PstRotatorActive == 1) Button9->setEnabled(true);
        platform::dialogs().message(o.message);
    }
}

void TForm23::Button9Click() {
    Form43->ClearLines();
    Button8->setEnabled(false);
    Form19->Button9Click();
    if (Form19->PstRotatorActive != 1) {
        Button9->setEnabled(false);
        Label17->setVisible(true);
        Label18->setVisible(false);
        return;
    }
    // The step of the checked button; refused before anything moves when it
    // does not divide both ranges.
    for (size_t i = 0; i < 6; ++i)
        if (steps_[i]->isChecked()) Form1->HorizonStep = StepValues[i];
    horizon::HorizonSettings s;
    s.azimuthMinDeg = Form1->HorizonAzMin;
    s.azimuthMaxDeg = Form1->HorizonAzMax;
    s.elevationMinDeg = Form1->HorizonElMin;
    s.elevationMaxDeg = Form1->HorizonElMax;
    s.stepDeg = Form1->HorizonStep;
    s.onTheFly = OnTheFlyMode == 1;
    s.accuracyDeg = Form1->HorizonAccuracy;
    s.dampingMs = Form1->HorizonDampingMs;
    auto plan = horizon::HorizonMap::plan(s);
    if (auto* refusal = std::get_if<QString>(&plan)) {
        Button8->setEnabled(true);
        platform::dialogs().message(*refusal);
        return;
    }

    Button9->setEnabled(false);
    enableSettings(false);
    for (platform::TEdit* e : {Edit15, Edit8, Edit9, Edit10, Edit11}) e->clear();
    ProgressBar1->setValue(0);
    for (QListWidget* l : {ListBox1, ListBox2, ListBox3, ListBox4}) l->clear();
    raiseStops();
    // No measurement may hold the receiver while the map's capture runs.
    Form1->EndMeasurementThreads(3000);
    endRunThreads();
    Rotator->Stop();
    platform::BusyDelay(200);
    Map = std::move(std::get<horizon::HorizonMap>(plan));
    ReadingsTaken = 0;
    Button4Click();
    countSamples();
    for (int c = 0; c < Map.azimuthCount(); ++c) ListBox1->addItem(general(std::trunc(Map.azimuthAt(c))));
    for (int r = 0; r < Map.elevationCount(); ++r) ListBox3->addItem(general(Map.elevationAt(r)));
    platform::BusyDelay(500);
    HorizonStartTime = platform::localNow();
    Edit8->setText(dateTimeText(HorizonStartTime));
    HorizonStartStamp = platform::noiseMapStamp(HorizonStartTime);

    Form1->HorizonMapping = 0;
    Form1->StopHorizon = 0;
    stopPressed_ = false;
    horizon::HorizonInputs in{*Rotator, ReadBacks, *Form1, ReadingsTaken};
    in.timeScale = WorkerTimeScale;
    worker_ = std::make_unique<horizon::HorizonRotate>(Map, in, view(), platform::guardedPost(RotatorMailbox));
    worker_->Start();
    Rotator->Stop();
    platform::BusyDelay(200);
    Rotator->AskAzimuth();
    platform::BusyDelay(100);
    Rotator->AskElevation();
    platform::BusyDelay(100);
    if (OnTheFlyMode == 1) {
        Form1->StopFlashRead = 0;
        startReader();
    }
    Form1->StopCapture = 0;
    startCapture();
}

void TForm23::SpeedButton1Click() {
    stopPressed_ = true;
    if (Form19->PstRotatorActive == 1) Button9->setEnabled(true);
    Rotator->Stop();
    Rotator->Stop();
    raiseStops();
    Button8->setEnabled(true);
    if (Form19->PstRotatorActive == 1) Button9->setEnabled(true);
    enableSettings(true);
    for (platform::TEdit* e : {Edit15, Edit8, Edit9, Edit10, Edit11}) e->clear();
    runChecks();
    HorizonEndStamp = platform::noiseMapStamp(platform::localNow());
    Edit7->setText(QStringLiteral("Ready"));
    if (Form200) Form200->HaltPolling();
}

void TForm23::Button8Click() {
    Form1->RefreshFileLists();
    HorizonFileLabel = Edit13->text().toLocal8Bit().toStdString();
    HorizonEndStamp = platform::noiseMapStamp(platform::localNow());
    const station::MeasurementSettings m = Form1->measurementSettings();
    horizon::HorizonFileInputs in;
    in.label = HorizonFileLabel;
    in.startStamp = HorizonStartStamp;
    in.endStamp = HorizonEndStamp;
    in.loText = m.loText;
    in.centerFrequencyHz = m.centerFrequencyHz;
    in.gainSliderPosition = m.gainPosition;
    in.sampleRateHz = m.sampleRate;
    try {
        HorizonFileName =
            horizon::saveHorizonFile(Form1->DirectoryListBox1->Directory().toStdString(), Map, in);
        Form1->RefreshFileLists();
    } catch (const platform::Exception& e) {
        platform::dialogs().message(QString::fromStdString(e.what()));
    }
    Button9->setEnabled(true);
}

void TForm23::Button6Click() {
    Rotator->Stop();
    Rotator->Stop();
    Rotator->Switch(false);
    raiseStops();
    platform::BusyDelay(500);
    Form1->HorizonWindowClosed();
    Button9->setEnabled(true);
    SpeedButton1Click();
    Form43->hide();
    Button15->setText(QStringLiteral("Show full logger"));
    Close();
}

void TForm23::FormShow() {
    Button3Click();
    Button13Click();
    Form19->Button9Click();
    if (Form19->PstRotatorActive != 1) {
        Button9->setEnabled(false);
        Label17->setVisible(true);
        Label18->setVisible(false);
    }
    Button14->setVisible(QString::fromStdString(Form1->LocationName).trimmed() == QStringLiteral("Quendal"));
    if (Form200) Form200->HorizonAzimuthText = [this] { return Edit1->text(); };
}

void TForm23::FormClose() {
    Form1->HorizonWindowOpen = 0;
    Rotator->Switch(false);
    Rotator->Stop();
    Rotator->Stop();
    raiseStops();
    platform::BusyDelay(500);
    Form1->HorizonWindowClosed();
    Button9->setEnabled(true);
}
