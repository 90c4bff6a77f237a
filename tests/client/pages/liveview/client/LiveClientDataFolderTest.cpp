// A home whose data folder cannot be made: where the client keeps its pictures and records
// ($HOME/vnclient) a file stands. The start says which folder and why, a snapshot is refused
// with that reason, and no disk warning appears while the disk is not low.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "LiveClientSupport.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideoFrame.h"
#include "VNVideoScreen.h"
#include "VNWidgetAction.h"
#include "XmlLanguage.h"
#include "vnLocalDiskMng.h"

namespace {

using namespace liveview_client;

TEST(LiveClientDataFolder, AFolderThatCannotBeMadeIsNamedAtStartAndRefusesSnapshots)
{
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const QString dataFolder = QDir(QString::fromLocal8Bit(std::getenv("HOME"))).filePath(QStringLiteral("vnclient"));
    {
        QFile blocker(dataFolder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder\n");
    }
    const QString reason = QString::fromLocal8Bit(std::strerror(ENOTDIR));

    runClient(run, [&](Live& live) {
        // One notice at start names the folder and the reason.
        QStringList named;
        for (const QString& text : run.notices()) {
            if (text.contains(dataFolder) && text.contains(reason)) named << text;
        }
        EXPECT_EQ(named.size(), 1) << run.notices().join(QLatin1Char('\n')).toStdString();

        QSignalSpy diskFull(vnLocalDiskMng::getInstance(), &vnLocalDiskMng::diskFullReq);
        doubleClick(live.tree, live.channels.at(1));
        PreviewVideoFrame* cell = live.grid->m_videos.value(0);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(waitPaints(cell));
        live.grid->cellMenu();
        live.grid->m_pActCapture->trigger();
        const QString toast = lastToast();
        EXPECT_TRUE(toast.contains(dataFolder) && toast.contains(reason)) << toast.toStdString();
        EXPECT_FALSE(QFileInfo(dataFolder).isDir());

        // The disk is scanned every few seconds: the folders it cannot measure are not low.
        liveclient::Spin(7000);
        EXPECT_EQ(diskFull.count(), 0) << diskFull.value(0).value(0).toString().toStdString();
        EXPECT_NE(lastToast(), LoadStringFromID(1240));
    });
}

}  // namespace
