/*
 * Drives the sky explorer window. It shows two sky drawings, one per size level, with object
 * markers and name labels. Pointer and click readouts turn map pixels into declination, right
 * ascension, azimuth and elevation, and the rotator is controlled over a RotatorLink. Button and
 * map handlers send PstRotator commands and queries, then busy-wait, and read the rotator edits
 * that ShowRotatorAnswer fills as the rotator's position. The size level lives in the main
 * window's SkyExplorerWindowSizeSteps (0 large, 1 small); showMapForLevel and arrangeMapTexts
 * follow each change of it.
 */
#include "SkyExplorerWindow.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/ProcessList.h"
#include "platform/core/Timer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Guard.h"
#include "platform/gui/RadioGroup.h"
#include "station/core/MainWindow.h"
#include "station/mapping/PstRotatorHelpWindow.h"
#include "station/measurement/PlotWindow.h"
#include "station/sky/RotatorPresetsWindow.h"
#include "station/sky/RotatorProtocol.h"
#include "station/sky/SkyExplorerWindowSkyMap.h"
#include "station/sky/SkyPositions.h"
#include "station/sky/SkyTracking.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>
#include <functional>

SkyExplorerWindow* skyExplorerWindow = nullptr;
// Set to 1 by onPstRotatorCheckClicked when PstRotator.exe was in the process list at the last
// check, else 0. Creation, target choice and map clicks read it.
uint8_t RotatorProgramFound = 0;

namespace rot = station::rotator;
namespace sky = station::sky;

