// The face database page's database tab in the whole client with devices A and B: the
// operator backs A's 5,000,000-byte face database up into a local file with the row's backup
// button, then imports that file into B with B's import button. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>

#include "../FaceDbMaintainLog.h"
#include "FaceDbCell.h"
#include "FaceDbClientSupport.h"
#include "VNFaceConfigBackupDataBaseDialog.h"
#include "VNFaceConfigDataBaseDelegate.h"
#include "VNFaceConfigDateBaseModel.h"

namespace facedbbackupclient {

using namespace facedbclient;

// "op" or "op:pos+size" of every "AI_maintainDB" among `messages`.
QStringList maintainLog(const QList<QJsonObject>& messages)
{
    QStringList out;
    for (const QJsonObject& message : ofType(messages, "AI_maintainDB")) {
        out << facedbtest::maintainStep(dataOf(message));
    }
    return out;
}

QByteArray bytesOf(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

// The row of the database table that names the device.
int databaseRow(const Form& form, const QString& name)
{
    QAbstractItemModel* model = form.databases()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, VNFaceConfigDateBaseModel::kColName).data().toString() == name) return row;
    }
    return -1;
}

// The operator's part of one transfer: once the dialog shows, a picture of it and a click on
// its path button; once the file chooser shows, the path typed and accepted; a picture of
// the dialog half way; with `resume`, a press of the pause/resume button once the transfer
// has halted by itself. Acts while the dialog's modal loop runs.
class TransferHands
{
public:
    TransferHands(QString path, const char* shotName, bool resume = false)
        : m_dialog([this, shotName](VNFaceConfigBackupDataBaseDialog* dialog) {
              m_seen = dialog;
              shot(dialog, shotName);
              auto* pathButton = dialog->findChild<QToolButton*>(QStringLiteral("compareOPBtn"));
              if (pathButton == nullptr) return;
              // From the event loop: the click opens the chooser's own modal loop.
              QTimer::singleShot(0, pathButton, [pathButton] { QTest::mouseClick(pathButton, Qt::LeftButton); });
          }),
          m_chooser([path](QFileDialog* chooser) {
              auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
              if (name == nullptr) return;
              name->setText(QLatin1Char('"') + path + QLatin1Char('"'));
              QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
          }),
          m_shotName(QByteArray(shotName) + "-half")
    {
        QObject::connect(&m_watch, &QTimer::timeout, [this, resume] {
            if (m_seen.isNull() || !m_chooser.acted()) return;
            auto* bar = m_seen->findChild<QProgressBar*>(QStringLiteral("m_ProgressBar"));
            if (!m_halfShot && bar != nullptr && bar->value() >= 50) {
                m_halfShot = true;
                shot(m_seen, m_shotName.constData());
            }
            auto* pause = m_seen->findChild<QToolButton*>(QStringLiteral("m_pBtnCancel"));
            if (resume && !m_resumed && pause != nullptr && pause->isEnabled() && !m_seen->isRunning()) {
                m_resumed = true;
                m_haltedBar = bar != nullptr ? bar->value() : -1;
                shot(m_seen, (m_shotName + "-halted").constData());
                QTest::mouseClick(pause, Qt::LeftButton);
            }
        });
        m_watch.start(10);
    }
    bool dialogShown() const { return m_dialog.acted(); }
    bool chooserShown() const { return m_chooser.acted(); }
    bool resumed() const { return m_resumed; }
    // The bar's value while the transfer stood halted, before the resume; -1 if unseen.
    int haltedBar() const { return m_haltedBar; }

private:
    QPointer<VNFaceConfigBackupDataBaseDialog> m_seen;
    WhenShown<VNFaceConfigBackupDataBaseDialog> m_dialog;
    WhenShown<QFileDialog> m_chooser;
    QByteArray m_shotName;
    QTimer m_watch;
    bool m_halfShot = false;
    bool m_resumed = false;
    int m_haltedBar = -1;
};

// The notice of a backup that ended well, naming its file.
QString backedUpTo(const QString& path)
{
    return QStringLiteral("The face database was backed up to %1.").arg(path);
}

// Clicks the left (import) or right (backup) button of the device's row; returns once the
// dialog it opens has closed.
void clickTransferButton(const Form& form, const QString& device, int button)
{
    const int row = databaseRow(form, device);
    ASSERT_GE(row, 0) << "no row for " << device.toStdString();
    QTableView* table = form.databases();
    const QModelIndex index = table->model()->index(row, VNFaceConfigDateBaseModel::kColOperation);
    table->scrollTo(index);
    const QRect cell = table->visualRect(index);
    ASSERT_FALSE(cell.isEmpty());
    click(table->viewport(), FaceDbCell::buttonRect(cell, button).center());
}

