#pragma once
// A small window that shows one picture in a frame: the formula and diagram
// windows. The picture is ours, painted by the program when the window shows
// it, so nothing is stored with the window but the painting code.
#include "Drawing.h"
#include "Form.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>


namespace platform {

// The picture area: runs its painter on a white ground. The painter draws
// the picture at its designed size; at other size levels the drawing is
// scaled with the area, so the picture stays whole at every level.
class TImage : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter&, const QRect&)>;
    // Placed at `designRect` (its geometry at size level 0).
    TImage(QWidget* parent, const QRect& designRect, Painter painter);
    // The picture as painted at its current size (for tests and printing).
    QImage grabPicture() const;
    // The texts the picture draws at its current size, in the order drawn.
    std::vector<DrawnText> drawnTexts() const;
    // The lines the picture draws at its current size, in the order drawn.
    std::vector<DrawnLine> drawnLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPicture(QPainter& painter) const;
    QSize designSize_;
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

} // namespace platform
