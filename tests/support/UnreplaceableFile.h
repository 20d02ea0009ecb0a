#pragma once
// An old file that another program makes unreplaceable: it becomes a folder
// holding a file, so a rename over it fails with "Is a directory", as one over
// an immutable file fails with "Operation not permitted", without root.
#include "platform/core/FileIO.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace testsupport {

inline void makeUnreplaceable(const QString& path) {
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    QFile inside(path + "/inside");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
}

// For one test: `path` is made unreplaceable just before a commit of several
// files renames over it, after `atThatMoment` has looked at the folder.
class UnreplaceableAtRename {
public:
    explicit UnreplaceableAtRename(const QString& path, std::function<void()> atThatMoment = {}) {
        platform::detail::setBeforeReplaceHook(
            [path, atThatMoment = std::move(atThatMoment)](const std::string& target) {
                if (target != path.toStdString()) return;
                if (atThatMoment) atThatMoment();
                makeUnreplaceable(path);
            });
    }
    ~UnreplaceableAtRename() { platform::detail::setBeforeReplaceHook({}); }
    UnreplaceableAtRename(const UnreplaceableAtRename&) = delete;
    UnreplaceableAtRename& operator=(const UnreplaceableAtRename&) = delete;
};

} // namespace testsupport
