// Importing a backup file into a simulated device through the dialog: the announcement, the
// chunks at the device's positions, the stop message and the device's database after it; the
// wrong number of files, unusable files and an offline device.

#include <QCryptographicHash>
#include <QFile>
#include <QToolButton>

#include "BackupDialogFixture.h"
#include "DeviceIteminfo.h"
#include "FaceDbMessages.h"

namespace facedbbak {
namespace {

using ImportDialogTest = BackupDialogFixture;

TEST_F(ImportDialogTest, BackupOfAImportedIntoB)
{
    // The import needs a real backup file, so a failed backup ends the test at the assertion
    // below.
    open(0, VNFaceConfigBackupDataBaseDialog::kBackupModel);
    choose({filePath("a.db")});
    ASSERT_EQ(done, QList<int>{1});
    const QByteArray file = fileBytes(filePath("a.db"));
    // B must start empty, or the final comparison would not prove that the import delivered the
    // bytes.
    ASSERT_EQ(database(1).size(), 0);

    open(1, VNFaceConfigBackupDataBaseDialog::kImportModel);
    // Declared here instead of using choose, so that the mode and filter it recorded can be read
    // afterwards.
    FileChooser chooser({filePath("a.db")});
    QTest::mouseClick(pathButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(chooser.fileMode, QFileDialog::ExistingFiles);
    EXPECT_EQ(chooser.filter, QStringLiteral("*.db"));
    // Op 2 announces the file, 3 asks for a chunk to be stored and 4 ends the upload. Two chunks
    // of 2048000 reach position 4096000, which leaves 904000 of the 5000000 bytes.
    EXPECT_EQ(maintainLog(1), (QStringList{"2", "3:0+2048000", "3:2048000+2048000", "3:4096000+904000", "4"}));
    const QJsonObject announce = maintainSent(1).first();
    EXPECT_EQ(announce.value("MsgId").toString(), QStringLiteral("DataBase_StartUpload_VMS"));
    EXPECT_EQ(announce.value("FileSize").toInt(), kDbBytes);
    EXPECT_EQ(announce.value("MD5").toString(),
              QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex().toUpper()));
    EXPECT_EQ(database(1), file);
    // The second open cleared the results, so this 1 belongs to the import and not to the backup.
    EXPECT_EQ(done, QList<int>{1});
    EXPECT_EQ(dialog->progress(), 100);
}

TEST_F(ImportDialogTest, NotExactlyOneFileChosenStartsNothing)
{
    {
        // Both files exist with content, so their number is the only thing wrong with the choice.
        // The inner scopes close them before the dialog runs.
        QFile b(filePath("y.db"));
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("database");
    }
    {
        QFile a(filePath("x.db"));
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("database");
    }
    // Zero and two files lie on either side of the one that is accepted, and both must end in the
    // same toast.
    for (const QStringList& paths : {QStringList{}, QStringList{filePath("x.db"), filePath("y.db")}}) {
        SCOPED_TRACE(paths.size());
        open(1, VNFaceConfigBackupDataBaseDialog::kImportModel);
        livetest::MarkToasts();
        choose(paths);
        EXPECT_EQ(livetest::LastToast(), livetest::Text(1317));
        EXPECT_TRUE(pathButton()->isEnabled());
        EXPECT_FALSE(pauseButton()->isEnabled());
        // The sent log carries over between passes, so an empty one here also covers the passes
        // before.
        EXPECT_TRUE(maintainLog(1).isEmpty());
    }
}

TEST_F(ImportDialogTest, EmptyOrTooLargeFileSendsNothing)
{
    {
        QFile empty(filePath("empty.db"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        // Sizes are 32-bit on the wire: 2 GiB is one byte too many. Sparse, so nothing is written.
        QFile huge(filePath("huge.db"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // 1 << 31 is 2147483648, one more than the largest signed 32-bit value; the qint64 cast
        // keeps the shift from overflowing int.
        ASSERT_TRUE(huge.resize(qint64(1) << 31));
    }
    for (const char* name : {"empty.db", "huge.db"}) {
        SCOPED_TRACE(name);
        open(1, VNFaceConfigBackupDataBaseDialog::kImportModel);
        livetest::MarkToasts();
        choose({filePath(name)});
        EXPECT_EQ(livetest::LastToast(), livetest::Text(facedb::kTextFileError));
        EXPECT_TRUE(maintainLog(1).isEmpty());
        EXPECT_TRUE(done.isEmpty());
        EXPECT_FALSE(dialog->isRunning());
        // The pause button has nothing to resume.
        clickPause();
        // The second click covers the button's other direction. clickPause also asserts that the
        // button is enabled, unlike after a wrong number of files.
        clickPause();
        EXPECT_TRUE(maintainLog(1).isEmpty());
    }
}

TEST_F(ImportDialogTest, DeviceNotLoggedInSendsNothing)
{
    {
        QFile file(filePath("a.db"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("database");
    }
    // Replaces the success status from SetUp before the dialog opens. The chosen file is small and
    // not empty, so the login is what stops the import.
    devices[1].dev()->m_loginStatus = 0;
    open(1, VNFaceConfigBackupDataBaseDialog::kImportModel);
    choose({filePath("a.db")});
    EXPECT_EQ(livetest::LastToast(), livetest::Text(1310));
    EXPECT_TRUE(maintainLog(1).isEmpty());
}

}  // namespace
}  // namespace facedbbak
