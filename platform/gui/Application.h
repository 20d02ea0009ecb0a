#pragma once
// The application object of both programs: the process number format is "."
// whatever the locale, the window font is a packaged sans at 11 px, the style
// is Fusion with check and radio marks that follow the size level, and any
// exception that escapes an event handler is shown in the standard exception
// box while the event loop goes on.
#include <QApplication>

namespace platform {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The window font: a packaged sans at 11 px, so layouts don't depend on DPI.
QFont windowFont();

} // namespace platform
