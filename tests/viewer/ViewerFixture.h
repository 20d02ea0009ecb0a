#pragma once
// The viewer's window tests: a folder of their own made current, recorded
// message boxes, and the windows gone again at the end.
#include "platform/core/Services.h"
#include "platform/gui/Dialogs.h"
#include "viewer/ViewerMainWindow.h"
#include "viewer/ViewerWindows.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace viewertest {

class ViewerFixture : public ::testing::Test {
protected:
    ViewerFixture() {
        previous_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        dialogs = std::make_shared<platform::RecordingDialogs>();
        platform::Services s = platform::services();
        s.dialogs = dialogs;
        services_ = std::make_unique<platform::ScopedServices>(std::move(s));
    }
    ~ViewerFixture() override {
        if (terrazoom::viewerMainWindow) terrazoom::destroyViewerWindows();
        QDir::setCurrent(previous_);
    }

    QString folder() const { return folder_.path(); }
    QString pathOf(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    std::shared_ptr<platform::RecordingDialogs> dialogs;

private:
    QTemporaryDir folder_;
    QString previous_;
    // The environment before the test comes back at its end.
    std::unique_ptr<platform::ScopedServices> services_;
};

} // namespace viewertest
