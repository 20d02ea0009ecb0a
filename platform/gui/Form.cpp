/*
 * Builds top-level windows whose controls sit at designed pixel positions and can be rescaled by
 * size levels, each level multiplying designed geometry, font pixel size and style-sheet pixel
 * values by the step factor raised to the level. The first applySizeLevel records each control's
 * designed rect and font size as dynamic properties, and every later level rescales from those
 * records rather than from the present sizes. After placing controls, keepInsideFrames pulls
 * controls designed inside a frame back inside it. Show, hide and close events are routed to the
 * FormShow, FormCloseQuery and FormClose hooks, and factory methods create controls as children of
 * the form.
 */
#include "Form.h"

#include "Controls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>

#include <cmath>

namespace platform {

namespace {
// Class names of each TForm constructed, in order, shared by all forms until clearCreationLog
// empties it.
std::vector<QString> creationLogList;
// Plain pointer; nothing here owns or deletes the widget.
QWidget* mainWidget = nullptr;

// Names of dynamic properties kept on each control: the designed rect, the designed font pixel
// size, the factor last applied, and the style sheet as designed and as last written by
// scaleStyleSheet.
constexpr const char* DesignGeometry = "svDesignGeometry";
constexpr const char* DesignFontPx = "svDesignFontPx";
constexpr const char* SizeFactor = "svSizeFactor";
constexpr const char* DesignStyleSheet = "svDesignStyleSheet";
constexpr const char* ScaledStyleSheet = "svScaledStyleSheet";

// Rounds to nearest with halves away from zero: scaled(13, 0.75) is 9.75, giving 10.
int scaled(int v, double f) { return static_cast<int>(std::lround(v * f)); }
} // namespace

QWidget* mainWindowWidget() { return mainWidget; }
void setMainWindowWidget(QWidget* widget) { mainWidget = widget; }

// A null control or one no level has been applied to reports 1.0.
double controlSizeFactor(const QWidget* control) {
    const QVariant f = control ? control->property(SizeFactor) : QVariant();
    return f.isValid() ? f.toDouble() : 1.0;
}

// Keeps family and style of the present font and only restores the recorded pixel size; a control
// without a record returns its font unchanged.
QFont controlDesignFont(const QWidget* control) {
    QFont font = control->font();
    if (const QVariant px = control->property(DesignFontPx); px.isValid()) font.setPixelSize(px.toInt());
    return font;
}

// Qt::Window in the base constructor keeps the form top-level even with an owner; the flag list
// that follows names no maximize button hint.
TForm::TForm(const QString& className, QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(className);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    creationLogList.push_back(className);
}

const std::vector<QString>& TForm::creationLog() { return creationLogList; }
void TForm::clearCreationLog() { creationLogList.clear(); }

// Not recorded as designed, so applySizeLevel leaves this size alone.
void TForm::setClientSize(int width, int height) { setFixedSize(width, height); }

void TForm::setDesignClientSize(int width, int height) {
    designClient_ = QSize(width, height);
    // Uses the present level: design 400x300 at level 1 with step 0.75 becomes 300x225.
    double f = std::pow(stepFactor_, sizeLevel_);
    setFixedSize(scaled(width, f), scaled(height, f));
}

void TForm::recordDesign() {
    for (QWidget* w : findChildren<QWidget*>()) {
        // The controls of the windows this one owns follow their own levels.
        if (w->window() != this || w->property(DesignGeometry).isValid()) continue;
        // Controls already recorded keep their rect, so one given setDesignGeometry earlier is not
        // overwritten by its scaled geometry.
        w->setProperty(DesignGeometry, w->geometry());
        int px = w->font().pixelSize();
        // A font set in points has no pixel size; it is converted at 96 dpi, so 9 pt becomes 12
        // px.
        if (px <= 0) px = static_cast<int>(std::lround(w->font().pointSizeF() * 96.0 / 72.0));
        w->setProperty(DesignFontPx, px);
    }
    designRecorded_ = true;
}

void TForm::setDesignGeometry(QWidget* control, const QRect& rect) {
    recordDesignGeometry(control, rect);
    // Records, then places at the present level: at level 2 with step 0.75 (f 0.5625) a rect
    // 0,0,100,40 lands at 0,0,56,23.
    double f = std::pow(stepFactor_, sizeLevel_);
    control->setGeometry(scaled(rect.x(), f), scaled(rect.y(), f), scaled(rect.width(), f),
                         scaled(rect.height(), f));
}

// The font is recorded with the geometry (at the level it stands at now): a
// control recorded here is skipped when the first level records the rest.
void TForm::recordDesignGeometry(QWidget* control, const QRect& rect) {
    // Only the first record sets the font size, so a control re-recorded at every level does not
    // take its scaled font as designed.
    if (!control->property(DesignFontPx).isValid()) {
        int px = control->font().pixelSize();
        if (px <= 0) px = static_cast<int>(std::lround(control->font().pointSizeF() * 96.0 / 72.0));
        control->setProperty(DesignFontPx, px);
    }
    control->setProperty(DesignGeometry, rect);
}

QRect TForm::designGeometry(QWidget* control) const {
    QVariant v = control->property(DesignGeometry);
    // Falls back to the present geometry for a control never recorded.
    return v.isValid() ? v.toRect() : control->geometry();
}

void TForm::applySizeLevel(int level) {
    // Runs first so the first call captures level-0 geometry before anything moves; later calls
    // record only controls created since.
    recordDesign();
    sizeLevel_ = level;
    // Negative levels enlarge: level -1 with step 0.75 gives f of about 1.333.
    double f = std::pow(stepFactor_, level);
    if (designClient_.isValid()) setFixedSize(scaled(designClient_.width(), f), scaled(designClient_.height(), f));
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->window() != this) continue;
        QVariant g = w->property(DesignGeometry);
        if (!g.isValid()) continue;
        QRect r = g.toRect();
        w->setProperty(SizeFactor, f); // before the geometry: a group lays out its items by it
        w->setGeometry(scaled(r.x(), f), scaled(r.y(), f), scaled(r.width(), f), scaled(r.height(), f));
        QFont font = w->font();
        // At least 1 px: a 12 px font at level 20 with step 0.75 would round to 0.
        font.setPixelSize(std::max(1, scaled(w->property(DesignFontPx).toInt(), f)));
        w->setFont(font);
        // The recorded size is of the text it had then; the same level again
        // changes no font, so a self-sizing label fits its present text here.
        if (auto* label = qobject_cast<TLabel*>(w); label && label->autoSize()) label->adjustSize();
        scaleStyleSheet(w, f);
    }
    // Runs after every control is placed, because it compares each child's rounded rect with its
    // frame's rounded rect.
    keepInsideFrames();
}

