/*
 * Drives the backup and import dialog against two simulated devices and lets a test read back what
 * each was sent. SetUp builds the devices, open puts a dialog on one of them, choose and
 * clickPause act on it, and settle runs events until the traffic stops. The sent log is shared by
 * both devices and is not cleared by open, so maintainSent and maintainLog cover the whole test so
 * far.
 */
#include "BackupDialogFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include "DeviceIteminfo.h"
#include "../FaceDbMaintainLog.h"
#include "FaceOperateObj.h"

namespace facedbbak {

FileChooser::FileChooser(QStringList paths)
{
    // The runner captures this, so the chooser must outlive the dialogs it answers. Nested
    // choosers must end in reverse order, since each destructor puts back the runner it replaced.
    m_previous = VNFileDialog::setRunner([this, paths](QFileDialog& dialog, const VNFileDialog& wrapper) {
        ++shown;
        filter = wrapper.m_strFilter;
        acceptMode = wrapper.m_acceptMode;
        fileMode = wrapper.m_fileMode;
        if (paths.isEmpty()) return int(QDialog::Rejected);
        // The dialog reads several typed names as "a" "b" in its folder.
        dialog.setDirectory(QFileInfo(paths.first()).absolutePath());
        QStringList names;
        for (const QString& path : paths) names << QFileInfo(path).fileName();
        // Paths x.db and y.db become "x.db" "y.db", while a single name goes in unquoted. Only the
        // first path's folder is set, so all paths must share it.
        const QString typed = names.size() == 1 ? names.first() : QLatin1Char('"') + names.join("\" \"") + QLatin1Char('"');
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(typed);
        return int(QDialog::Accepted);
    });
}

FileChooser::~FileChooser()
{
    VNFileDialog::setRunner(std::move(m_previous));
}

void BackupDialogFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    world = std::make_unique<pagetest::PageWorld>(0);
    for (int i = 0; i < 2; ++i) {
        pagetest::DeviceSpec spec;
        spec.id = quint64(100 * (i + 1));
        spec.caps = QJsonObject{{"ControlBitArray", QJsonArray{0x80}}};
        world->add(spec);
    }
    world->build();
    for (auto& added : world->devices) {
        added->dev->m_loginStatus = DeviceIteminfo::kStatusSuccess;
        devices.push_back(facepagetest::MakeFaceDevice(added.get(), &log, &sent));
    }
    // Device 1 gets no database, which lets an import test start from an empty one.
    sim(0).SetDatabase(kDbBytes, kSeed);
    livetest::MarkToasts();
}

void BackupDialogFixture::TearDown()
{
    // The dialog was given a device pointer, so it goes first. The drain then runs events already
    // posted while the devices still exist.
    dialog.reset();
    facepagetest::Drain();
    devices.clear();
    world.reset();
    facepagetest::Drain();
}

void BackupDialogFixture::open(int device, int model)
{
    // The new dialog is constructed before the assignment destroys the previous one.
    dialog = std::make_unique<VNFaceConfigBackupDataBaseDialog>(devices.at(size_t(device)).dev(), nullptr);
    dialog->setOperateModel(model);
    done.clear();
    QObject::connect(dialog.get(), &Widget_DialogBase::doneRequest, [this](ResultType r, QObject*) { done << int(r); });
    dialog->show();
    facepagetest::Drain();
}

void BackupDialogFixture::choose(const QStringList& paths)
{
    FileChooser chooser(paths);
    QToolButton* button = pathButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

void BackupDialogFixture::clickPause()
{
    QToolButton* button = pauseButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

void BackupDialogFixture::settle()
{
    // Answers come as posted events; each may post the next request's answer.
    const QDeadlineTimer deadline(10000);
    // No real count equals this start value, so at least two drains run unless a result arrives.
    // With counts 1, 2, 2 the third pass stops.
    size_t before = size_t(-1);
    while (!deadline.hasExpired() && done.isEmpty()) {
        facepagetest::Drain();
        if (sent.sent.size() == before) break;
        before = sent.sent.size();
    }
    facepagetest::Drain();
}

QList<QJsonObject> BackupDialogFixture::maintainSent(int device) const
{
    QList<QJsonObject> out;
    for (const auto& s : sent.sent) {
        if (s.device == devices.at(size_t(device)).dev()->ID &&
            s.message.value("msgType").toString() == QStringLiteral("AI_maintainDB")) {
            out << s.message.value("data").toObject();
        }
    }
    return out;
}

QStringList BackupDialogFixture::maintainLog(int device) const
{
    QStringList out;
    for (const QJsonObject& data : maintainSent(device)) {
        out << facedbtest::maintainStep(data);
    }
    return out;
}

QByteArray BackupDialogFixture::fileBytes(const QString& path) const
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

QByteArray BackupDialogFixture::database(int device) const
{
    // The QByteArray copies the bytes, so the result outlives this local vector.
    const std::vector<uint8_t> bytes = devices.at(size_t(device)).facade->sim.Database();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

QToolButton* BackupDialogFixture::pathButton() const
{
    return dialog->findChild<QToolButton*>(QStringLiteral("compareOPBtn"));
}

QToolButton* BackupDialogFixture::pauseButton() const
{
    return dialog->findChild<QToolButton*>(QStringLiteral("m_pBtnCancel"));
}


}  // namespace facedbbak
