#include "ProgramFolder.h"

#include <QCoreApplication>

#include <mutex>

namespace platform {

namespace {
std::mutex folderMutex;
std::optional<std::string> folderOverride;
} // namespace

std::string programFolder() {
    {
        std::lock_guard lock(folderMutex);
        if (folderOverride) return *folderOverride;
    }
    return QCoreApplication::applicationDirPath().toStdString();
}

void setProgramFolder(std::optional<std::string> folder) {
    std::lock_guard lock(folderMutex);
    folderOverride = std::move(folder);
}

} // namespace platform
