#pragma once
// Base of every window: a top-level widget with a fixed client size, the
// controls placed at their designed pixels, Top/Left like the original's
// forms, size levels that scale the designed geometry by (3/4)^level, and
// show/close hooks with the original's semantics (the show handler runs once
// per show, close asks the close query first and only hides the window).
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QPushButton;
class QFrame;
class QCheckBox;
class QRadioButton;
class QGroupBox;
class QListWidget;
class QProgressBar;

namespace platform {

class TLabel;
class TEdit;
class TComboBox;
class TScrollBar;

class TForm : public QWidget {
    Q_OBJECT
public:
    // `owner` is the main window for every other window (parented with
    // Qt::Window so they stay top-level); nullptr for the main window.
    TForm(const QString& className, QWidget* owner);

    void setCaption(const QString& caption) { setWindowTitle(caption); }
    QString Caption() const { return windowTitle(); }

    // Designed client size (at size level 0).
    void setClientSize(int width, int height);
    void setDesignClientSize(int width, int height);
    QSize designClientSize() const { return designClient_; }

    int Top() const { return pos().y(); }
    int Left() const { return pos().x(); }
    void setTop(int top) { move(pos().x(), top); }
    void setLeft(int left) { move(left, pos().y()); }

    // Scales the window and its controls to `level` steps of 75/100 from the
    // designed geometry (negative levels are larger). The designed geometry
    // of every control is recorded the first time a level is applied.
    void applySizeLevel(int level);
    int sizeLevel() const { return sizeLevel_; }
    // The factor of one size step, 3/4 unless a window is designed otherwise
    // (the viewer steps by 70/100).
    void setSizeStepFactor(double factor) { stepFactor_ = factor; }
    // Records a control's geometry as designed (for controls that handlers
    // move or resize at level 0).
    void setDesignGeometry(QWidget* control, const QRect& rect);
    // Records `rect` as the control's designed geometry without moving it: for
    // a control that a handler places itself at every level, so the next size
    // level starts from where the handler put it, not from where it stood
    // when the first level was applied.
    void recordDesignGeometry(QWidget* control, const QRect& rect);
    QRect designGeometry(QWidget* control) const;

    // Centred on the primary screen.
    void centreOnScreen();
    // The window opens centred on the screen the first time it is shown,
    // whatever position it was given; afterwards it stays where the user
    // leaves it.
    void centreOnFirstShow() { centreOnFirstShow_ = true; }
    void setVisible(bool visible) override;

    // Close as the original's Close: close query, close handler, hide. Runs
    // also when the window is hidden.
    void Close();

    // The order in which windows were created, by class name.
    static const std::vector<QString>& creationLog();
    static void clearCreationLog();

    // Control factories placing a child at designed pixels.
    // A label of width -1 sizes itself to its text.
    TLabel* label(const QString& text, int x, int y, int w = -1, int h = -1);
    QPushButton* button(const QString& caption, int x, int y, int w, int h);
    TEdit* edit(const QString& text, int x, int y, int w, int h);
    TComboBox* combo(int x, int y, int w, int h);
    TScrollBar* scrollBar(int x, int y, int w, int h, int min, int max, int position);
    QFrame* bevel(int x, int y, int w, int h);
    QFrame* panel(int x, int y, int w, int h);
    QCheckBox* checkBox(const QString& caption, int x, int y, int w, int h);
    QRadioButton* radioButton(const QString& caption, int x, int y, int w, int h);
    QGroupBox* groupBox(const QString& caption, int x, int y, int w, int h);
    QProgressBar* progressBar(int x, int y, int w, int h, int max);

protected:
    // Run on every show (once per show; not again after de-minimising).
    virtual void FormShow() {}
    // Asked before closing; false keeps the window open.
    virtual bool FormCloseQuery() { return true; }
    // Run when the window closes (it is hidden, not destroyed).
    virtual void FormClose() {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static void scaleStyleSheet(QWidget* control, double f);
    void keepInsideFrames();
    void recordDesign();
    QSize designClient_;
    int sizeLevel_ = 0;
    double stepFactor_ = 0.75;
    bool shownOnce_ = false;
    bool designRecorded_ = false;
    bool centreOnFirstShow_ = false;
};

// How far a control stands scaled from its designed size: the factor of its
// window's size level once a level has been applied to it, else 1.
double controlSizeFactor(const QWidget* control);
// The control's font at its designed size (level 0).
QFont controlDesignFont(const QWidget* control);

// The window whose constructor runs first and owns every other window.
QWidget* mainWindowWidget();
void setMainWindowWidget(QWidget* widget);

} // namespace platform
