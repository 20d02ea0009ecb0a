#include "Application.h"

#include "Form.h"
#include "Guard.h"
#include "platform/core/NumberFormat.h"

#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QProxyStyle>
#include <QStyleOption>

#include <cmath>

namespace platform {

namespace {

// Fusion, whose check and radio boxes shrink and grow with their window's
// size level as the rest of the window does: the style draws their marks at
// a fixed size, which a smaller level's rows no longer hold.
class SizeLevelStyle : public QProxyStyle {
public:
    SizeLevelStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing: {
            const double f = controlSizeFactor(widget);
            return f == 1.0 ? base : std::max(1, static_cast<int>(std::lround(base * f)));
        }
        default:
            return base;
        }
    }

    // Fusion sets a group's frame below its title by the taller of the title
    // and a radio mark at its fixed size; here the frame stands where the
    // designed frame stands scaled, so a smaller level's first row of
    // choices stays inside it.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override {
        auto* group = qobject_cast<const QGroupBox*>(widget);
        auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        const double f = controlSizeFactor(widget);
        if (element != PE_FrameGroupBox || !group || !frame || f == 1.0 || (group->title().isEmpty() && !group->isCheckable())) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // Fusion's line lies this far below the taller of the two (Qt 6.4).
        constexpr int FusionLineGap = 4;
        const int mark = baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight);
        const int fusionLine = std::max(mark, option->fontMetrics.height()) + FusionLineGap;
        const int designLine = std::max(mark, QFontMetrics(controlDesignFont(widget)).height()) + FusionLineGap;
        QStyleOptionFrame shifted(*frame);
        shifted.rect.setTop(shifted.rect.top() + static_cast<int>(std::floor(designLine * f)) - fusionLine);
        QProxyStyle::drawPrimitive(element, &shifted, painter, widget);
    }
};

} // namespace

QFont windowFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setProcessNumberFormat();
    setFont(windowFont());
    setStyle(new SizeLevelStyle);
    // Windows close by hiding; only EXIT ends the program.
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
    }
    return false;
}

} // namespace platform
