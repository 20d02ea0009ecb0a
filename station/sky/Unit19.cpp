/*
 * Runs the sky explorer window: two prebuilt all-sky pictures, one shown per size level, with ten
 * objects marked on them, a pointer readout, a target list and rotator controls. Pointer positions
 * become declination and right ascension against mapSize_, then azimuth and elevation for the
 * station's place at the current UTC time. A target comes from RadioGroup1 or from a map click,
 * which sets MapTargetSet. Track then starts Timer1, whose ticks send commands built from the
 * rotator read-back and the target. Rotator answers arrive through OnAnswer into Edit13 and
 * Edit10, which Track, the jogs, the presets and each tick read after asking.
 */
#include "Unit19.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/ProcessList.h"
#include "platform/core/Timer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Guard.h"
#include "platform/gui/RadioGroup.h"
#include "station/core/Unit1.h"
#include "station/mapping/Unit16.h"
#include "station/measurement/Unit6.h"
#include "station/sky/RotatorProtocol.h"
#include "station/sky/SkyPositions.h"
#include "station/sky/SkyTracking.h"
#include "station/sky/Unit19SkyMap.h"
#include "station/sky/Unit27.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>
#include <functional>

// Set by the constructor and cleared by the destructor only while it still points at that window,
// so a later window's pointer is never wiped.
TForm19* Form19 = nullptr;
// Written by Button9Click: 1 when the process list showed the rotator program, 0 otherwise. The
// constructor, RadioGroup1Click and Image1Click read it, so a value lasts until the next check.
uint8_t RotatorProgramFound = 0;

namespace rot = station::rotator;
namespace sky = station::sky;

