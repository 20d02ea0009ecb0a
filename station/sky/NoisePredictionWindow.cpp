/*
 * Builds the noise prediction window and fills it along two paths. The download button starts a
 * worker thread that saves the solar flux list to a local copy. The worker's outcome comes back
 * through the mailbox to finishDownload, which joins the worker and then runs the Sun calculation.
 * That calculation reads the copy, fills the grid and shows the Sun's flux and Y-factor. The
 * other-sources button computes the Moon's and six radio sources' figures from models, using the
 * receive-chain results stored on mainWindow. The size level also lives on mainWindow and is
 * shared by the constructor and the "+" and "-" handlers.
 */
#include "NoisePredictionWindow.h"

#include "platform/core/FileIO.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/UiCaller.h"
#include "platform/core/UiMailbox.h"
#include "platform/gui/Guard.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/PictureForm.h"
#include "station/core/MainWindow.h"
#include "station/sky/RxChain.h"
#include "station/sky/SolarFlux.h"
#include "station/sky/SolarFluxDownload.h"
#include "station/sky/SourceModels.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableWidget>

#include <system_error>

// Set by the constructor and cleared by the destructor; the receive-chain window opens the
// prediction through it after a null check.
NoisePredictionWindow* noisePredictionWindow = nullptr;

namespace {

// Shown at start and restored by finishDownload after the button has read "Downloading" during a
// fetch.
const QString DownloadCaption = QStringLiteral("Download latest sun flow data and calculate sun noise ");
// Row 0 holds the list heading, row 1 the observatory names and row 2 their times; the list's own
// rows start at row 3, with their labels in column 0.
constexpr int GridColumns = 11, GridRows = 12;

// Turns platform::FormatFloat's picture formatting into a QString for the edits.
QString formatted(const char* picture, double value) {
    return QString::fromStdString(platform::FormatFloat(picture, value));
}

// The Moon's phases at 0, 7, 14, 21 and 29.5 days.
void paintMoonPhases(QPainter& p, const QRect& r) {
    // A 9-pixel font keeps the two-line captions inside the picture's height.
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    const char* captions[] = {"New moon\n0 days", "7 days", "Full moon\n14 days", "21 days", "New moon\n29.5 days"};
    // Splits the width into five equal slots. With the 284-pixel picture each slot is 56 pixels,
    // so the disc centres fall 28, 84, 140, 196 and 252 pixels from the left edge and 19 pixels
    // below the top.
    const int slot = r.width() / 5;
    const int radius = 15;
    for (int i = 0; i < 5; ++i) {
        const QPointF c(r.left() + slot * i + slot / 2.0, r.top() + radius + 4);
        const QRectF disc(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        // Every disc is first painted dark. The two new-moon discs stay that way, and the full
        // moon gets a second, lit disc painted over it.
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(disc);
        p.setBrush(QColor(250, 240, 190));
        // Qt measures angles in sixteenths of a degree, anticlockwise from three o'clock. A
        // 180-degree span starting at -90 (six o'clock) covers the right half, and one starting at
        // 90 (twelve o'clock) covers the left half.
        if (i == 2) {
            p.drawEllipse(disc);
        } else if (i == 1 || i == 3) {
            // First quarter lit on the right, last quarter on the left.
            p.drawPie(disc, (i == 1 ? -90 : 90) * 16, 180 * 16);
        }
        p.setPen(Qt::black);
        // Each caption box is one slot wide, centred under its disc and starting 2 pixels below
        // the disc's edge; its 28-pixel height holds two lines.
        platform::drawPictureText(p, QRectF(c.x() - slot / 2.0, c.y() + radius + 2, slot, 28), Qt::AlignHCenter | Qt::AlignTop,
                                  QString::fromLatin1(captions[i]));
    }
}

// Makes a 22-pixel-high edit that shows results only: disabled, centred and in a bold 12-pixel
// font. The caller gives its place and width.
platform::TEdit* resultEdit(platform::TForm* form, int x, int y, int w) {
    platform::TEdit* e = form->edit(QString(), x, y, w, 22);
    e->setEnabled(false);
    e->setAlignment(Qt::AlignCenter);
    QFont font = e->font();
    font.setBold(true);
    font.setPixelSize(12);
    e->setFont(font);
    return e;
}

} // namespace

NoisePredictionWindow::NoisePredictionWindow(QWidget* owner)
    : platform::TForm(QStringLiteral("NoisePredictionWindow"), owner), mailbox_(std::make_unique<platform::UiMailbox>()) {
    noisePredictionWindow = this;
    setCaption(QStringLiteral("Noise prediction"));
    // The design client size is 803 by 521 pixels; every position below uses these design
    // coordinates.
    setDesignClientSize(803, 521);

    bevel(8, 8, 787, 325);
    enlargeButton = button(QStringLiteral("+"), 20, 19, 24, 24);
    shrinkButton = button(QStringLiteral("-"), 20, 43, 24, 24);
    label(QStringLiteral("FREQUENCY"), 57, 18);
    // A frameless, right-aligned edit on the window colour, so the frequency reads like a label;
    // OpenPrediction fills it.
    frequencyMhzEdit = edit(QString(), 148, 19, 58, 17);
    frequencyMhzEdit->setFrame(false);
    frequencyMhzEdit->setAlignment(Qt::AlignRight);
    frequencyMhzEdit->setStyleSheet(QStringLiteral("background: palette(window);"));
    label(QStringLiteral("Mhz"), 223, 19);
    downloadButton = button(DownloadCaption, 57, 40, 365, 26);
    otherSourcesButton = button(QStringLiteral("Calculate Noise for other sources"), 428, 40, 353, 26);

    solarFluxListGrid = new QTableWidget(GridRows, GridColumns, this);
    solarFluxListGrid->setGeometry(20, 73, 765, 239);
    solarFluxListGrid->horizontalHeader()->hide();
    solarFluxListGrid->verticalHeader()->hide();
    // The grid is disabled and takes no edits, so only the code in this window writes to it.
    solarFluxListGrid->setEnabled(false);
    platform::keepTextColourWhenDisabled(solarFluxListGrid);
    solarFluxListGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    solarFluxListGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    solarFluxListGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each row has its own height; column 8 is 23 pixels wide and every other column 79.
    const int rowHeights[GridRows] = {17, 17, 20, 17, 19, 17, 17, 17, 19, 19, 20, 23};
    for (int c = 0; c < GridColumns; ++c) solarFluxListGrid->setColumnWidth(c, c == 8 ? 23 : 79);
    for (int r = 0; r < GridRows; ++r) solarFluxListGrid->setRowHeight(r, rowHeights[r]);
    for (int r = 0; r < GridRows; ++r)
        for (int c = 0; c < GridColumns; ++c) {
            // An item is made for every cell. OpenPrediction and the cell lambda in
            // onSunNoiseClicked call item(r, c)->setText without a null check, so they rely on
            // this.
            auto* item = new QTableWidgetItem();
            // The first ten columns and the first two rows are the grid's fixed part.
            if (c < 10 || r < 2) item->setBackground(QColor(236, 236, 236));
            solarFluxListGrid->setItem(r, c, item);
        }

    // The address is read once, from the flux source selected when the window is built.
    fluxSourceLabel = label(QStringLiteral("Sun flux data downloaded from :  ") +
                       QString::fromStdString(station::solarFluxListAddress(station::solarFluxSource())) +
                       QStringLiteral("  ( -1 stands for  data not available )"),
                   20, 316);
    QFont bi = fluxSourceLabel->font();
    bi.setBold(true);
    bi.setItalic(true);
    fluxSourceLabel->setFont(bi);

    bevel(8, 335, 787, 178);
    const char* sources[] = {"Cassiopeia A", "Cygnus A", "Taurus A", "Sagittarius A", "Virgo A", "3C273", "Moon", "Sun"};
    // These point at the member pointers, so the loop below can store each new edit in the member
    // that matches its source caption.
    platform::TEdit** fluxEdits[] = {&cassiopeiaAFluxJyEdit, &cygnusAFluxJyEdit, &taurusAFluxJyEdit, &sagittariusAFluxJyEdit, &virgoAFluxJyEdit, &c3c273FluxJyEdit, &moonFluxJyEdit, &sunFluxJyEdit};
    platform::TEdit** yEdits[] = {&cassiopeiaAYFactorDbEdit, &cygnusAYFactorDbEdit, &taurusAYFactorDbEdit, &sagittariusAYFactorDbEdit, &virgoAYFactorDbEdit, &c3c273YFactorDbEdit, &moonYFactorDbEdit, &sunYFactorDbEdit};
    label(QStringLiteral("Flux  (Jy)"), 76, 367);
    label(QStringLiteral("Noise Y-Factor (dB)"), 20, 392);
    for (int i = 0; i < 8; ++i) {
        // Eight columns 82 pixels apart starting at x = 130; the last one (the Sun, at x = 704) is
        // 73 pixels wide and the others 70.
        const int x = 130 + 82 * i;
        const int w = i == 7 ? 73 : 70;
        label(QString::fromLatin1(sources[i]), x + 4, 341);
        *fluxEdits[i] = resultEdit(this, x, 363, w);
        *yEdits[i] = resultEdit(this, x, 389, w);
    }
    label(QStringLiteral("Moon distance (Km)"), 20, 428);
    moonDistanceKmEdit = resultEdit(this, 286, 425, 82);
    label(QStringLiteral("Moon age (days)"), 20, 456);
    moonAgeDaysEdit = resultEdit(this, 286, 453, 82);
    label(QStringLiteral("Moon estimated surface temperature (K)"), 20, 484);
    moonSurfaceTemperatureKEdit = resultEdit(this, 286, 481, 82);
    moonPhasesPicture = new platform::TImage(this, QRect(386, 425, 284, 77), paintMoonPhases);
    closeButton = button(QStringLiteral("Close"), 689, 424, 91, 78);
    // Placed at y = 578, below the 521-pixel design height, so it can still be enabled and clicked
    // from code.
    sunNoiseButton = button(QStringLiteral("Calculate Noise Y-factor for sun"), 48, 578, 244, 24);

    platform::onClick(enlargeButton, [this] { onEnlargeClicked(); });
    platform::onClick(shrinkButton, [this] { onShrinkClicked(); });
    platform::onClick(closeButton, [this] { onCloseClicked(); });
    platform::onClick(downloadButton, [this] { onDownloadClicked(); });
    platform::onClick(sunNoiseButton, [this] { onSunNoiseClicked(); });
    platform::onClick(otherSourcesButton, [this] { onOtherSourcesClicked(); });

    // The Sun calculation is possible at once when an earlier download left a copy.
    if (QFile(QString::fromLatin1(station::SunFluxCopyName)).open(QIODevice::ReadOnly)) {
        sunNoiseButton->setEnabled(true);
        sunNoiseButton->setText(QStringLiteral("Calculate sun noise   ( with sun flow data on file )"));
    } else {
        sunNoiseButton->setEnabled(false);
    }

    // Restores the saved position, then the size level clamped to 0..4. Level 0 is the design
    // size, so nothing needs applying.
    setTop(mainWindow->NoisePredictionWindowTopPx);
    setLeft(mainWindow->NoisePredictionWindowLeftPx);
    const int level = std::clamp(mainWindow->NoisePredictionWindowSizeSteps, 0, 4);
    if (level > 0) applySizeLevel(level);
}

NoisePredictionWindow::~NoisePredictionWindow() {
    // The flag reaches fetchSolarFluxList through the worker. Joining waits for the worker to end
    // before the members it uses are destroyed.
    cancelDownload_ = true;
    if (download_) download_->Join();
    if (noisePredictionWindow == this) noisePredictionWindow = nullptr;
}

void NoisePredictionWindow::OpenPrediction() {
    // Empties all nineteen result edits: eight fluxes, eight Y-factors and the three Moon values.
    for (platform::TEdit* e : {cassiopeiaAFluxJyEdit, cygnusAFluxJyEdit, taurusAFluxJyEdit, sagittariusAFluxJyEdit, virgoAFluxJyEdit, c3c273FluxJyEdit, moonFluxJyEdit, sunFluxJyEdit, cassiopeiaAYFactorDbEdit, cygnusAYFactorDbEdit, taurusAYFactorDbEdit,
                               sagittariusAYFactorDbEdit, virgoAYFactorDbEdit, c3c273YFactorDbEdit, moonYFactorDbEdit, sunYFactorDbEdit, moonDistanceKmEdit, moonAgeDaysEdit, moonSurfaceTemperatureKEdit})
        e->clear();
    frequencyMhzEdit->setText(formatted("###0", mainWindow->RxFrequency));
    // Empties columns 0 to 9 of every row; column 10 is not touched.
    for (int r = 0; r < GridRows; ++r)
        for (int c = 0; c < 10; ++c) solarFluxListGrid->item(r, c)->setText(QString());
    setTop(mainWindow->NoisePredictionWindowTopPx);
    setLeft(mainWindow->NoisePredictionWindowLeftPx);
    show();
}

// Download is offered only when mainWindow reports internet access and no worker is running, so
// showing the window again during a fetch does not re-enable the button.
void NoisePredictionWindow::FormShow() { downloadButton->setEnabled(mainWindow->InternetAvailable == 1 && !DownloadRunning()); }

// The phases picture is visible only at size level 0.
void NoisePredictionWindow::showMoonPictureByLevel() { moonPhasesPicture->setVisible(mainWindow->NoisePredictionWindowSizeSteps == 0); }

void NoisePredictionWindow::onEnlargeClicked() {
    // "+" lowers the level by one, down to 0, then applies and repaints. The picture's visibility
    // is updated even when the level was already 0.
    if (mainWindow->NoisePredictionWindowSizeSteps != 0) {
        mainWindow->NoisePredictionWindowSizeSteps -= 1;
        applySizeLevel(mainWindow->NoisePredictionWindowSizeSteps);
        repaint();
    }
    showMoonPictureByLevel();
}

void NoisePredictionWindow::onShrinkClicked() {
    // "-" raises the level by at most one step and never above 2. At level 2 it returns before
    // anything else, including the visibility update.
    if (mainWindow->NoisePredictionWindowSizeSteps >= 2) return;
    mainWindow->NoisePredictionWindowSizeSteps += 1;
    applySizeLevel(mainWindow->NoisePredictionWindowSizeSteps);
    repaint();
    showMoonPictureByLevel();
}

void NoisePredictionWindow::onCloseClicked() { Close(); }

// The list is fetched on a worker so that a slow or silent server never
// freezes the station; the button stays disabled meanwhile, so two downloads
// never share the copy.
void NoisePredictionWindow::onDownloadClicked() {
    if (DownloadRunning()) return;
    // The Sun calculation stays off while the copy it reads is being rewritten.
    sunNoiseButton->setEnabled(false);
    downloadButton->setText(QStringLiteral("Downloading"));
    downloadButton->setEnabled(false);
    const station::SolarFluxSource source = station::solarFluxSource();
    // The copy's path is made absolute now, against the current directory at the time of the
    // click, and handed to the worker.
    const std::string copyPath = QDir::current().absoluteFilePath(QString::fromLatin1(station::SunFluxCopyName)).toStdString();
    // Cleared before each start; only the destructor sets it again.
    cancelDownload_ = false;
    // The worker hands its outcome back through this caller instead of touching the widgets
    // itself.
    const platform::UiCaller ui(platform::guardedPost(*mailbox_));
    // Set before Start, so DownloadRunning is true from here until finishDownload resets it.
    download_ = std::make_unique<platform::WorkerThread>();
    try {
        download_->Start([this, ui, source, copyPath] {
            station::SolarFluxFetch fetch;
            // Any exception from the fetch becomes a NotSaved outcome with a message, so the
            // worker queues finishDownload in every case.
            try {
                fetch = station::fetchSolarFluxList(source, copyPath, &cancelDownload_);
            } catch (const std::exception& e) {
                fetch = {station::SolarFluxFetchOutcome::NotSaved,
                         std::string("ERROR : the sun flux data download failed:\n") + e.what()};
            }
            ui.Queue([this, fetch] { finishDownload(fetch); });
        });
    } catch (const std::system_error& e) {
        // If the thread cannot start, finishDownload runs at once with the error, which restores
        // the buttons.
        finishDownload({station::SolarFluxFetchOutcome::NotSaved,
                        std::string("ERROR : the sun flux data download could not be started:\n") + e.what()});
    }
}

void NoisePredictionWindow::finishDownload(const station::SolarFluxFetch& fetch) {
    // Joins the worker that queued this call, then drops it so DownloadRunning turns false.
    if (download_) download_->Join();
    download_.reset();
    downloadButton->setText(DownloadCaption);
    // Re-enabled only while mainWindow still reports internet access.
    downloadButton->setEnabled(mainWindow->InternetAvailable == 1);
    if (!fetch.message.empty()) platform::dialogs().message(QString::fromStdString(fetch.message));
    // Whatever the outcome, the Sun calculation runs next and reports for itself whether a valid
    // copy exists.
    sunNoiseButton->setEnabled(true);
    onSunNoiseClicked();
}

void NoisePredictionWindow::onSunNoiseClicked() {
    // Shown first, so the messages that follow appear over this window.
    show();
    const std::optional<std::string> bytes = platform::readFileBytes(station::SunFluxCopyName);
    // Without a readable copy the message is shown and the window closes.
    if (!bytes) {
        platform::dialogs().message(QStringLiteral("ERROR : unable to create Sun flux data file."));
        Close();
        return;
    }
    const station::SolarFluxParse parsed = station::parseSolarFluxList(*bytes);
    // An invalid copy leaves the window open and the grid as it was.
    if (!parsed.list) {
        platform::dialogs().message(QStringLiteral("ERROR : The Sun flux data file is not valid:\n") +
                                    QString::fromStdString(parsed.error));
        return;
    }
    const station::SolarFluxList& list = *parsed.list;
    auto cell = [this](int row, int col, const std::string& text) {
        // Latin-1 with an explicit length maps each byte to one character, embedded zero bytes
        // included.
        solarFluxListGrid->item(row, col)->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    };
    cell(0, 0, list.gridHeading);
    // Ten observatories and times go to columns 1 to 10 of rows 1 and 2.
    for (int i = 0; i < 10; ++i) {
        cell(1, i + 1, list.observatories[static_cast<size_t>(i)]);
        cell(2, i + 1, list.times[static_cast<size_t>(i)]);
    }
    for (int row = 0; row < station::SolarFluxRows; ++row) {
        cell(row + 3, 0, list.rowLabels[static_cast<size_t>(row)]);
        for (int col = 0; col < station::SolarFluxColumns; ++col)
            cell(row + 3, col + 1, list.fieldTexts[static_cast<size_t>(row)][static_cast<size_t>(col)]);
    }

    // Computed before any outcome is checked, so the low-readings warning and the "Best set"
    // column appear even when no flux can be given.
    const station::SunNoise sun =
        station::computeSunNoise(list, mainWindow->RxFrequency, mainWindow->EffectiveAperture, mainWindow->SystemNoiseTemp);
    if (sun.fewReadings)
        platform::dialogs().message(QStringLiteral("WARNING : The number of readings reported by observatories is "
                                                   "very low. Derived calculations may be incorrect. "));
    // Written after the list's own cells, so column 9 and row 2's first cell show these values
    // instead.
    cell(1, 9, "Best set ");
    cell(2, 0, "Mhz ");
    for (int row = 0; row < station::SolarFluxRows; ++row)
        cell(row + 3, 9, platform::IntToStr(sun.bestSetWhole[static_cast<size_t>(row)]));
    // The outcomes are checked in this order. Each failure shows its message and returns before
    // the Sun edits are written, so they stay as OpenPrediction left them.
    if (sun.outcome == station::SunNoiseOutcome::NoReadings) {
        platform::dialogs().message(
            QStringLiteral("ERROR : Observatories did not update Sun Flow database yet.\nPlease  try later."));
        return;
    }
    if (sun.outcome == station::SunNoiseOutcome::TooFewPoints) {
        platform::dialogs().message(
            QStringLiteral("ERROR : Too few observatory readings to estimate the Sun flux.\nPlease  try later."));
        return;
    }
    if (sun.outcome == station::SunNoiseOutcome::NoFlux) {
        platform::dialogs().message(QStringLiteral(
            "ERROR : The Sun flux list gives no usable flux at this frequency (%1 MHz).")
                                        .arg(QString::fromStdString(platform::FormatFloat("###0", mainWindow->RxFrequency))));
        return;
    }
    // Reached only when none of the failure outcomes applied.
    sunFluxJyEdit->setText(formatted("###0", sun.fluxJy));
    sunYFactorDbEdit->setText(formatted("###0.00", sun.yFactorDb));
}

void NoisePredictionWindow::onOtherSourcesClicked() {
    const MainWindow& s = *mainWindow;
    // Uses the system noise temperature, effective aperture, wavelength and receiving frequency
    // that the receive-chain calculation stored on mainWindow, along with the Moon's age and
    // distance kept there.
    const double tsysK = s.SystemNoiseTemp;
    const double apertureM2 = s.EffectiveAperture;

    // The Moon's temperature comes from wavelength and age, its flux from that temperature, the
    // wavelength and the distance, and its Y-factor from the flux, the aperture and the system
    // temperature.
    const double moonK = station::moonTemperatureK(s.WaveLength, s.MoonAge);
    const double moonJy = station::moonFluxJy(moonK, s.WaveLength, s.MoonDistance);
    const double moonY = station::yFactorDb(moonJy, apertureM2, tsysK);
    moonFluxJyEdit->setText(formatted("###0", moonJy));
    moonYFactorDbEdit->setText(formatted("###0.00", moonY));
    moonDistanceKmEdit->setText(formatted("#.#", s.MoonDistance));
    moonAgeDaysEdit->setText(formatted("#.##", s.MoonAge));
    moonSurfaceTemperatureKEdit->setText(formatted("#.#", moonK));

    using station::RadioSource;
    // Pairs each source with its own edits, so the order of these rows does not have to match the
    // on-screen column order.
    const struct {
        RadioSource source;
        platform::TEdit* flux;
        platform::TEdit* yFactor;
    } rows[] = {{RadioSource::CygnusA, cygnusAFluxJyEdit, cygnusAYFactorDbEdit},      {RadioSource::TaurusA, taurusAFluxJyEdit, taurusAYFactorDbEdit},
                {RadioSource::CassiopeiaA, cassiopeiaAFluxJyEdit, cassiopeiaAYFactorDbEdit},  {RadioSource::SagittariusA, sagittariusAFluxJyEdit, sagittariusAYFactorDbEdit},
                {RadioSource::C3C273, c3c273FluxJyEdit, c3c273YFactorDbEdit},        {RadioSource::VirgoA, virgoAFluxJyEdit, virgoAYFactorDbEdit}};
    for (const auto& row : rows) {
        // Each source's flux at the receiving frequency, then the same Y-factor formula as for the
        // Moon.
        const double jy = station::sourceFluxJy(row.source, s.RxFrequency);
        row.flux->setText(formatted("###0", jy));
        row.yFactor->setText(formatted("###0.00", station::yFactorDb(jy, apertureM2, tsysK)));
    }
}