// A's database backed up from its row's backup button: OpType 0, then three chunks, the
// saved file holds A's database, and the toast names it. That file imported into B from B's import
// button: OpType 2 with its size and MD5, the chunks at B's positions, OpType 4; B's database
// is the file, toast 1309.
TEST(FaceDbBackupClient, BacksUpAAndImportsTheFileIntoB)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.db"));
    runWithPage({}, [&](liveclient::Run& run, QPointer<QWidget>& page, Form& form) {
        DeviceIteminfo* a = deviceOf(run.sim());
        DeviceIteminfo* b = deviceOf(run.twin());
        click(form.get<QWidget>("m_pBtnDataPage"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return form.databases()->isVisible(); }, kWaitMs));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return databaseRow(form, b->Name) >= 0; }, kWaitMs));
        shot(page, "facedb-10-database-tab");

        const std::size_t fromA = receivedCount(run.sim());
        markToast();
        {
            TransferHands hands(path, "facedb-11-backup-dialog");
            clickTransferButton(form, a->Name, VNFaceConfigDataBaseDelegate::kRightButton);
            EXPECT_TRUE(hands.dialogShown());
            EXPECT_TRUE(hands.chooserShown());
        }
        EXPECT_TRUE(toastShows(backedUpTo(path))) << "last toast: " << lastToast().toStdString();
        shot(page, "facedb-12-backup-done");
        EXPECT_EQ(maintainLog(receivedSince(run.sim(), fromA)),
                  (QStringList{"0", "1:0+2048000", "1:2048000+2048000", "1:4096000+904000"}));
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray file = saved.readAll();
        EXPECT_EQ(file.size(), int(kDatabaseBytes));
        EXPECT_EQ(file, bytesOf(run.sim().Faces().Database()));

        const std::size_t fromB = receivedCount(run.twin());
        markToast();
        {
            TransferHands hands(path, "facedb-13-import-dialog");
            clickTransferButton(form, b->Name, VNFaceConfigDataBaseDelegate::kLeftButton);
            EXPECT_TRUE(hands.dialogShown());
            EXPECT_TRUE(hands.chooserShown());
        }
        EXPECT_TRUE(toastShows(LoadStringFromID(1309))) << "last toast: " << lastToast().toStdString();
        shot(page, "facedb-14-import-done");
        const QList<QJsonObject> toB = receivedSince(run.twin(), fromB);
        EXPECT_EQ(maintainLog(toB), (QStringList{"2", "3:0+2048000", "3:2048000+2048000", "3:4096000+904000", "4"}));
        const QList<QJsonObject> maintain = ofType(toB, "AI_maintainDB");
        ASSERT_FALSE(maintain.isEmpty());
        EXPECT_EQ(dataOf(maintain.first()).value("FileSize").toInt(), int(kDatabaseBytes));
        EXPECT_EQ(dataOf(maintain.first()).value("MD5").toString(),
                  QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex().toUpper()));
        EXPECT_EQ(bytesOf(run.twin().Faces().Database()), file);
    });
}

// A device that refuses its second chunk once ("Result" [3]) and writes its MD5 in lower
// case: the backup halts with the pause/resume button showing play; one press asks for that
// position once more, the file is still exact and the backup succeeds, naming the file.
TEST(FaceDbBackupClient, RefusedChunkIsAskedForOnceMoreOnResumeAndLowerCaseMd5Succeeds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.db"));
    liveclient::Options options;
    options.facePlan = [](devsim::CSimFaceAnalytics& faces) {
        planA(faces);
        faces.FailChunk(2, 3);
        faces.LowerCaseMd5();
    };
    runWithPage(options, [&](liveclient::Run& run, QPointer<QWidget>& page, Form& form) {
        DeviceIteminfo* a = deviceOf(run.sim());
        click(form.get<QWidget>("m_pBtnDataPage"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return databaseRow(form, a->Name) >= 0; }, kWaitMs));
        const std::size_t fromA = receivedCount(run.sim());
        markToast();
        {
            TransferHands hands(path, "facedb-15-refused-chunk", true);
            clickTransferButton(form, a->Name, VNFaceConfigDataBaseDelegate::kRightButton);
            EXPECT_TRUE(hands.resumed());
            // Halted on chunk 2 of 3: the bar shows the first chunk's bytes, not success.
            EXPECT_GE(hands.haltedBar(), 0);
            EXPECT_LT(hands.haltedBar(), 100);
        }
        EXPECT_TRUE(toastShows(backedUpTo(path))) << "last toast: " << lastToast().toStdString();
        shot(page, "facedb-16-refused-chunk-done");
        EXPECT_EQ(maintainLog(receivedSince(run.sim(), fromA)),
                  (QStringList{"0", "1:0+2048000", "1:2048000+2048000", "1:2048000+2048000", "1:4096000+904000"}));
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), bytesOf(run.sim().Faces().Database()));
    });
}

// A device whose face database is empty announces size 0: the backup fails with a notice
// that says so, and no file is left where the operator chose to save it; the dialog stays
// open until it is closed.
TEST(FaceDbBackupClient, AnEmptyDatabaseFailsWithANoticeAndLeavesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("empty.db"));
    liveclient::Options options;
    options.facePlan = [](devsim::CSimFaceAnalytics& faces) {
        planA(faces);
        faces.SetDatabase(0, kDatabaseSeed);
    };
    runWithPage(options, [&](liveclient::Run& run, QPointer<QWidget>& page, Form& form) {
        DeviceIteminfo* a = deviceOf(run.sim());
        click(form.get<QWidget>("m_pBtnDataPage"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return databaseRow(form, a->Name) >= 0; }, kWaitMs));
        markToast();
        // Once the notice shows, the operator closes the dialog, which a failure leaves open.
        QString shown;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (lastToast() == QStringLiteral("marker toast")) return;
            shown = lastToast();
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* frame = qobject_cast<QDialog*>(top);
                if (frame != nullptr && frame->isVisible() && frame->findChild<VNFaceConfigBackupDataBaseDialog*>()) {
                    shot(frame, "facedb-17-empty-database");
                    frame->reject();
                }
            }
        });
        closer.start(20);
        {
            TransferHands hands(path, "facedb-17-empty-database-dialog");
            clickTransferButton(form, a->Name, VNFaceConfigDataBaseDelegate::kRightButton);
            EXPECT_TRUE(hands.chooserShown());
        }
        closer.stop();
        EXPECT_EQ(shown, QStringLiteral("The device sent no face database; no file was saved."));
        EXPECT_FALSE(QFile::exists(path));
        shot(page, "facedb-18-empty-database-closed");
    });
}

}  // namespace facedbbackupclient
