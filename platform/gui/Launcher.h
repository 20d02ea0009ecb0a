#pragma once
// Starting another program and opening a document with the desktop's handler,
// behind one service so that tests record the calls instead. Programs are
// started by absolute path, without a shell, with the current folder of the
// station; nothing is awaited.
#include <QString>

#include <memory>
#include <vector>

namespace platform {

class Launcher {
public:
    virtual ~Launcher() = default;
    // false when the program could not be started.
    virtual bool startProgram(const QString& absolutePath) = 0;
    // false when no handler took the document.
    virtual bool openDocument(const QString& absolutePath) = 0;
};

// The environment's launcher (platform/core/Services.h), else the desktop.
Launcher& launcher();

// QProcess::startDetached and QDesktopServices::openUrl.
class DesktopLauncher final : public Launcher {
public:
    bool startProgram(const QString& absolutePath) override;
    bool openDocument(const QString& absolutePath) override;
};

// For tests: records each call with the current folder at that moment.
class RecordingLauncher final : public Launcher {
public:
    enum class Kind { Program, Document };
    struct Call {
        Kind kind;
        QString path;
        QString currentFolder;
    };
    bool startProgram(const QString& absolutePath) override;
    bool openDocument(const QString& absolutePath) override;

    std::vector<Call> calls;
    bool succeed = true;
};

} // namespace platform
