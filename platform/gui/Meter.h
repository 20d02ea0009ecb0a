#pragma once
// The analog needle meter: an arc scale with labelled ticks, short ticks
// between them and a scale line, a caption, a main needle and an optional
// second needle, and two limit watches that mark the scale below a low and
// above a high threshold in the zone colour. Values beyond the scale put a
// needle at the scale's end. Drawn in code; everything scales with the
// widget's size and font, and the arc is as large as the widget allows with
// every scale figure clear of the arc and the frame.
#include "Drawing.h"
#include "platform/core/MeterScale.h"

#include <QColor>
#include <QWidget>

namespace platform {

class TMeter : public QWidget {
    Q_OBJECT
public:
    struct Needle {
        QColor color = Qt::black;
        double lengthPercent = 100; // of the arc's radius
        int headSize = 10;          // pixels of the arrow head at size level 0
        bool visible = true;
    };

    explicit TMeter(QWidget* parent);

    // The range; like the original component, maximum and minimum are set
    // one at a time.
    void setMax(double max);
    void setMin(double min);
    double Max() const { return scale_.max; }
    double Min() const { return scale_.min; }

    void setArcDegrees(double degrees);
    void setTicks(int ticks);
    void setDecimals(int decimals);
    void setShortTicks(int between); // short ticks between two labelled ones
    void setScaleLine(bool on);
    void setScaleColor(const QColor& color);
    void setBackground(const QColor& color);
    void setCaption(const QString& caption);
    QString Caption() const { return caption_; }
    const MeterScale& scale() const { return scale_; }

    void setNeedle(const Needle& needle);
    void setSecondNeedle(const Needle& needle);
    const Needle& needle() const { return needle_; }
    const Needle& secondNeedle() const { return second_; }

    // Values as set; the needles show them clamped to the scale.
    void setValue(double value);
    void setSecondValue(double value);
    double Value() const { return value_; }
    double SecondValue() const { return secondValue_; }
    double needleValue() const { return scale_.clamp(value_); }
    double secondNeedleValue() const { return scale_.clamp(secondValue_); }

    void setLimitWatchLow(bool on, double threshold);
    void setLimitWatchHigh(bool on, double threshold);
    bool limitWatchLow() const { return watchLow_; }
    bool limitWatchHigh() const { return watchHigh_; }
    double lowThreshold() const { return lowThreshold_; }
    double highThreshold() const { return highThreshold_; }
    void setZoneColor(const QColor& color);

    QSize sizeHint() const override { return {333, 181}; }

    // What one painting at the present size draws: the scale figures and the
    // caption; the frame, the scale line, the ticks and the limit zones.
    Drawing drawing() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintMeter(QPainter& p) const;

    MeterScale scale_;
    QString caption_;
    QColor scaleColor_ = QColor(0, 0, 128);
    QColor background_ = Qt::white;
    QColor zoneColor_ = Qt::red;
    int shortTicks_ = 4;
    bool scaleLine_ = true;
    Needle needle_;
    Needle second_{Qt::red, 100, 20, false};
    double value_ = 0, secondValue_ = 0;
    bool watchLow_ = false, watchHigh_ = false;
    double lowThreshold_ = 0, highThreshold_ = 0;
};

} // namespace platform
