#include "Launcher.h"

#include "platform/core/Services.h"

#include <QDesktopServices>
#include <QDir>
#include <QMimeDatabase>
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

namespace {

// On a Linux desktop openUrl hands the file to xdg-open and reports true as
// soon as that starts, also when no program is set up for the file's type.
// Asking xdg-mime first finds that case; without xdg-mime openUrl decides.
bool hasNoDesktopHandler(const QString& absolutePath) {
#ifdef Q_OS_LINUX
    const QString mime = QMimeDatabase().mimeTypeForFile(absolutePath).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(absolutePath);
    return false;
#endif
}

} // namespace

bool DesktopLauncher::openDocument(const QString& absolutePath) {
    if (hasNoDesktopHandler(absolutePath)) return false;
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
