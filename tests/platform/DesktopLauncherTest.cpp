// The desktop launcher on a desktop where no program is set up for PDF files.
#include "platform/gui/Launcher.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DesktopLauncher, DocumentWithoutAHandlerIsNotReportedAsOpened) {
    // xdg-mime knows no default program for the type: it answers with nothing.
    QTemporaryDir bin;
    const QString tool = bin.filePath(QStringLiteral("xdg-mime"));
    {
        QFile f(tool);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString pdf = bin.filePath(QStringLiteral("SarvenholtManual.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    const bool opened = platform::DesktopLauncher().openDocument(pdf);
    qputenv("PATH", path);
    EXPECT_FALSE(opened);
}