// Pixel sizes in a control's style sheet (a list's button width, paddings)
// follow the level as its font and geometry do.
// A sheet that a handler sets is written for the designed size too.
void TForm::scaleStyleSheet(QWidget* control, double f) {
    const QString present = control->styleSheet();
    // A sheet that differs from the one this function last wrote was set elsewhere and becomes the
    // new design sheet; without any "px" it is left unscaled.
    if (present != control->property(ScaledStyleSheet).toString()) {
        if (!present.contains(QStringLiteral("px"))) return;
        control->setProperty(DesignStyleSheet, present);
    }
    static const QRegularExpression pixels(QStringLiteral("(\\d+)px"));
    const QString sheet = control->property(DesignStyleSheet).toString();
    QString out;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = pixels.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int px = m.captured(1).toInt();
        // Zero stays zero and any other value stays at least 1: 1px at f 0.4 rounds to 0 and is
        // lifted to 1.
        out += sheet.mid(last, m.capturedStart() - last) + QString::number(px == 0 ? 0 : std::max(1, scaled(px, f))) + QStringLiteral("px");
        last = m.capturedEnd();
    }
    out += sheet.mid(last);
    // Stored before setStyleSheet so the next call recognises this sheet as its own and rescales
    // from the design sheet instead.
    control->setProperty(ScaledStyleSheet, out);
    if (out != present) control->setStyleSheet(out);
}

// A control designed inside a frame stays inside it: the edges of both are
// rounded on their own, and a control that ends at the frame's inner edge
// could otherwise paint over the frame's line.
void TForm::keepInsideFrames() {
    for (QFrame* frame : findChildren<QFrame*>()) {
        // The exact meta-object test admits only plain QFrame objects, such as bevels and panels,
        // not QFrame subclasses, and frames with no shape have no line to protect.
        if (frame->window() != this || frame->metaObject() != &QFrame::staticMetaObject || frame->frameShape() == QFrame::NoFrame)
            continue;
        const int line = frame->frameWidth();
        // Membership is decided on design rects, so a control that touched the inner edge as
        // designed still counts when rounding pushed it out.
        const QRect designInside = designGeometry(frame).adjusted(line, line, -line, -line);
        const QRect inside = frame->geometry().adjusted(line, line, -line, -line);
        // Controls are siblings of the frame, not its children, so the frame's parent is searched.
        for (QObject* o : frame->parentWidget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == frame || w->isWindow() || !designInside.contains(designGeometry(w))) continue;
            QRect r = w->geometry();
            // Shifts left by the overhang but never past the inner left edge: with inside 10..100
            // and r 60..105 it moves 5 left to 55..100.
            if (r.right() > inside.right()) r.translate(std::max(inside.right() - r.right(), inside.left() - r.left()), 0);
            if (r.bottom() > inside.bottom()) r.translate(0, std::max(inside.bottom() - r.bottom(), inside.top() - r.top()));
            if (r.left() < inside.left()) r.translate(inside.left() - r.left(), 0);
            if (r.top() < inside.top()) r.translate(0, inside.top() - r.top());
            // Whatever is still larger than the inside is clipped to it.
            r &= inside;
            if (r != w->geometry()) w->setGeometry(r);
        }
    }
}

