#include "Application.h"

#include "Guard.h"
#include "platform/core/NumberFormat.h"

#include <QFont>

namespace platform {

QFont windowFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setProcessNumberFormat();
    setFont(windowFont());
    setStyle(QStringLiteral("Fusion"));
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