namespace {

// A map picture: reports pointer moves and clicks in its window's client
// coordinates.
class MapPicture final : public QLabel {
public:
    // form is the window whose client coordinates the callbacks receive; mouse tracking makes
    // moves arrive without a button held.
    MapPicture(QWidget* form, std::function<void(QPoint)> move, std::function<void(QPoint)> click)
        : QLabel(form), form_(form), move_(std::move(move)), click_(std::move(click)) {
        setMouseTracking(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent* e) override {
        // Positions are mapped into the form's coordinates, so the handlers subtract mapOrigin to
        // get map pixels.
        const QPoint p = mapTo(form_, e->position().toPoint());
        platform::guarded([&] { move_(p); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release counts as a click only for the left button and only inside the picture, so a
        // drag that ends outside does nothing.
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
        const QPoint p = mapTo(form_, e->position().toPoint());
        platform::guarded([&] { click_(p); });
    }

private:
    QWidget* form_;
    std::function<void(QPoint)> move_, click_;
};

// Where each object's name label goes from its map pixel, on the large map
// and on the small one.
struct Placing {
    int largeDx, largeDy, smallDx, smallDy;
};
// Indexed like ObjectNames and NameLabels; the small-map offsets are about three quarters of the
// large ones.
constexpr std::array<Placing, 10> Placings{{
    {-15, 10, -15, 10},   // Sun
    {-25, 10, -25, 10},   // Moon
    {20, -7, 16, -5},     // Cygnus A
    {-90, 0, -68, 1},     // Taurus A
    {-78, -10, -58, -6},  // Virgo A
    {15, -7, 12, -4},     // Sagittarius A
    {10, -35, 11, -25},   // Cassiopeia A
    {-70, -10, -51, -6},  // 3C273
    {-85, 15, -63, 10},   // FRB 20220912A
    {-155, -20, -115, -16}, // FRB 20201124A
}};

// Same order as Placings, NameLabels, Markers and the objects in onLoadObjectsClicked; the first
// two are the Sun and the Moon.
const char* const ObjectNames[10] = {"Sun",           "Moon",         "Cygnus A", "Taurus A",
                                     "Virgo A",       "Sagittarius A", "Cassiopeia A", "3C273",
                                     "FRB 20220912A", "FRB 20201124A"};

QString fixed2(double v) { return sky::angleText(v); }

} // namespace

// Sets the global pointer first, because other windows reach this one through it.
SkyExplorerWindow::SkyExplorerWindow(QWidget* owner) : platform::TForm(QStringLiteral("SkyExplorerWindow"), owner) {
    skyExplorerWindow = this;
    setCaption(QStringLiteral("SKY Explorer"));
    setDesignClientSize(1097, 708);

    // Answers are posted to this window's mailbox; the name appears in another window's refusal
    // while this link holds the answer port.
    Rotator = std::make_unique<station::RotatorLink>(platform::guardedPost(RotatorMailbox), QStringLiteral("sky explorer"));
    Rotator->OnAnswer = [this](const rot::Answer& answer) { ShowRotatorAnswer(answer); };
    trackingTimer = new platform::TTimer(this);
    // The timer is set to 0 wherever tracking stops, and to 1000 only in onTrackClicked.
    trackingTimer->OnTimer = [this] { platform::guarded([this] { onTrackingTimer(); }); };

    // Sky map: our own drawings of the sky in equatorial coordinates.
    auto move = [this](QPoint p) { onLargeMapMouseMove(p); };
    auto click = [this](QPoint p) { onLargeMapClicked(p); };
    // Their scale figures are drawn where the names leave room.
    largeMapDrawing_ = drawSkyMap(sky::LargeMap, sky::LargeMap);
    smallMapDrawing_ = drawSkyMap(sky::SmallPicture, sky::SmallMap);
    // Both pictures share the move and click handlers and the same top-left corner, which
    // mapOrigin reads from the large one.
    largeMapPicture = new MapPicture(this, move, click);
    largeMapPicture->setGeometry(8, 4, sky::LargeMap.width, sky::LargeMap.height);
    smallMapPicture = new MapPicture(this, move, click);
    smallMapPicture->setGeometry(8, 4, sky::SmallPicture.width, sky::SmallPicture.height);
    mapCaptionLabel = label(QStringLiteral("All-sky map in equatorial coordinates drawn by the station: grid every 2 h and "
                                   "30 degrees, the galactic plane and the catalogue objects"),
                    200, 515);
    mapCaptionLabel->setStyleSheet(QStringLiteral("color: #fff5d0; font-weight: bold; font-style: italic;"));
    // Transparent to the mouse, so the caption over the map does not stop moves and clicks
    // reaching the picture.
    mapCaptionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    enlargeButton = button(QStringLiteral("+"), 10, 6, 26, 26);
    shrinkButton = button(QStringLiteral("-"), 38, 6, 26, 26);

    // Object names and markers, below the client area until placed.
    for (size_t i = 0; i < NameLabels.size(); ++i) {
        // Labels start at y 760 and markers at y 790, below the 708-px client area, so they stay
        // out of sight until onLoadObjectsClicked places them.
        platform::TLabel* l = label(QString::fromLatin1(ObjectNames[i]), 8 + 90 * static_cast<int>(i), 760);
        // A heavy sans face that Debian packages (tools/deps.sh), never left
        // to the machine's font substitution.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(16);
        f.setBold(true);
        f.setItalic(true);
        l->setFont(f);
        l->setStyleSheet(i < 2 ? QStringLiteral("color: yellow;") : QStringLiteral("color: white;"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        NameLabels[i] = l;
        auto* m = new MarkerPicture(this, i == 0 ? MarkerKind::Sun : i == 1 ? MarkerKind::Moon : MarkerKind::Source);
        m->setGeometry(8 + 90 * static_cast<int>(i), 790, 10, 10);
        // Clicks go through to the map.
        m->setEnabled(false);
        Markers[i] = m;
    }
    clickMarkerPicture = new MarkerPicture(this, MarkerKind::Click);
    clickMarkerPicture->setGeometry(0, 0, 10, 10);
    // Hidden until a map click places it.
    clickMarkerPicture->hide();

    // Pointer readout.
    bevel(8, 553, 190, 150);
    label(QStringLiteral("Mouse position"), 16, 557);
    label(QStringLiteral("Declination"), 16, 580);
    pointerDeclinationEdit = edit(QString(), 110, 577, 80, 21);
    label(QStringLiteral("Righ Ascension"), 16, 604);
    pointerRightAscensionEdit = edit(QString(), 110, 601, 80, 21);
    label(QStringLiteral("Azimuth"), 16, 628);
    pointerAzimuthEdit = edit(QString(), 110, 625, 80, 21);
    label(QStringLiteral("Elevation"), 16, 652);
    pointerElevationEdit = edit(QString(), 110, 649, 80, 21);
    // The pointer readout is for display only.
    for (platform::TEdit* e : {pointerDeclinationEdit, pointerRightAscensionEdit, pointerAzimuthEdit, pointerElevationEdit}) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    closeButton = button(QStringLiteral("Close"), 16, 676, 50, 22);
    targetNamesButton = button(QStringLiteral("Hide targets names "), 70, 676, 120, 22);
    pstRotatorSettingsButton = button(QStringLiteral("PstRotator Settings"), 204, 676, 100, 22);

    targetChoice = new platform::TRadioGroup(QStringLiteral("Targets"), this);
    targetChoice->setGeometry(204, 553, 250, 118);
    targetChoice->setItems({QStringLiteral("Sun"), QStringLiteral("Moon"), QStringLiteral("Cygnus A"),
                           QStringLiteral("Taurus A"), QStringLiteral("Cassiopea A"), QStringLiteral("Sagittarius A"),
                           QStringLiteral("Virgo A"), QStringLiteral("3C273"), QStringLiteral("FRB 20220912A"),
                           QStringLiteral("FRB 20201124A")},
                          2);
    targetChoice->OnClick = [this] { platform::guarded([this] { onTargetChosen(); }); };
    preset1Button = button(QStringLiteral("User 1"), 310, 672, 60, 33);
    preset2Button = button(QStringLiteral("User 2"), 372, 672, 60, 33);
    preset3Button = button(QStringLiteral("User 3"), 434, 672, 60, 33);
    presetStopButton = button(QStringLiteral("Stop"), 496, 672, 40, 33);
    presetSetButton = button(QStringLiteral("Set"), 538, 672, 30, 33);
    for (QPushButton* b : {preset1Button, preset2Button, preset3Button}) b->setStyleSheet(QStringLiteral("text-align: center;"));

    // Rotator controls.
    bevel(460, 553, 200, 115);
    label(QStringLiteral("ROTATOR CONTROLS"), 470, 557);
    trackButton = button(QStringLiteral("Track"), 470, 576, 55, 26);
    trackButton->setStyleSheet(QStringLiteral("color: red;"));
    stopTrackingButton = button(QStringLiteral("Stop"), 530, 576, 55, 26);
    // The mode stands centred in the lamp, which holds "Auto tracking" whole.
    stateLamp = panel(588, 576, 70, 26);
    modeLabel = label(QStringLiteral("Manual"), 589, 577, 68, 24);
    modeLabel->setAlignment(Qt::AlignCenter);
    label(QStringLiteral("AZIMUTH"), 470, 614);
    azimuthUpButton = button(QStringLiteral("+1"), 560, 610, 40, 24);
    azimuthDownButton = button(QStringLiteral("-1"), 606, 610, 40, 24);
    label(QStringLiteral("ELEVATION "), 470, 642);
    elevationUpButton = button(QStringLiteral("+1"), 560, 638, 40, 24);
    elevationDownButton = button(QStringLiteral("-1"), 606, 638, 40, 24);

    // Target and rotator positions.
    bevel(668, 553, 421, 150);
    trackingTargetLabel = label(QStringLiteral("Tracking target"), 678, 557);
    label(QStringLiteral("Target"), 778, 577);
    rotatorLabel = label(QStringLiteral("Rotator"), 858, 577);
    label(QStringLiteral("Azimuth"), 678, 597);
    label(QStringLiteral("Elevation"), 678, 623);
    targetAzimuthEdit = edit(QString(), 778, 594, 70, 21);
    targetElevationEdit = edit(QString(), 778, 620, 70, 21);
    rotatorAzimuthEdit = edit(QString(), 858, 594, 70, 21);
    rotatorElevationEdit = edit(QString(), 858, 620, 70, 21);
    for (platform::TEdit* e : {targetAzimuthEdit, targetElevationEdit, rotatorAzimuthEdit, rotatorElevationEdit}) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    // The fields stand clear of "Righ Ascension" (76 px at 11 px).
    label(QStringLiteral("Declination"), 936, 597);
    targetDeclinationEdit = edit(QString(), 1018, 594, 64, 21);
    label(QStringLiteral("Righ Ascension"), 936, 623);
    targetRightAscensionEdit = edit(QString(), 1018, 620, 64, 21);
    statusLineLabel = label(QString(), 678, 660);

    // Reached by code only.
    loadObjectsButton = button(QStringLiteral("Carica oggetti"), 8, 720, 100, 25);
    pstRotatorCheckButton = button(QStringLiteral("Pstrotatorcheck"), 116, 720, 100, 25);
    clickDeclinationEdit = edit(QString(), 224, 720, 80, 21);
    clickRightAscensionEdit = edit(QString(), 312, 720, 80, 21);

    platform::onClick(enlargeButton, [this] { onEnlargeClicked(); });
    platform::onClick(shrinkButton, [this] { onShrinkClicked(); });
    platform::onClick(trackButton, [this] { onTrackClicked(); });
    platform::onClick(stopTrackingButton, [this] { onStopTrackingClicked(); });
    platform::onClick(loadObjectsButton, [this] { onLoadObjectsClicked(); });
    platform::onClick(closeButton, [this] { onCloseClicked(); });
    platform::onClick(pstRotatorCheckButton, [this] { onPstRotatorCheckClicked(); });
    platform::onClick(targetNamesButton, [this] { onTargetNamesClicked(); });
    platform::onClick(pstRotatorSettingsButton, [this] { onPstRotatorSettingsClicked(); });
    platform::onClick(azimuthUpButton, [this] { onAzimuthUpClicked(); });
    platform::onClick(azimuthDownButton, [this] { onAzimuthDownClicked(); });
    platform::onClick(elevationDownButton, [this] { onElevationDownClicked(); });
    platform::onClick(elevationUpButton, [this] { onElevationUpClicked(); });
    // Each preset button passes its index, 0 to 2, into the main window's RotatorPresets.
    platform::onClick(preset1Button, [this] { PresetClick(0); });
    platform::onClick(preset2Button, [this] { PresetClick(1); });
    platform::onClick(preset3Button, [this] { PresetClick(2); });
    platform::onClick(presetSetButton, [this] { onPresetSetClicked(); });
    platform::onClick(presetStopButton, [this] { onPresetStopClicked(); });

    // Creation: names shown, PstRotator looked for once; the status line,
    // the rotator column and the preset buttons follow what was found.
    TargetNamesState = 1;
    // The check runs before found is read, because it is what sets RotatorProgramFound.
    onPstRotatorCheckClicked();
    MapTargetSet = 0;
    const bool found = RotatorProgramFound == 1;
    statusLineLabel->setText(found ? QStringLiteral("PstRotator active : TRACKING ENABLED")
                           : QStringLiteral("PstRotator not active : TRACKING DISABLED"));
    for (QWidget* w : std::initializer_list<QWidget*>{rotatorAzimuthEdit, rotatorElevationEdit, rotatorLabel}) w->setVisible(found);
    // The rotator buttons start disabled whatever was found; choosing a target or clicking the map
    // enables Track and Stop.
    for (QPushButton* b : {trackButton, stopTrackingButton, azimuthUpButton, azimuthDownButton, elevationDownButton, elevationUpButton}) b->setEnabled(false);
    QPushButton* presets[] = {preset1Button, preset2Button, preset3Button};
    // A preset button is usable only when PstRotator was found and its preset is enabled.
    for (size_t i = 0; i < 3; ++i) presets[i]->setEnabled(found && mainWindow->RotatorPresets[i].Enabled == 1);
    presetStopButton->setEnabled(found);
    trackingTimer->setInterval(0);
    setTop(mainWindow->SkyExplorerWindowTopPx);
    setLeft(mainWindow->SkyExplorerWindowLeftPx);
    // Clamped, so a stored level below 0 becomes 0 and one above 1 becomes 1.
    mainWindow->SkyExplorerWindowSizeSteps = std::clamp(mainWindow->SkyExplorerWindowSizeSteps, 0, 1);
    // The level comes first, then the picture for it, then the texts, since arrangeMapTexts reads
    // the picture geometry that the level sets.
    applySizeLevel(mainWindow->SkyExplorerWindowSizeSteps);
    showMapForLevel();
    arrangeMapTexts();
    for (size_t i = 0; i < 3; ++i)
        presets[i]->setText(QString::fromLatin1(mainWindow->RotatorPresets[i].Name.c_str()));
}

SkyExplorerWindow::~SkyExplorerWindow() {
    // The listener stops before the controls it writes go away.
    Rotator->Switch(false);
    if (skyExplorerWindow == this) skyExplorerWindow = nullptr;
}

// The large picture's corner serves both maps, which are placed at the same design position.
QPoint SkyExplorerWindow::mapOrigin() const { return largeMapPicture->geometry().topLeft(); }

// Positions are the controls' own, at the present size level; their
// designed geometry follows so that "+" and "-" scale them with the map.
void SkyExplorerWindow::placeAtLevel(QWidget* control, int left, int top) {
    // With f = 0.75^level, a control placed at x 150 on level 1 is designed at 200, which the
    // level's scaling brings back to 150.
    const double f = std::pow(0.75, sizeLevel());
    const QRect design = designGeometry(control);
    setDesignGeometry(control, QRect(static_cast<int>(std::lround(left / f)), static_cast<int>(std::lround(top / f)),
                                     design.width(), design.height()));
}

// The picture of the size level in use, shown and enabled; the other hidden
// and disabled. Both keep their picture sizes whatever the level.
void SkyExplorerWindow::showMapForLevel() {
    // Only level 0 uses the large map; mapSize_ set here is the geometry that each later pixel
    // conversion uses.
    const bool large = mainWindow->SkyExplorerWindowSizeSteps == 0;
    mapSize_ = large ? sky::LargeMap : sky::SmallMap;
    largeMapPicture->resize(sky::LargeMap.width, sky::LargeMap.height);
    smallMapPicture->resize(sky::SmallPicture.width, sky::SmallPicture.height);
    largeMapPicture->setVisible(large);
    largeMapPicture->setEnabled(large);
    smallMapPicture->setVisible(!large);
    smallMapPicture->setEnabled(!large);
    // Both pictures are lowered, so markers, labels and the caption stay above them.
    largeMapPicture->lower();
    smallMapPicture->lower();
}

// The names and the scale figures of the map in use are placed so that none
// is covered, each in its designed place while that is free: first the
// sources' names, whose places never change, then the figures, then the
// names of the Sun and the Moon, which have the most places to go.
void SkyExplorerWindow::arrangeMapTexts() {
    const bool large = mainWindow->SkyExplorerWindowSizeSteps == 0;
    QLabel* picture = large ? largeMapPicture : smallMapPicture;
    const QRect area = picture->geometry();
    const std::vector<ScaleFigure> figures = scaleFigures(mapSize_); // in the picture's pixels
    std::vector<QRect> markers;
    std::array<std::vector<QRect>, 10> nameSpots;
    // Until onLoadObjectsClicked has run, only the scale figures are placed, since the labels are
    // still out of sight.
    if (objectsPlaced_) {
        for (size_t i = 0; i < NameLabels.size(); ++i) {
            // The design position times the label's size factor gives the name's intended spot at
            // this level; with its marker, this builds the name's candidate spots.
            const double f = platform::controlSizeFactor(NameLabels[i]);
            markers.push_back(Markers[i]->geometry());
            const QRect design = designGeometry(NameLabels[i]);
            const QRect designed(static_cast<int>(std::lround(design.x() * f)), static_cast<int>(std::lround(design.y() * f)),
                                 NameLabels[i]->width(), NameLabels[i]->height());
            nameSpots[i] = sky::nameSpotsBeside(designed, Markers[i]->geometry(), 2);
        }
    }
    // Texts in their order of choosing: a name's index, or 10 + a figure's.
    std::vector<size_t> order;
    if (objectsPlaced_)
        for (size_t i = 2; i < 10; ++i) order.push_back(i);
    for (size_t k = 0; k < figures.size(); ++k) order.push_back(10 + k);
    if (objectsPlaced_)
        for (size_t i : {0, 1}) order.push_back(i);
    std::vector<std::vector<QRect>> spots;
    for (size_t t : order) {
        if (t < 10) {
            spots.push_back(nameSpots[t]);
            continue;
        }
        spots.emplace_back();
        // Figure spots are in picture pixels; shifting them by the picture's corner puts them in
        // window coordinates, like the names and markers.
        for (const QRect& r : figures[t - 10].spots) spots.back().push_back(r.translated(area.topLeft()));
    }
    // chosen[n] is the index into spots[n] picked for order[n].
    const std::vector<size_t> chosen = sky::chooseTextSpots(spots, markers, area);

    std::vector<size_t> figureSpots(figures.size());
    for (size_t n = 0; n < order.size(); ++n) {
        if (order[n] < 10) NameLabels[order[n]]->move(spots[n][chosen[n]].topLeft());
        else figureSpots[order[n] - 10] = chosen[n];
    }
    // The drawing is copied, so the figures are drawn on a fresh image each time and earlier ones
    // never stay behind.
    QImage drawing = large ? largeMapDrawing_ : smallMapDrawing_;
    drawScaleFigures(drawing, mapSize_, figures, figureSpots);
    picture->setPixmap(QPixmap::fromImage(drawing));
    figures_.clear();
    // Keeps each figure's text and its window rectangle as placed.
    for (size_t k = 0; k < figures.size(); ++k)
        figures_.push_back({figures[k].text, figures[k].spots[figureSpots[k]].translated(area.topLeft())});
}

// Checks for PstRotator again and re-places the objects, then clears any target and rotator
// reading, shows manual mode with the rotator buttons off, and shows the window.
void SkyExplorerWindow::OpenWithoutTarget() {
    onPstRotatorCheckClicked();
    onLoadObjectsClicked();
    trackingTimer->setInterval(0);
    // Index -1 leaves no list target chosen.
    targetChoice->setItemIndex(-1);
    trackingTargetLabel->setText(QStringLiteral("Tracking target"));
    trackingTargetLabel->raise();
    for (platform::TEdit* e : {targetAzimuthEdit, targetElevationEdit, targetDeclinationEdit, targetRightAscensionEdit, rotatorAzimuthEdit, rotatorElevationEdit}) e->clear();
    modeLabel->setText(QStringLiteral("Manual"));
    platform::setPanelColor(stateLamp, platform::LampGreen);
    for (QPushButton* b : {trackButton, stopTrackingButton, azimuthUpButton, azimuthDownButton, elevationDownButton, elevationUpButton}) b->setEnabled(false);
    show();
}

// Any index other than 0 or 1 goes to User 3.
void SkyExplorerWindow::ShowPresetCaption(int index, const QString& caption) {
    (index == 0 ? preset1Button : index == 1 ? preset2Button : preset3Button)->setText(caption);
}

void SkyExplorerWindow::EnablePreset(int index, bool enabled) {
    (index == 0 ? preset1Button : index == 1 ? preset2Button : preset3Button)->setEnabled(enabled);
}

// ------------------------------------------------------------------ map

void SkyExplorerWindow::MapPointToSky(QPoint p, QString& decText, QString& raText) {
    const QPoint origin = mapOrigin();
    // The pixel is taken relative to the picture's corner; mapSize_ chooses which map's projection
    // applies.
    const sky::MapReading r = sky::mapPointToSky(p.x() - origin.x(), p.y() - origin.y(), mapSize_);
    decText = r.decText;
    raText = r.raText;
}

void SkyExplorerWindow::onLargeMapMouseMove(QPoint p) {
    QString dec, ra;
    MapPointToSky(p, dec, ra);
    pointerDeclinationEdit->setText(dec);
    pointerRightAscensionEdit->setText(ra);
    // Azimuth and elevation are for the moment of the move at the station's latitude and
    // longitude.
    const sky::AzEl azel = sky::mapSkyToAzEl(ra, dec, platform::wallClock().utcNow(),
                                             {mainWindow->Latitude, mainWindow->Longitude});
    pointerAzimuthEdit->setText(fixed2(azel.azDeg));
    pointerElevationEdit->setText(fixed2(azel.elDeg));
}

// Turns an object's RA text and declination into a pixel on the map in use.
void SkyExplorerWindow::SkyToImagePosition(const QString& raText, float decDeg) {
    const sky::MapPixel p = sky::skyToImagePosition(raText, decDeg, mapSize_);
    SkyPixelY = p.y;
    // When no x comes back, SkyPixelX keeps its previous value, so the object takes the last x
    // used.
    if (p.x) SkyPixelX = *p.x;
}

void SkyExplorerWindow::onLoadObjectsClicked() {
    struct Object {
        QString ra;
        float dec;
    };
    const auto& src = mainWindow->SkySources;
    // Ordered like ObjectNames. Catalogue entries are taken as Cygnus A from 0, Taurus A's
    // declination from 1, Virgo A from 2, Sagittarius A from 4 and Cassiopeia A from 3. Taurus A's
    // RA and 3C273 are fixed texts, and the FRBs are fixed degrees.
    const Object objects[10] = {
        {mainWindow->SunRaText, mainWindow->SunDec},
        {mainWindow->MoonRaText, mainWindow->MoonDec},
        {src[0].RaText, static_cast<float>(src[0].Dec)},
        {QStringLiteral("05:34:32"), static_cast<float>(src[1].Dec)},
        {src[2].RaText, static_cast<float>(src[2].Dec)},
        {src[4].RaText, static_cast<float>(src[4].Dec)},
        {src[3].RaText, static_cast<float>(src[3].Dec)},
        {QStringLiteral("12:29:06"), 2.0524f},
        {sky::raTextFromSingleDegrees(347.2702f), 48.7066f},
        {sky::raTextFromSingleDegrees(77.01458f), 26.060556f},
    };
    const bool large = mainWindow->SkyExplorerWindowSizeSteps == 0;
    for (size_t i = 0; i < 10; ++i) {
        SkyToImagePosition(objects[i].ra, objects[i].dec);
        const int x = SkyPixelX, y = SkyPixelY;
        const Placing& pl = Placings[i];
        // The label is offset from the object's pixel by its Placing for the current level;
        // placeAtLevel turns both into design units.
        placeAtLevel(NameLabels[i], x + (large ? pl.largeDx : pl.smallDx), y + (large ? pl.largeDy : pl.smallDy));
        placeAtLevel(Markers[i], x, y);
        NameLabels[i]->raise();
        Markers[i]->raise();
    }
    // From now on, arrangeMapTexts places the names as well.
    objectsPlaced_ = true;
    arrangeMapTexts();
}

void SkyExplorerWindow::onEnlargeClicked() {
    // Level 0 is the largest, so Enlarge stops there and Shrink stops at 1.
    if (mainWindow->SkyExplorerWindowSizeSteps == 0) return;
    mainWindow->SkyExplorerWindowSizeSteps = mainWindow->SkyExplorerWindowSizeSteps - 1;
    applySizeLevel(mainWindow->SkyExplorerWindowSizeSteps);
    showMapForLevel();
    arrangeMapTexts();
}

void SkyExplorerWindow::onShrinkClicked() {
    if (mainWindow->SkyExplorerWindowSizeSteps >= 1) return;
    mainWindow->SkyExplorerWindowSizeSteps = mainWindow->SkyExplorerWindowSizeSteps + 1;
    applySizeLevel(mainWindow->SkyExplorerWindowSizeSteps);
    showMapForLevel();
    arrangeMapTexts();
}

void SkyExplorerWindow::onTargetNamesClicked() {
    // TargetNamesState is 1 while the names are shown and 2 while they are hidden.
    const bool show = TargetNamesState != 1;
    for (platform::TLabel* l : NameLabels) l->setVisible(show);
    TargetNamesState = show ? 1 : 2;
    targetNamesButton->setText(show ? QStringLiteral("Hide targets names") : QStringLiteral("Show targets names"));
}

void SkyExplorerWindow::onPstRotatorSettingsClicked() {
    pstRotatorHelpWindow->ShowPicture();
}

// ------------------------------------------------------------------ targets

void SkyExplorerWindow::onTargetChosen() {
    const bool found = RotatorProgramFound == 1;
    stopTrackingButton->setEnabled(found);
    trackButton->setEnabled(found);
    rotatorLabel->setStyleSheet(found ? QStringLiteral("color: red;") : QString());
    const int index = targetChoice->ItemIndex();
    // An index outside 0 to TargetCount − 1, such as −1 when nothing is chosen, skips the target
    // lookup but still resets the mode.
    if (index >= 0 && index < sky::TargetCount) {
        // The main window follows the chosen target's tracker timer, and its RA and Dec fill the
        // target edits.
        mainWindow->FollowSkyTarget(sky::skyTarget(index).trackerTimer);
        const sky::TargetCoordinates c = sky::targetCoordinates(index, *mainWindow);
        targetRightAscensionEdit->clear();
        targetDeclinationEdit->clear();
        targetRightAscensionEdit->setText(c.raText);
        targetDeclinationEdit->setText(c.decText);
        // Taking a new target stops any tracking and sends a stop to the rotator.
        onStopTrackingClicked();
    }
    clickMarkerPicture->hide();
    if (found) {
        // PstRotator's own tracking is switched off and both axes are queried, followed by a 100
        // ms wait.
        Rotator->Send(rot::TrackCommand(false));
        Rotator->AskElevation();
        Rotator->AskAzimuth();
        platform::BusyDelay(100);
    } else {
        trackButton->setEnabled(false);
    }
    modeLabel->setText(QStringLiteral("Manual"));
    platform::setPanelColor(stateLamp, platform::LampGreen);
    // A list target replaces any map target.
    MapTargetSet = 0;
}

void SkyExplorerWindow::onLargeMapClicked(QPoint p) {
    // The readout first, so that it stands at the click even when no move
    // came before it.
    onLargeMapMouseMove(p);
    // MapTargetSet 1 lets Track run with no list item chosen.
    MapTargetSet = 1;
    targetChoice->setItemIndex(-1);
    trackingTargetLabel->setText(QStringLiteral("Mouse Position"));
    targetAzimuthEdit->clear();
    targetElevationEdit->clear();
    const QPoint origin = mapOrigin();
    // The marker goes at the click point less the map's corner, in the same units that
    // placeAtLevel is given for the object markers.
    placeAtLevel(clickMarkerPicture, p.x() - origin.x(), p.y() - origin.y());
    clickMarkerPicture->show();
    clickMarkerPicture->raise();
    targetRightAscensionEdit->clear();
    targetDeclinationEdit->clear();
    targetRightAscensionEdit->setText(pointerRightAscensionEdit->text());
    targetDeclinationEdit->setText(pointerDeclinationEdit->text());
    QString dec, ra;
    MapPointToSky(p, dec, ra);
    clickDeclinationEdit->setText(dec);
    clickRightAscensionEdit->setText(ra);
    // Target azimuth and elevation are computed here, once, from the click texts at the moment of
    // the click.
    const sky::AzEl azel = sky::mapSkyToAzEl(clickRightAscensionEdit->text(), clickDeclinationEdit->text(), platform::wallClock().utcNow(),
                                             {mainWindow->Latitude, mainWindow->Longitude});
    targetAzimuthEdit->setText(fixed2(azel.azDeg));
    targetElevationEdit->setText(fixed2(azel.elDeg));
    if (RotatorProgramFound == 1) {
        Rotator->Send(rot::TrackCommand(false));
        Rotator->AskElevation();
        Rotator->AskAzimuth();
        trackButton->setEnabled(true);
        stopTrackingButton->setEnabled(true);
        platform::BusyDelay(100);
    } else {
        trackButton->setEnabled(false);
        stopTrackingButton->setEnabled(false);
    }
}

// ------------------------------------------------------------------ tracking

void SkyExplorerWindow::onTrackClicked() {
    // A target must come either from the list or from a map click.
    if (targetChoice->ItemIndex() < 0 && MapTargetSet == 0) {
        platform::dialogs().message(QStringLiteral("Please enter target to track"));
        return;
    }
    // Empty target fields end the click without a message.
    if (targetAzimuthEdit->text().isEmpty() || targetElevationEdit->text().isEmpty()) return;
    trackButton->setEnabled(false);
    Rotator->AskAzimuth();
    platform::BusyDelay(10);
    Rotator->AskElevation();
    platform::BusyDelay(10);
    // Empty rotator edits are taken to mean no answer; in this window they are filled only by
    // ShowRotatorAnswer and emptied by OpenWithoutTarget.
    if (rotatorAzimuthEdit->text().isEmpty() || rotatorElevationEdit->text().isEmpty()) {
        // PstRotator does not answer: say so and leave tracking off; the
        // station runs on (a measurement may be running).
        platform::dialogs().message(QStringLiteral("ERROR : PstRotator is running, but it is not responding correctly "
                                                   "\nPlease check PstRotator Settings "));
        trackButton->setEnabled(true);
        return;
    }
    // From here on, tracking runs from the timer every 1000 ms.
    trackingTimer->setInterval(1000);
    Rotator->Send(rot::TrackCommand(false));
    Rotator->AskElevation();
    Rotator->AskAzimuth();
    platform::BusyDelay(1000);
    // The jog buttons come on only once tracking has started.
    for (QPushButton* b : {azimuthUpButton, azimuthDownButton, elevationDownButton, elevationUpButton}) b->setEnabled(true);
}

// Each tick shows auto mode and queries both axes, then sends whatever trackingTickCommands
// derives. The azimuth texts are read after the azimuth query and before the elevation query, and
// the elevation texts after it.
void SkyExplorerWindow::onTrackingTimer() {
    modeLabel->setText(QStringLiteral("Auto tracking"));
    platform::setPanelColor(stateLamp, platform::LampRed);
    platform::BusyDelay(100);
    Rotator->AskAzimuth();
    platform::BusyDelay(10);
    const QString rotatorAz = rotatorAzimuthEdit->text(), targetAz = targetAzimuthEdit->text();
    platform::BusyDelay(10);
    Rotator->AskElevation();
    platform::BusyDelay(10);
    for (const QByteArray& command :
         sky::trackingTickCommands(rotatorAz, targetAz, targetElevationEdit->text(), rotatorElevationEdit->text()))
        Rotator->Send(command);
    platform::BusyDelay(10);
}

// Setting the interval to 0 marks tracking as stopped; the rotator gets a stop and the lamp goes
// back to green for manual mode.
void SkyExplorerWindow::onStopTrackingClicked() {
    trackButton->setEnabled(true);
    trackingTimer->setInterval(0);
    Rotator->Stop();
    modeLabel->setText(QStringLiteral("Manual"));
    platform::setPanelColor(stateLamp, platform::LampGreen);
}

void SkyExplorerWindow::jog(bool azimuth, int step) {
    // Jogging needs both axes' last reported positions, or nothing happens.
    if (rotatorAzimuthEdit->text().isEmpty() || rotatorElevationEdit->text().isEmpty()) return;
    // Tracking is stopped first, since the timer would otherwise keep sending target commands.
    onStopTrackingClicked();
    if (azimuth) Rotator->AskAzimuth();
    else Rotator->AskElevation();
    platform::BusyDelay(10);
    // The step is taken from the axis's last reported text; when jogCommand gives no command,
    // nothing is sent.
    const auto command = sky::jogCommand(azimuth ? sky::JogAxis::Azimuth : sky::JogAxis::Elevation,
                                         (azimuth ? rotatorAzimuthEdit : rotatorElevationEdit)->text(), step);
    if (command) Rotator->Send(*command);
}

void SkyExplorerWindow::onAzimuthUpClicked() { jog(true, +1); }
void SkyExplorerWindow::onAzimuthDownClicked() { jog(true, -1); }
void SkyExplorerWindow::onElevationUpClicked() { jog(false, +1); }
void SkyExplorerWindow::onElevationDownClicked() { jog(false, -1); }

void SkyExplorerWindow::PresetClick(int index) {
    // The preset is copied before the waits below.
    const station::RotatorPreset preset = mainWindow->RotatorPresets.at(static_cast<size_t>(index));
    onStopTrackingClicked();
    Rotator->Stop();
    Rotator->AskElevation();
    platform::BusyDelay(500);
    Rotator->AskAzimuth();
    platform::BusyDelay(500);
    // When either edit is still empty, both queries are retried once; the preset commands are sent
    // either way.
    if (rotatorAzimuthEdit->text().isEmpty() || rotatorElevationEdit->text().isEmpty()) {
        Rotator->AskElevation();
        platform::BusyDelay(500);
        Rotator->AskAzimuth();
        platform::BusyDelay(500);
    }
    Rotator->Stop();
    Rotator->AskAzimuth();
    platform::BusyDelay(10);
    // The preset values go as number text in the general form, the same form the presets window
    // writes.
    Rotator->Send(rot::AzimuthCommand(sky::generalFromSingle(preset.Azimuth)));
    Rotator->AskElevation();
    platform::BusyDelay(10);
    Rotator->Send(rot::ElevationCommand(sky::generalFromSingle(preset.Elevation)));
}

// The presets window is expected to exist already; it is only shown and raised here.
void SkyExplorerWindow::onPresetSetClicked() {
    rotatorPresetsWindow->show();
    rotatorPresetsWindow->raise();
}

void SkyExplorerWindow::onPresetStopClicked() {
    Rotator->Stop();
    platform::BusyDelay(500);
}

void SkyExplorerWindow::onPstRotatorCheckClicked() {
    // PstRotatorActive mirrors the result for the presets window, which tests it against 1.
    RotatorProgramFound = rot::isRotatorProgramRunning(platform::runningProcessNames()) ? 1 : 0;
    PstRotatorActive = RotatorProgramFound;
}

void SkyExplorerWindow::ShowRotatorAnswer(const rot::Answer& a) {
    (a.kind == rot::Answer::Kind::Azimuth ? rotatorAzimuthEdit : rotatorElevationEdit)->setText(a.value);
}

// On show, PstRotator's own tracking is switched off and both axes are queried, with 50 ms gaps.
void SkyExplorerWindow::FormShow() {
    Rotator->Send(rot::TrackCommand(false));
    platform::BusyDelay(50);
    Rotator->AskElevation();
    platform::BusyDelay(50);
    Rotator->AskAzimuth();
}

void SkyExplorerWindow::onCloseClicked() {
    // The link goes off first, freeing the answer port; the stops below still reach the rotator,
    // because sending does not need the link on.
    Rotator->Switch(false);
    mainWindow->SkyExplorerOpen = 0;
    plotWindow->Enable3DPlot(true);
    trackingTimer->setInterval(0);
    Rotator->Stop();
    onStopTrackingClicked();
    // The close handler gives the main window's buttons back.
    Close();
}

// The same release steps as onCloseClicked, followed by a direct call telling the main window the
// explorer has closed.
void SkyExplorerWindow::FormClose() {
    Rotator->Switch(false);
    mainWindow->SkyExplorerOpen = 0;
    plotWindow->Enable3DPlot(true);
    trackingTimer->setInterval(0);
    Rotator->Stop();
    onStopTrackingClicked();
    mainWindow->SkyExplorerClosed();
}