void TForm::centreOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window is not moved.
    if (!screen) return;
    QRect avail = screen->availableGeometry();
    move(avail.center() - QPoint(width() / 2, height() / 2));
}

// Runs the handlers itself: QWidget::close() skips the close event of a window
// that was shown once and is hidden now.
void TForm::Close() {
    if (!FormCloseQuery()) return;
    FormClose();
    // Hidden, not closed, so the form survives and can be shown again.
    hide();
}

void TForm::setVisible(bool visible) {
    // The flag is cleared first so centring happens once, and before the base call so the window
    // first appears at the centred place.
    if (visible && centreOnFirstShow_) {
        centreOnFirstShow_ = false;
        centreOnScreen();
    }
    QWidget::setVisible(visible);
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, find the flag still set and skip
    // FormShow.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Minimising sends a spontaneous hide, which keeps the flag; only a hide by the program lets
    // the next show run FormShow again.
    if (!event->spontaneous()) shownOnce_ = false;
}

void TForm::closeEvent(QCloseEvent* event) {
    // An ignored event keeps the window open.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

TLabel* TForm::label(const QString& text, int x, int y, int w, int h) {
    auto* l = new TLabel(this);
    l->move(x, y);
    // Width -1 keeps the label self-sizing; given a width, auto size is turned off and a missing
    // height becomes 13.
    if (w >= 0) {
        l->setAutoSize(false);
        l->resize(w, h >= 0 ? h : 13);
    }
    l->setText(text);
    return l;
}

QPushButton* TForm::button(const QString& caption, int x, int y, int w, int h) {
    auto* b = new QPushButton(caption, this);
    b->setGeometry(x, y, w, h);
    return b;
}

TEdit* TForm::edit(const QString& text, int x, int y, int w, int h) {
    auto* e = new TEdit(this);
    e->setGeometry(x, y, w, h);
    e->setText(text);
    return e;
}

TComboBox* TForm::combo(int x, int y, int w, int h) {
    auto* c = new TComboBox(this);
    c->setGeometry(x, y, w, h);
    return c;
}

TScrollBar* TForm::scrollBar(int x, int y, int w, int h, int min, int max, int position) {
    auto* s = new TScrollBar(this);
    s->setGeometry(x, y, w, h);
    s->setRange(min, max);
    s->setValue(position);
    return s;
}

QFrame* TForm::bevel(int x, int y, int w, int h) {
    auto* f = new QFrame(this);
    f->setFrameStyle(QFrame::Panel | QFrame::Raised);
    f->setGeometry(x, y, w, h);
    // Lowered below its siblings and transparent to the mouse so controls placed over it stay
    // visible and clickable; panel does neither.
    f->lower();
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    return f;
}

QFrame* TForm::panel(int x, int y, int w, int h) {
    auto* f = new QFrame(this);
    f->setFrameStyle(QFrame::Panel | QFrame::Raised);
    f->setGeometry(x, y, w, h);
    return f;
}

QCheckBox* TForm::checkBox(const QString& caption, int x, int y, int w, int h) {
    auto* c = new QCheckBox(caption, this);
    c->setGeometry(x, y, w, h);
    return c;
}

QRadioButton* TForm::radioButton(const QString& caption, int x, int y, int w, int h) {
    auto* r = new QRadioButton(caption, this);
    r->setGeometry(x, y, w, h);
    return r;
}

QGroupBox* TForm::groupBox(const QString& caption, int x, int y, int w, int h) {
    auto* g = new QGroupBox(caption, this);
    g->setGeometry(x, y, w, h);
    return g;
}

QProgressBar* TForm::progressBar(int x, int y, int w, int h, int max) {
    auto* p = new QProgressBar(this);
    p->setGeometry(x, y, w, h);
    p->setRange(0, max);
    // Range starts at 0 and the bar starts empty.
    p->setValue(0);
    p->setTextVisible(false);
    return p;
}

} // namespace platform
