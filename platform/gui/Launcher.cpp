#include "Launcher.h"

#include "platform/core/Services.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

namespace platform {

Launcher& launcher() {
    if (Launcher* l = services().launcher.get()) return *l;
    static DesktopLauncher desktop;
    return desktop;
}

bool DesktopLauncher::startProgram(const QString& absolutePath) {
    return QProcess::startDetached(absolutePath, QStringList());
}

bool DesktopLauncher::openDocument(const QString& absolutePath) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(absolutePath));
}

bool RecordingLauncher::startProgram(const QString& absolutePath) {
    calls.push_back({Kind::Program, absolutePath, QDir::currentPath()});
    return succeed;
}

bool RecordingLauncher::openDocument(const QString& absolutePath) {
    calls.push_back({Kind::Document, absolutePath, QDir::currentPath()});
    return succeed;
}

} // namespace platform
