#pragma once
// A small window that shows one picture in a frame: the formula and diagram
// windows. The picture is ours, painted by the program when the window shows
// it, so nothing is stored with the window but the painting code.
#include "Form.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QPainter;

namespace platform {

// The picture area: runs its painter on a white ground.
class TImage : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter&, const QRect&)>;
    TImage(QWidget* parent, Painter painter);
    // The picture as painted at its current size (for tests and printing).
    QImage grabPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter painter_;
};

class TPictureForm : public TForm {
    Q_OBJECT
public:
    // A fixed window of the given client size, centred on the screen, with
    // the picture (pictureWidth x pictureHeight) centred in a frame.
    TPictureForm(const QString& className, QWidget* owner, const QString& caption, int clientWidth,
                 int clientHeight, int pictureWidth, int pictureHeight, TImage::Painter painter);

    // Shows the window without making it modal; an open one comes to the front.
    void ShowPicture();

    TImage* pictureArea;
    QFrame* pictureFrame;
};

// Draws formula text given as simple HTML (sub- and superscripts, Greek
// letters, bold) centred in `area`, at `pixelSize`.
void drawFormula(QPainter& painter, const QRect& area, const QString& html, int pixelSize = 15);

} // namespace platform
