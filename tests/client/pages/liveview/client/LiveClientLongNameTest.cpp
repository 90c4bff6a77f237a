// Snapshots and recordings of a device whose name is far longer than a file name may be: the
// files are written under names of at most 255 bytes of whole UTF-8 characters that keep the
// channel id, kind, time and suffix; two channels whose names differ only past the cut get
// two files; and a recording whose day folder cannot be made says why.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

#include <cerrno>
#include <cstring>

#include "LiveClientSupport.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "PreviewTree.h"
#include "PreviewVideoFrame.h"
#include "VNAppSettings.h"
#include "VNVideoScreen.h"
#include "Widget_Popup.h"
#include "vnChannelData.h"

namespace {

using namespace liveview_client;

constexpr int kFileWaitMs = 15000;

// count characters: ASCII, then from the middle on three-byte and four-byte characters, so
// that the cut falls among characters of several bytes.
QString longName(int count)
{
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    QString name = QStringLiteral("Gate <b>%1</b> ");
    while (name.size() < count / 2) name += QLatin1Char('n');
    while (name.size() < count) name += (name.size() % 3 == 0 ? face : QString(QChar(0x20AC)));
    return name;
}

// Whether a written file's name is at most 255 bytes of whole UTF-8 characters, starts with
// the channel's id and kind and a start of its name, and ends with a time and the suffix.
::testing::AssertionResult fitsAndKeepsItsParts(const QString& path, vnChannelData* ch, int kind, const char* suffix)
{
    const QString name = QFileInfo(path).fileName();
    const QByteArray bytes = QFile::encodeName(name);
    if (bytes.size() > 255) return ::testing::AssertionFailure() << bytes.size() << " bytes: " << path.toStdString();
    if (QString::fromUtf8(bytes) != name || name.contains(QChar::ReplacementCharacter)) {
        return ::testing::AssertionFailure() << "not whole UTF-8 characters: " << path.toStdString();
    }
    const QString head = QStringLiteral("%1_%2_").arg(QString::number(ch->m_nID), QString::number(kind));
    const QRegularExpression tail(QStringLiteral("_\\d{14}\\%1$").arg(QLatin1String(suffix)));
    if (!name.startsWith(head) || !tail.match(name).hasMatch()) {
        return ::testing::AssertionFailure() << "ids, time or suffix lost: " << path.toStdString();
    }
    QString start = ch->itemName().left(12);
    start.replace(QRegularExpression(QStringLiteral("[<>]")), QStringLiteral("_"));
    if (!name.mid(head.size()).startsWith(start)) return ::testing::AssertionFailure() << "no name: " << path.toStdString();
    return ::testing::AssertionSuccess();
}

// A double click on the start of the channel's row: the middle of a row this long lies
// outside the tree.
PreviewVideoFrame* openCell(Live& live, int channel, int cell)
{
    const QRect row = treeRect(live.tree, live.channels.at(channel));
    const int x = std::max(row.left(), 0) + 10;
    const QPoint at(std::min(x, std::min(row.right(), live.tree->viewport()->width() - 1)), row.center().y());
    QTest::mouseClick(live.tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(live.tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    PreviewVideoFrame* frame = live.grid->m_videos.value(cell);
    if (frame == nullptr || !waitPaints(frame)) return nullptr;
    return frame;
}

// A snapshot of the cell: the file it wrote, once it holds a picture; empty when none came.
QString snapshot(PreviewVideoFrame* cell)
{
    cell->startCapture();
    Widget_Popup* popup = Msg()->popup();
    if (popup == nullptr || popup->kind() != int(Widget_Popup::KindCapture)) return QString();
    const QString file = popup->text();
    if (!liveclient::WaitUntil([&] { return QFileInfo(file).size() > 0; }, kFileWaitMs)) return QString();
    return file;
}

void snapshotAndRecord(int nameLength)
{
    liveclient::Options options;
    options.deviceName = longName(nameLength).toStdString();
    runClient(
        [](Live& live) {
            PreviewVideoFrame* first = openCell(live, 0, 0);
            PreviewVideoFrame* second = openCell(live, 1, 1);
            ASSERT_NE(first, nullptr);
            ASSERT_NE(second, nullptr);
            vnChannelData* ch = live.channels.at(1);
            ASSERT_GT(ch->itemName().toUtf8().size(), 255) << ch->itemName().toStdString();

            const QString picture = snapshot(second);
            ASSERT_FALSE(picture.isEmpty()) << lastToast().toStdString();
            EXPECT_TRUE(fitsAndKeepsItsParts(picture, ch, 0, ".png"));

            Model_ServiceLocator::getSettings()->fileRecordType.setValue(2);
            second->startOrStopRecord();
            ASSERT_TRUE(second->m_pVideo->m_bRecord) << lastToast().toStdString();
            const QString record = second->m_pVideo->m_recordFile;
            EXPECT_TRUE(liveclient::WaitUntil([&] { return QFileInfo(record).size() > 0; }, kFileWaitMs));
            second->startOrStopRecord();
            EXPECT_FALSE(second->m_pVideo->m_bRecord);
            EXPECT_GT(QFileInfo(record).size(), 0) << record.toStdString();
            EXPECT_TRUE(fitsAndKeepsItsParts(record, ch, 1, ".mp4"));

            // Two channels named alike up to far past the cut: one snapshot each, two files.
            const QString common = ch->itemName();
            live.channels.at(0)->setTreeItemName(common + QStringLiteral("A"));
            ch->setTreeItemName(common + QStringLiteral("B"));
            const QString a = snapshot(first);
            const QString b = snapshot(second);
            ASSERT_FALSE(a.isEmpty());
            ASSERT_FALSE(b.isEmpty());
            EXPECT_NE(QFileInfo(a).fileName().mid(QFileInfo(a).fileName().indexOf(QLatin1Char('_'))),
                      QFileInfo(b).fileName().mid(QFileInfo(b).fileName().indexOf(QLatin1Char('_'))))
                << "the names differ only by the channel id";
            EXPECT_TRUE(fitsAndKeepsItsParts(a, live.channels.at(0), 0, ".png"));
            EXPECT_TRUE(fitsAndKeepsItsParts(b, ch, 0, ".png"));
        },
        options);
}

TEST(LiveClientLongName, ADeviceNamedWith300CharactersIsSnappedAndRecorded)
{
    snapshotAndRecord(300);
}

TEST(LiveClientLongName, ADeviceNamedWith10000CharactersIsSnappedAndRecorded)
{
    snapshotAndRecord(10000);
}

// Today's folder of manual recordings is a file: the recording is refused with the folder
// and the reason, and nothing is written.
TEST(LiveClientLongName, ARecordingIntoAFolderThatCannotBeMadeSaysWhy)
{
    runClient([](Live& live) {
        PreviewVideoFrame* cell = openCell(live, 1, 0);
        ASSERT_NE(cell, nullptr);
        const QString day = QDir(Model_ServiceLocator::getSettings()->getRecordPath())
                                .filePath(QStringLiteral("Manual Record/") +
                                          QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QDir().mkpath(QFileInfo(day).absolutePath());
        QDir(day).removeRecursively();
        {
            QFile blocker(day);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        cell->startOrStopRecord();
        EXPECT_FALSE(cell->m_pVideo->m_bRecord);
        const QString toast = lastToast();
        EXPECT_TRUE(toast.contains(QDir::toNativeSeparators(day)) &&
                    toast.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))))
            << toast.toStdString();
        EXPECT_TRUE(QFileInfo(day).isFile());
    });
}

}  // namespace
