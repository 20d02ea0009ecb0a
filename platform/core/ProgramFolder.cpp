/*
 * Returns the folder that services() names when set, otherwise the executable's folder as Qt
 * reports it.
 */
#include "ProgramFolder.h"

#include "Services.h"

#include <QCoreApplication>


namespace platform {

std::string programFolder() {
    if (std::optional<std::string> folder = services().programFolder) return *folder;
    return QCoreApplication::applicationDirPath().toStdString();
}

} // namespace platform
