// Backing a simulated device's face database up through the dialog: the chunks asked for,
// the file written, the device's MD5 in either case, a refused chunk and its resume, pause
// and resume while a request is on its way, a device failure and its login, a cancelled path.

#include <QCryptographicHash>
#include <QProgressBar>
#include <QToolButton>

#include "BackupDialogFixture.h"
#include "DeviceIteminfo.h"
#include "FaceDbMessages.h"

namespace facedbbak {
namespace {

const QStringList kFiveMillion = {"0", "1:0+2048000", "1:2048000+2048000", "1:4096000+904000"};

using BackupDialogTest = BackupDialogFixture;

TEST_F(BackupDialogTest, BacksUpFiveMillionBytesInThreeChunksCheckedAgainstTheDeviceMd5)
{
    open(0, VNFaceConfigBackupDataBaseDialog::kBackupModel);
    EXPECT_EQ(dialog->size(), QSize(400, 40));
    EXPECT_FALSE(pauseButton()->isEnabled());
    EXPECT_EQ(pathButton()->text(), livetest::Text(1181));
    FileChooser chooser({filePath("a.db")});
    QTest::mouseClick(pathButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(chooser.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(chooser.filter, QStringLiteral("*.db"));
    EXPECT_EQ(maintainLog(0), kFiveMillion);
    const QByteArray file = fileBytes(filePath("a.db"));
    EXPECT_EQ(file.size(), kDbBytes);
    EXPECT_EQ(QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex().toUpper().toStdString(),
              devsim::SimMd5Hex(sim(0).Database()));
    EXPECT_EQ(done, QList<int>{1});
    EXPECT_EQ(dialog->progress(), 100);
    EXPECT_FALSE(pathButton()->isEnabled());
}

TEST_F(BackupDialogTest, RefusedChunkHaltsAndResumeAsksForThatPositionOnce)
{
    sim(0).FailChunk(2, 3);
    open(0, VNFaceConfigBackupDataBaseDialog::kBackupModel);
    choose({filePath("a.db")});
    EXPECT_EQ(maintainLog(0), (QStringList{"0", "1:0+2048000", "1:2048000+2048000"}));
    EXPECT_TRUE(done.isEmpty());
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_EQ(fileBytes(filePath("a.db")), database(0).left(2048000));
    // Halted on chunk 2 of 3: the bar shows the bytes held, never the look of success.
    EXPECT_EQ(dialog->progress(), 2048000 * 100 / kDbBytes);
    clickPause();
    settle();
    EXPECT_EQ(maintainLog(0), (QStringList{"0", "1:0+2048000", "1:2048000+2048000", "1:2048000+2048000",
                                           "1:4096000+904000"}));
    EXPECT_EQ(fileBytes(filePath("a.db")), database(0));
    EXPECT_EQ(done, QList<int>{1});
    EXPECT_EQ(dialog->progress(), 100);
}

TEST_F(BackupDialogTest, DeviceWritingLowerCaseMd5GetsAGoodBackup)
{
    sim(0).LowerCaseMd5();
    open(0, VNFaceConfigBackupDataBaseDialog::kBackupModel);
    choose({filePath("a.db")});
    EXPECT_EQ(maintainLog(0), kFiveMillion);
    EXPECT_EQ(done, QList<int>{1});
}

TEST_F(BackupDialogTest, PauseAndResumeWhileARequestIsOnItsWayAskForEachPositionOnce)
{
    open(0, VNFaceConfigBackupDataBaseDialog::kBackupModel);
    {
        FileChooser chooser({filePath("a.db")});
        QTest::mouseClick(pathButton(), Qt::LeftButton);
    }
    // The size request is unanswered: pause, then the answer comes and asks for nothing.
    clickPause();
    EXPECT_FALSE(dialog->isRunning());
    settle();
    EXPECT_EQ(maintainLog(0), QStringList{"0"});
    // Resume asks for the first chunk; pause and resume again before it is answered ask for
    // nothing more.
    clickPause();
    clickPause();
    clickPause();
    EXPECT_TRUE(dialog->isRunning());
    EXPECT_EQ(maintainLog(0), (QStringList{"0", "1:0+2048000"}));
    settle();
    EXPECT_EQ(maintainLog(0), kFiveMillion);
    EXPECT_EQ(fileBytes(filePath("a.db")), database(0));
    EXPECT_EQ(done, QList<int>{1});
}

TEST_F(BackupDialogTest, DeviceFailureStopsAndTheDeviceLoggingInAgainLetsItResume)
{
    sim(0).StatusFail("AI_maintainDB");
    open(0, VNFaceConfigBackupDataBaseDialog::kBackupModel);
    choose({filePath("a.db")});
    EXPECT_EQ(livetest::LastToast(), livetest::Text(facedb::kTextDeviceError));
    EXPECT_FALSE(pauseButton()->isEnabled());
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_EQ(maintainLog(0), QStringList{"0"});
    sim(0).StatusFail("AI_maintainDB", false);
    // Another status (the link lost) changes nothing; a login enables the button.
    emit devices[0].dev()->sendConnectStatus(0, false);
    EXPECT_FALSE(pauseButton()->isEnabled());
    emit devices[0].dev()->sendConnectStatus(1, false);
    EXPECT_EQ(livetest::LastToast(), livetest::Text(facedb::kTextDeviceBack));
    EXPECT_TRUE(pauseButton()->isEnabled());
    clickPause();
    settle();
    EXPECT_EQ(maintainLog(0), kFiveMillion);
    EXPECT_EQ(fileBytes(filePath("a.db")), database(0));
    EXPECT_EQ(done, QList<int>{1});
}

TEST_F(BackupDialogTest, FailedChunkReplyOfAFailingDeviceIsNotWritten)
{
    open(0, VNFaceConfigBackupDataBaseDialog::kBackupModel);
    {
        FileChooser chooser({filePath("a.db")});
        QTest::mouseClick(pathButton(), Qt::LeftButton);
    }
    // The size answer is on its way; every answer from now on reports a failed device.
    sim(0).StatusFail("AI_maintainDB");
    settle();
    // The first chunk's answer came with the failure: nothing of it is kept.
    EXPECT_EQ(livetest::LastToast(), livetest::Text(facedb::kTextDeviceError));
    EXPECT_EQ(maintainLog(0), (QStringList{"0", "1:0+2048000"}));
    EXPECT_EQ(fileBytes(filePath("a.db")), QByteArray());
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(BackupDialogTest, NoPathChosenStaysIdle)
{
    open(0, VNFaceConfigBackupDataBaseDialog::kBackupModel);
    choose({});
    EXPECT_EQ(livetest::LastToast(), livetest::Text(112));
    EXPECT_TRUE(pathButton()->isEnabled());
    EXPECT_FALSE(pauseButton()->isEnabled());
    EXPECT_TRUE(maintainLog(0).isEmpty());
}

TEST_F(BackupDialogTest, DeviceWithoutFaceFunctionsSendsNothing)
{
    delete devices[0].dev()->m_faceOperate;
    devices[0].dev()->m_faceOperate = nullptr;
    open(0, VNFaceConfigBackupDataBaseDialog::kBackupModel);
    choose({filePath("a.db")});
    EXPECT_EQ(livetest::LastToast(), livetest::Text(1296));
    EXPECT_TRUE(maintainLog(0).isEmpty());
}

}  // namespace
}  // namespace facedbbak