namespace {

// A map picture: reports pointer moves and clicks in its window's client
// coordinates.
class MapPicture final : public QLabel {
public:
    // Both callbacks get points already mapped into the owning window's coordinates; the handlers
    // subtract mapOrigin to reach map pixels.
    MapPicture(QWidget* form, std::function<void(QPoint)> move, std::function<void(QPoint)> click)
        : QLabel(form), form_(form), move_(std::move(move)), click_(std::move(click)) {
        // Without mouse tracking Qt reports moves only while a button is held, and the readout
        // would not follow plain hovering.
        setMouseTracking(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint p = mapTo(form_, e->position().toPoint());
        platform::guarded([&] { move_(p); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A click is a left-button release still inside the picture, so a right click, or
        // releasing after dragging off the map, does nothing.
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
    // Pixel offsets added to the object's marker position to place its name label. The large pair
    // is used at size level 0 and the small pair at level 1; for example Cygnus A's name on the
    // large map goes 20 right and 7 up from its marker.
    int largeDx, largeDy, smallDx, smallDy;
};
// Indexed in the same order as ObjectNames, NameLabels, Markers and the objects table in
// Button5Click; reordering one without the others puts names on the wrong markers.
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

// Index 0 and 1 are the Sun and the Moon, which the constructor draws in yellow with their own
// markers; the others are white with the source marker.
const char* const ObjectNames[10] = {"Sun",           "Moon",         "Cygnus A", "Taurus A",
                                     "Virgo A",       "Sagittarius A", "Cassiopeia A", "3C273",
                                     "FRB 20220912A", "FRB 20201124A"};

QString fixed2(double v) { return sky::angleText(v); }

} // namespace

TForm19::TForm19(QWidget* owner) : platform::TForm(QStringLiteral("TForm19"), owner) {
    Form19 = this;
    setCaption(QStringLiteral("SKY Explorer"));
    setDesignClientSize(1097, 708);

    // Answers are posted through RotatorMailbox, which the header declares before Rotator, so it
    // is built first and destroyed last.
    Rotator = std::make_unique<station::RotatorLink>(platform::guardedPost(RotatorMailbox));
    // Each answer lands in Edit13 or Edit10; those two fields are the only place the rotator's
    // position is kept.
    Rotator->OnAnswer = [this](const rot::Answer& answer) { ShowRotatorAnswer(answer); };
    Timer1 = new platform::TTimer(this);
    // Track sets the interval to 1000 ms to start automatic tracking; Stop, creation and closing
    // set it to 0.
    Timer1->OnTimer = [this] { platform::guarded([this] { Timer1Timer(); }); };

    // Sky map: our own drawings of the sky in equatorial coordinates.
    auto move = [this](QPoint p) { Image1MouseMove(p); };
    auto click = [this](QPoint p) { Image1Click(p); };
    // Both pictures share the same callbacks and the same top-left corner at 8,4; showMapForLevel
    // shows only one at a time.
    Image1 = new MapPicture(this, move, click);
    Image1->setPixmap(QPixmap::fromImage(drawSkyMap(sky::LargeMap, sky::LargeMap)));
    Image1->setGeometry(8, 4, sky::LargeMap.width, sky::LargeMap.height);
    Image12 = new MapPicture(this, move, click);
    // The small picture is drawn at SmallPicture size from SmallMap, and mapSize_ holds SmallMap
    // for the conversions, so the picture and the map it carries need not be the same size.
    Image12->setPixmap(QPixmap::fromImage(drawSkyMap(sky::SmallPicture, sky::SmallMap)));
    Image12->setGeometry(8, 4, sky::SmallPicture.width, sky::SmallPicture.height);
    Label23 = label(QStringLiteral("All-sky map in equatorial coordinates drawn by the station: grid every 2 h and "
                                   "30 degrees, the galactic plane and the catalogue objects"),
                    200, 515);
    Label23->setStyleSheet(QStringLiteral("color: #fff5d0; font-weight: bold; font-style: italic;"));
    // Mouse-transparent so that pointer moves and clicks over the caption still reach the map
    // underneath; markers and name labels are set the same way.
    Label23->setAttribute(Qt::WA_TransparentForMouseEvents);
    Button1 = button(QStringLiteral("+"), 10, 6, 26, 26);
    Button2 = button(QStringLiteral("-"), 38, 6, 26, 26);

    // Object names and markers, below the client area until placed.
    for (size_t i = 0; i < NameLabels.size(); ++i) {
        // Placed at y 760, below the 708-pixel client height, so the labels stay out of sight
        // until Button5Click moves them onto the map; x steps of 90 keep them apart meanwhile.
        platform::TLabel* l = label(QString::fromLatin1(ObjectNames[i]), 8 + 90 * static_cast<int>(i), 760);
        QFont f(QStringLiteral("Arial Black"));
        f.setPixelSize(16);
        f.setBold(true);
        f.setItalic(true);
        l->setFont(f);
        l->setStyleSheet(i < 2 ? QStringLiteral("color: yellow;") : QStringLiteral("color: white;"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        NameLabels[i] = l;
        auto* m = new QLabel(this);
        m->setPixmap(QPixmap::fromImage(drawMarker(i == 0 ? MarkerKind::Sun : i == 1 ? MarkerKind::Moon
                                                                                      : MarkerKind::Source)));
        // Markers are 10 by 10 pixels; Button5Click puts a marker's top-left corner on its
        // object's pixel.
        m->setGeometry(8 + 90 * static_cast<int>(i), 790, 10, 10);
        m->setEnabled(false);
        m->setAttribute(Qt::WA_TransparentForMouseEvents);
        Markers[i] = m;
    }
    Image13 = new QLabel(this);
    Image13->setPixmap(QPixmap::fromImage(drawMarker(MarkerKind::Click)));
    Image13->setGeometry(0, 0, 10, 10);
    Image13->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stays hidden until the first map click; RadioGroup1Click hides it again.
    Image13->hide();

    // Pointer readout.
    bevel(8, 553, 190, 150);
    label(QStringLiteral("Mouse position"), 16, 557);
    label(QStringLiteral("Declination"), 16, 580);
    Edit4 = edit(QString(), 110, 577, 80, 21);
    label(QStringLiteral("Righ Ascension"), 16, 604);
    Edit3 = edit(QString(), 110, 601, 80, 21);
    label(QStringLiteral("Azimuth"), 16, 628);
    Edit7 = edit(QString(), 110, 625, 80, 21);
    label(QStringLiteral("Elevation"), 16, 652);
    Edit8 = edit(QString(), 110, 649, 80, 21);
    // The pointer readout is written only by Image1MouseMove; read-only and disabled so that
    // nothing typed there replaces it.
    for (platform::TEdit* e : {Edit4, Edit3, Edit7, Edit8}) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    Button6 = button(QStringLiteral("Close"), 16, 676, 50, 22);
    Button11 = button(QStringLiteral("Hide targets names "), 70, 676, 120, 22);
    Button12 = button(QStringLiteral("PstRotator Settings"), 204, 676, 100, 22);

    // The items are not in the ObjectNames order: index 4 is Cassiopea A and 6 is Virgo A, the
    // reverse of the placing table, so list indices and NameLabels indices must not be mixed.
    RadioGroup1 = new platform::TRadioGroup(QStringLiteral("Targets"), this);
    RadioGroup1->setGeometry(204, 553, 250, 118);
    RadioGroup1->setItems({QStringLiteral("Sun"), QStringLiteral("Moon"), QStringLiteral("Cygnus A"),
                           QStringLiteral("Taurus A"), QStringLiteral("Cassiopea A"), QStringLiteral("Sagittarius A"),
                           QStringLiteral("Virgo A"), QStringLiteral("3C273"), QStringLiteral("FRB 20220912A"),
                           QStringLiteral("FRB 20201124A")},
                          2);
    RadioGroup1->OnClick = [this] { platform::guarded([this] { RadioGroup1Click(); }); };
    Button17 = button(QStringLiteral("User 1"), 310, 672, 60, 33);
    Button18 = button(QStringLiteral("User 2"), 372, 672, 60, 33);
    Button19 = button(QStringLiteral("User 3"), 434, 672, 60, 33);
    Button21 = button(QStringLiteral("Stop"), 496, 672, 40, 33);
    Button20 = button(QStringLiteral("Set"), 538, 672, 30, 33);
    for (QPushButton* b : {Button17, Button18, Button19}) b->setStyleSheet(QStringLiteral("text-align: center;"));

    // Rotator controls.
    bevel(460, 553, 200, 115);
    label(QStringLiteral("ROTATOR CONTROLS"), 470, 557);
    Button3 = button(QStringLiteral("Track"), 470, 576, 55, 26);
    Button3->setStyleSheet(QStringLiteral("color: red;"));
    Button4 = button(QStringLiteral("Stop"), 530, 576, 55, 26);
    // The lamp is green in manual mode and red once Timer1Timer has run; Label26 beside it says
    // the same in words.
    Shape1 = panel(590, 576, 64, 26);
    Label26 = label(QStringLiteral("Manual"), 596, 582);
    label(QStringLiteral("AZIMUTH"), 470, 614);
    Button13 = button(QStringLiteral("+1"), 560, 610, 40, 24);
    Button14 = button(QStringLiteral("-1"), 606, 610, 40, 24);
    label(QStringLiteral("ELEVATION "), 470, 642);
    Button16 = button(QStringLiteral("+1"), 560, 638, 40, 24);
    Button15 = button(QStringLiteral("-1"), 606, 638, 40, 24);

    // Target and rotator positions.
    bevel(668, 553, 421, 150);
    Label19 = label(QStringLiteral("Tracking target"), 678, 557);
    label(QStringLiteral("Target"), 778, 577);
    Label17 = label(QStringLiteral("Rotator"), 858, 577);
    label(QStringLiteral("Azimuth"), 678, 597);
    label(QStringLiteral("Elevation"), 678, 623);
    Edit11 = edit(QString(), 778, 594, 70, 21);
    Edit12 = edit(QString(), 778, 620, 70, 21);
    Edit13 = edit(QString(), 858, 594, 70, 21);
    Edit10 = edit(QString(), 858, 620, 70, 21);
    for (platform::TEdit* e : {Edit11, Edit12, Edit13, Edit10}) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    label(QStringLiteral("Declination"), 948, 597);
    Edit9 = edit(QString(), 1000, 594, 80, 21);
    label(QStringLiteral("Righ Ascension"), 948, 623);
    Edit14 = edit(QString(), 1000, 620, 80, 21);
    Label22 = label(QString(), 678, 660);

    // Reached by code only.
    Button5 = button(QStringLiteral("Carica oggetti"), 8, 720, 100, 25);
    Button9 = button(QStringLiteral("Pstrotatorcheck"), 116, 720, 100, 25);
    Edit5 = edit(QString(), 224, 720, 80, 21);
    Edit6 = edit(QString(), 312, 720, 80, 21);

    platform::onClick(Button1, [this] { Button1Click(); });
    platform::onClick(Button2, [this] { Button2Click(); });
    platform::onClick(Button3, [this] { Button3Click(); });
    platform::onClick(Button4, [this] { Button4Click(); });
    platform::onClick(Button5, [this] { Button5Click(); });
    platform::onClick(Button6, [this] { Button6Click(); });
    platform::onClick(Button9, [this] { Button9Click(); });
    platform::onClick(Button11, [this] { Button11Click(); });
    platform::onClick(Button12, [this] { Button12Click(); });
    platform::onClick(Button13, [this] { Button13Click(); });
    platform::onClick(Button14, [this] { Button14Click(); });
    platform::onClick(Button15, [this] { Button15Click(); });
    platform::onClick(Button16, [this] { Button16Click(); });
    platform::onClick(Button17, [this] { PresetClick(0); });
    platform::onClick(Button18, [this] { PresetClick(1); });
    platform::onClick(Button19, [this] { PresetClick(2); });
    platform::onClick(Button20, [this] { Button20Click(); });
    platform::onClick(Button21, [this] { Button21Click(); });

    // Creation: names shown, PstRotator looked for once; the status line,
    // the rotator column and the preset buttons follow what was found.
    TargetNamesState = 1;
    // Refreshes RotatorProgramFound first, because the status line, the rotator column and the
    // presets below all depend on it.
    Button9Click();
    MapTargetSet = 0;
    const bool found = RotatorProgramFound == 1;
    Label22->setText(found ? QStringLiteral("PstRotator active : TRACKING ENABLED")
                           : QStringLiteral("PstRotator not active : TRACKING DISABLED"));
    for (QWidget* w : std::initializer_list<QWidget*>{Edit13, Edit10, Label17}) w->setVisible(found);
    // Track, Stop and the jogs stay off until a target is picked from the list or the map.
    for (QPushButton* b : {Button3, Button4, Button13, Button14, Button15, Button16}) b->setEnabled(false);
    QPushButton* presets[] = {Button17, Button18, Button19};
    // A preset is usable only when the rotator program was found and Form1 marks that preset with
    // Enabled equal to 1.
    for (size_t i = 0; i < 3; ++i) presets[i]->setEnabled(found && Form1->RotatorPresets[i].Enabled == 1);
    Button21->setEnabled(found);
    Timer1->setInterval(0);
    setTop(Form1->Form19Top);
    setLeft(Form1->Form19Left);
    // Only two maps exist, so the stored level is forced to 0 or 1 and written back; a stored 3
    // becomes 1, the small map.
    Form1->Form19SizeSteps = std::clamp(Form1->Form19SizeSteps, 0, 1);
    applySizeLevel(Form1->Form19SizeSteps);
    // Called after applySizeLevel so that the chosen map is shown and mapSize_ matches the level.
    showMapForLevel();
    for (size_t i = 0; i < 3; ++i)
        presets[i]->setText(QString::fromLatin1(Form1->RotatorPresets[i].Name.c_str()));
}

TForm19::~TForm19() {
    // The listener stops before the controls it writes go away.
    Rotator->Switch(false);
    if (Form19 == this) Form19 = nullptr;
}

// Both pictures start at the same design position, so the large picture's corner serves as the
// origin for whichever map is visible.
QPoint TForm19::mapOrigin() const { return Image1->geometry().topLeft(); }

// The picture of the size level in use, shown and enabled; the other hidden
// and disabled. Both keep their picture sizes whatever the level.
void TForm19::showMapForLevel() {
    const bool large = Form1->Form19SizeSteps == 0;
    // mapSize_ is what MapPointToSky and SkyToImagePosition convert against, so it must change
    // together with the visible picture.
    mapSize_ = large ? sky::LargeMap : sky::SmallMap;
    Image1->resize(sky::LargeMap.width, sky::LargeMap.height);
    Image12->resize(sky::SmallPicture.width, sky::SmallPicture.height);
    Image1->setVisible(large);
    Image1->setEnabled(large);
    Image12->setVisible(!large);
    Image12->setEnabled(!large);
    // Lowered beneath every sibling so that the markers, names and caption stay drawn over the
    // map.
    Image1->lower();
    Image12->lower();
}

void TForm19::OpenWithoutTarget() {
    // Refreshes the presence flag, then places the objects from the Sun, Moon and source positions
    // Form1 holds now.
    Button9Click();
    Button5Click();
    Timer1->setInterval(0);
    // With no list item chosen and the target fields cleared below, Button3Click has nothing to
    // track until a new target is picked.
    RadioGroup1->setItemIndex(-1);
    Label19->setText(QStringLiteral("Tracking target"));
    Label19->raise();
    for (platform::TEdit* e : {Edit11, Edit12, Edit9, Edit14, Edit13, Edit10}) e->clear();
    Label26->setText(QStringLiteral("Manual"));
    platform::setPanelColor(Shape1, platform::LampGreen);
    for (QPushButton* b : {Button3, Button4, Button13, Button14, Button15, Button16}) b->setEnabled(false);
    show();
}

// Index 0 and 1 pick User 1 and User 2; any other index goes to User 3.
void TForm19::ShowPresetCaption(int index, const QString& caption) {
    (index == 0 ? Button17 : index == 1 ? Button18 : Button19)->setText(caption);
}

// Same index choice as ShowPresetCaption.
void TForm19::EnablePreset(int index, bool enabled) {
    (index == 0 ? Button17 : index == 1 ? Button18 : Button19)->setEnabled(enabled);
}

// ------------------------------------------------------------------ map

void TForm19::MapPointToSky(QPoint p, QString& decText, QString& raText) {
    const QPoint origin = mapOrigin();
    // The pointer is made relative to the map's top-left corner before conversion; a pointer at
    // 108,54 with the origin at 8,4 is map pixel 100,50.
    const sky::MapReading r = sky::mapPointToSky(p.x() - origin.x(), p.y() - origin.y(), mapSize_);
    decText = r.decText;
    raText = r.raText;
}

// Declination and right ascension texts come from the pixel, then azimuth and elevation are
// computed from those same texts at the current UTC time for Form1's latitude and longitude.
void TForm19::Image1MouseMove(QPoint p) {
    QString dec, ra;
    MapPointToSky(p, dec, ra);
    Edit4->setText(dec);
    Edit3->setText(ra);
    const sky::AzEl azel = sky::mapSkyToAzEl(ra, dec, platform::wallClock().utcNow(),
                                             {Form1->Latitude, Form1->Longitude});
    Edit7->setText(fixed2(azel.azDeg));
    Edit8->setText(fixed2(azel.elDeg));
}

void TForm19::SkyToImagePosition(const QString& raText, float decDeg) {
    // Only y is always set; when p.x is empty SkyPixelX keeps the value of an earlier call, and
    // Button5Click then uses that.
    const sky::MapPixel p = sky::skyToImagePosition(raText, decDeg, mapSize_);
    SkyPixelY = p.y;
    if (p.x) SkyPixelX = *p.x;
}

void TForm19::Button5Click() {
    struct Object {
        QString ra;
        float dec;
    };
    const auto& src = Form1->SkySources;
    // Order must match Placings and ObjectNames. Taurus A and 3C273 use fixed right-ascension
    // texts, and the two bursts use fixed degrees turned into text; SkySources entries are taken
    // as 0, 1, 2, 4, 3 for slots 2 to 6, not in their own order.
    const Object objects[10] = {
        {Form1->SunRaText, Form1->SunDec},
        {Form1->MoonRaText, Form1->MoonDec},
        {src[0].RaText, static_cast<float>(src[0].Dec)},
        {QStringLiteral("05:34:32"), static_cast<float>(src[1].Dec)},
        {src[2].RaText, static_cast<float>(src[2].Dec)},
        {src[4].RaText, static_cast<float>(src[4].Dec)},
        {src[3].RaText, static_cast<float>(src[3].Dec)},
        {QStringLiteral("12:29:06"), 2.0524f},
        {sky::raTextFromSingleDegrees(347.2702f), 48.7066f},
        {sky::raTextFromSingleDegrees(77.01458f), 26.060556f},
    };
    // Chooses which offset pair of each Placing applies.
    const bool large = Form1->Form19SizeSteps == 0;
    // Positions are the controls' own, at the present size level; their
    // designed geometry follows so that "+" and "-" scale them too.
    const double f = std::pow(0.75, sizeLevel());
    auto place = [&](QWidget* w, int left, int top) {
        const QRect design = designGeometry(w);
        // Width and height stay the designed ones; only the position is rewritten.
        setDesignGeometry(w, QRect(static_cast<int>(std::lround(left / f)), static_cast<int>(std::lround(top / f)),
                                   design.width(), design.height()));
    };
    for (size_t i = 0; i < 10; ++i) {
        SkyToImagePosition(objects[i].ra, objects[i].dec);
        // Read straight after each call, since SkyToImagePosition overwrites the shared SkyPixelX
        // and SkyPixelY.
        const int x = SkyPixelX, y = SkyPixelY;
        const Placing& pl = Placings[i];
        place(NameLabels[i], x + (large ? pl.largeDx : pl.smallDx), y + (large ? pl.largeDy : pl.smallDy));
        place(Markers[i], x, y);
        // Raised above the map pictures, which showMapForLevel keeps at the bottom.
        NameLabels[i]->raise();
        Markers[i]->raise();
    }
}

void TForm19::Button1Click() {
    // "+" goes toward level 0, the large map; at level 0 nothing changes.
    if (Form1->Form19SizeSteps == 0) return;
    Form1->Form19SizeSteps = Form1->Form19SizeSteps - 1;
    applySizeLevel(Form1->Form19SizeSteps);
    showMapForLevel();
}

void TForm19::Button2Click() {
    // "-" goes toward level 1, the small map, and stops there, matching the clamp at creation.
    if (Form1->Form19SizeSteps >= 1) return;
    Form1->Form19SizeSteps = Form1->Form19SizeSteps + 1;
    applySizeLevel(Form1->Form19SizeSteps);
    showMapForLevel();
}

void TForm19::Button11Click() {
    // State 1 means the names are showing, so a click hides them and stores 2; any other value
    // shows them and stores 1.
    const bool show = TargetNamesState != 1;
    for (platform::TLabel* l : NameLabels) l->setVisible(show);
    TargetNamesState = show ? 1 : 2;
    Button11->setText(show ? QStringLiteral("Hide targets names") : QStringLiteral("Show targets names"));
}

void TForm19::Button12Click() {
    Form16->show();
    Form16->raise();
    Form16->activateWindow();
}

// ------------------------------------------------------------------ targets

void TForm19::RadioGroup1Click() {
    // Stop and Track are enabled only when the rotator program was found at the last check, and
    // the rotator column head then turns red.
    const bool found = RotatorProgramFound == 1;
    Button4->setEnabled(found);
    Button3->setEnabled(found);
    Label17->setStyleSheet(found ? QStringLiteral("color: red;") : QString());
    const int index = RadioGroup1->ItemIndex();
    // ItemIndex is -1 when nothing is chosen, as after a map click, and the target fields are then
    // left as they are.
    if (index >= 0 && index < sky::TargetCount) {
        // Form1 is told to follow this target's entry; targetCoordinates then gives the texts
        // shown in the target fields.
        Form1->FollowSkyTarget(sky::skyTarget(index).trackerTimer);
        const sky::TargetCoordinates c = sky::targetCoordinates(index, *Form1);
        Edit14->clear();
        Edit9->clear();
        Edit14->setText(c.raText);
        Edit9->setText(c.decText);
        // Any running tracking stops before the new target is taken; this also enables Track
        // again.
        Button4Click();
    }
    Image13->hide();
    if (found) {
        // Tracking mode is turned off in the rotator program and both axes are asked for so that
        // Edit13 and Edit10 refill; the 100 ms wait follows the questions.
        Rotator->Send(rot::TrackCommand(false));
        Rotator->AskElevation();
        Rotator->AskAzimuth();
        platform::BusyDelay(100);
    } else {
        // Button4Click above enabled Track again, so it is switched back off when no rotator
        // program is present.
        Button3->setEnabled(false);
    }
    Label26->setText(QStringLiteral("Manual"));
    platform::setPanelColor(Shape1, platform::LampGreen);
    // The target now comes from the list, not from a map click.
    MapTargetSet = 0;
}

void TForm19::Image1Click(QPoint p) {
    // The readout first, so that it stands at the click even when no move
    // came before it.
    Image1MouseMove(p);
    // Lets Button3Click accept the target though no list item is chosen.
    MapTargetSet = 1;
    RadioGroup1->setItemIndex(-1);
    Label19->setText(QStringLiteral("Mouse Position"));
    Edit11->clear();
    Edit12->clear();
    const QPoint origin = mapOrigin();
    // The click marker moves to the point's map-relative coordinates and is brought above the map.
    Image13->move(p.x() - origin.x(), p.y() - origin.y());
    Image13->show();
    Image13->raise();
    Edit14->clear();
    Edit9->clear();
    // The target's right ascension and declination are copied from the readout that
    // Image1MouseMove just wrote.
    Edit14->setText(Edit3->text());
    Edit9->setText(Edit4->text());
    QString dec, ra;
    // Computed again into the hidden Edit5 and Edit6, from which the target azimuth and elevation
    // in Edit11 and Edit12 are derived; Button3Click and Timer1Timer read those two.
    MapPointToSky(p, dec, ra);
    Edit5->setText(dec);
    Edit6->setText(ra);
    const sky::AzEl azel = sky::mapSkyToAzEl(Edit6->text(), Edit5->text(), platform::wallClock().utcNow(),
                                             {Form1->Latitude, Form1->Longitude});
    Edit11->setText(fixed2(azel.azDeg));
    Edit12->setText(fixed2(azel.elDeg));
    // Track and Stop are offered only when the rotator program was found; both axes are asked for
    // so the rotator column is current.
    if (RotatorProgramFound == 1) {
        Rotator->Send(rot::TrackCommand(false));
        Rotator->AskElevation();
        Rotator->AskAzimuth();
        Button3->setEnabled(true);
        Button4->setEnabled(true);
        platform::BusyDelay(100);
    } else {
        Button3->setEnabled(false);
        Button4->setEnabled(false);
    }
}

// ------------------------------------------------------------------ tracking

void TForm19::Button3Click() {
    // A target must come from the list or from a map click; otherwise the user is asked for one.
    if (RadioGroup1->ItemIndex() < 0 && MapTargetSet == 0) {
        platform::dialogs().message(QStringLiteral("Please enter target to track"));
        return;
    }
    // Without a target azimuth and elevation nothing happens and no message is shown.
    if (Edit11->text().isEmpty() || Edit12->text().isEmpty()) return;
    // Track stays off while tracking runs; it comes back on failure below or through Button4Click.
    Button3->setEnabled(false);
    Rotator->AskAzimuth();
    platform::BusyDelay(10);
    Rotator->AskElevation();
    platform::BusyDelay(10);
    // Empty read-back after both questions is taken as the rotator program not answering.
    if (Edit13->text().isEmpty() || Edit10->text().isEmpty()) {
        // PstRotator does not answer: say so and leave tracking off; the
        // station runs on (a measurement may be running).
        platform::dialogs().message(QStringLiteral("ERROR : PstRotator is running, but it is not responding correctly "
                                                   "\nPlease check PstRotator Settings "));
        Button3->setEnabled(true);
        return;
    }
    // From here Timer1Timer runs every 1000 ms until an interval of 0 is set.
    Timer1->setInterval(1000);
    Rotator->Send(rot::TrackCommand(false));
    Rotator->AskElevation();
    Rotator->AskAzimuth();
    platform::BusyDelay(1000);
    // The jogs become usable only once tracking has started.
    for (QPushButton* b : {Button13, Button14, Button15, Button16}) b->setEnabled(true);
}

void TForm19::Timer1Timer() {
    // Each tick marks the window as auto tracking.
    Label26->setText(QStringLiteral("Auto tracking"));
    platform::setPanelColor(Shape1, platform::LampRed);
    platform::BusyDelay(100);
    Rotator->AskAzimuth();
    platform::BusyDelay(10);
    // Rotator and target azimuth are taken after the azimuth question; the elevation pair, Edit12
    // and Edit10, is read only after the elevation question.
    const QString rotatorAz = Edit13->text(), targetAz = Edit11->text();
    platform::BusyDelay(10);
    Rotator->AskElevation();
    platform::BusyDelay(10);
    // The commands come from the rotator and target texts of both axes and are sent in the order
    // returned; when none come back nothing is sent.
    for (const QByteArray& command :
         sky::trackingTickCommands(rotatorAz, targetAz, Edit12->text(), Edit10->text()))
        Rotator->Send(command);
    platform::BusyDelay(10);
}

void TForm19::Button4Click() {
    // Track becomes usable again, the interval is set to 0 as everywhere tracking ends, the
    // rotator is stopped and the lamp goes back to green. The list, the jogs, the presets and both
    // close paths call this.
    Button3->setEnabled(true);
    Timer1->setInterval(0);
    Rotator->Stop();
    Label26->setText(QStringLiteral("Manual"));
    platform::setPanelColor(Shape1, platform::LampGreen);
}

void TForm19::jog(bool azimuth, int step) {
    // A jog needs the rotator read-back on both axes; with either empty it does nothing.
    if (Edit13->text().isEmpty() || Edit10->text().isEmpty()) return;
    // Tracking stops first so that no tick sends commands alongside the jog.
    Button4Click();
    if (azimuth) Rotator->AskAzimuth();
    else Rotator->AskElevation();
    platform::BusyDelay(10);
    // The command is built from the moved axis's read-back and the step of +1 or -1; when
    // jogCommand returns nothing, no command is sent.
    const auto command = sky::jogCommand(azimuth ? sky::JogAxis::Azimuth : sky::JogAxis::Elevation,
                                         (azimuth ? Edit13 : Edit10)->text(), step);
    if (command) Rotator->Send(*command);
}

// Button13 and Button14 move azimuth up and down, Button16 and Button15 elevation.
void TForm19::Button13Click() { jog(true, +1); }
void TForm19::Button14Click() { jog(true, -1); }
void TForm19::Button16Click() { jog(false, +1); }
void TForm19::Button15Click() { jog(false, -1); }

void TForm19::PresetClick(int index) {
    // at throws for an index outside 0 to 2; the preset is copied before tracking stops.
    const station::RotatorPreset preset = Form1->RotatorPresets.at(static_cast<size_t>(index));
    Button4Click();
    Rotator->Stop();
    Rotator->AskElevation();
    // Each question is followed by 500 ms, and both are asked once more if either read-back is
    // still empty; the preset is sent whatever the read-back then holds.
    platform::BusyDelay(500);
    Rotator->AskAzimuth();
    platform::BusyDelay(500);
    if (Edit13->text().isEmpty() || Edit10->text().isEmpty()) {
        Rotator->AskElevation();
        platform::BusyDelay(500);
        Rotator->AskAzimuth();
        platform::BusyDelay(500);
    }
    // Stopped again right before the azimuth and elevation commands go out, each after its own
    // axis question.
    Rotator->Stop();
    Rotator->AskAzimuth();
    platform::BusyDelay(10);
    Rotator->Send(rot::AzimuthCommand(sky::generalFromSingle(preset.Azimuth)));
    Rotator->AskElevation();
    platform::BusyDelay(10);
    Rotator->Send(rot::ElevationCommand(sky::generalFromSingle(preset.Elevation)));
}

void TForm19::Button20Click() {
    Form27->show();
    Form27->raise();
}

void TForm19::Button21Click() {
    // Stops the rotator and waits 500 ms; the timer interval, the lamp and Track are left as they
    // are.
    Rotator->Stop();
    platform::BusyDelay(500);
}

void TForm19::Button9Click() {
    // The running process names are searched for the rotator program; the result goes both to the
    // global and to PstRotatorActive, which the header says another thread reads.
    RotatorProgramFound = rot::isRotatorProgramRunning(platform::runningProcessNames()) ? 1 : 0;
    PstRotatorActive = RotatorProgramFound;
}

void TForm19::ShowRotatorAnswer(const rot::Answer& a) {
    (a.kind == rot::Answer::Kind::Azimuth ? Edit13 : Edit10)->setText(a.value);
}

void TForm19::FormShow() {
    // On showing, tracking mode is turned off in the rotator program, then elevation and azimuth
    // are asked for, 50 ms apart, to fill the rotator column.
    Rotator->Send(rot::TrackCommand(false));
    platform::BusyDelay(50);
    Rotator->AskElevation();
    platform::BusyDelay(50);
    Rotator->AskAzimuth();
}

void TForm19::Button6Click() {
    // The listener is switched off before the controls are reset.
    Rotator->Switch(false);
    Form1->SkyExplorerOpen = 0;
    Form6->Enable3DPlot(true);
    Timer1->setInterval(0);
    Rotator->Stop();
    Button4Click();
    // The close handler gives the main window's buttons back.
    Close();
}

// Also runs after Button6Click's Close, so on that path the stop and reset steps happen twice.
void TForm19::FormClose() {
    Rotator->Switch(false);
    Form1->SkyExplorerOpen = 0;
    Form6->Enable3DPlot(true);
    Timer1->setInterval(0);
    Rotator->Stop();
    Button4Click();
    // Only this path calls SkyExplorerClosed, and Button6Click reaches it through Close.
    Form1->SkyExplorerClosed();
}
