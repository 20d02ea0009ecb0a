#include "Launcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {
std::shared_ptr<Launcher> current;
}

Launcher& launcher() {
    if (!current) current = std::make_shared<DesktopLauncher>();
    return *current;
}

void setLauncher(std::shared_ptr<Launcher> l) { current = std::move(l); }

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
