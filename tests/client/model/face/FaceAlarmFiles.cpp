/*
 * Gives the face tests a temporary home directory, helpers that fill, list and empty the face
 * folder, and a way to wait for the disk thread. The home is set up before the first test, so the
 * settings find their folder there. Read answers are gathered in a block guarded by a mutex, and a
 * wait queues one more read, of a marker file, and ends when its answer is counted.
 */
#include "FaceAlarmFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTest>

#include "GlobalArg.h"
#include "TestParts.h"
#include "VNAppSettings.h"

namespace facetest {

namespace {

constexpr char kFenceKey[] = "fence";

// A home of the program's own, taken before anything builds the settings object.
class FaceHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        GlobalArg::initFromExecutable(m_home.path() + QStringLiteral("/VnClient"));
    }

private:
    QTemporaryDir m_home;
};

VN_TEST_ENVIRONMENT(new FaceHome);

}  // namespace

QString FaceFolder()
{
    return VNAppSettings::instance()->facePicCacheFolder();
}

void ClearFaceFolder()
{
    QDir folder(FaceFolder());
    folder.mkpath(QStringLiteral("."));
    const QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            QDir(entry.absoluteFilePath()).removeRecursively();
        } else {
            QFile::setPermissions(entry.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

QStringList FaceFolderNames()
{
    return QDir(FaceFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

ReadAnswers::ReadAnswers(DiskThreadWrap* disk) : m_disk(disk)
{
    // One marker file serves all collectors until the program ends. It lies outside the face
    // folder, so clearing or listing that folder never touches it.
    static QTemporaryDir fences;
    m_fencePath = fences.filePath(QStringLiteral("fence.face"));
    if (!QFile::exists(m_fencePath)) WriteBytes(m_fencePath, QByteArray("{\"fence\":1}"));
}

facePicCallback ReadAnswers::callback()
{
    // The callback shares ownership of the block, so an answer that comes after the collector is
    // gone still has a valid place to go.
    std::shared_ptr<Shared> shared = m_shared;
    return [shared](QList<QJsonObject> records) {
        QMutexLocker lock(&shared->mutex);
        if (records.size() == 1 && records.at(0).contains(QLatin1String(kFenceKey))) {
            ++shared->fences;
        } else {
            shared->calls.append(records);
        }
    };
}

bool ReadAnswers::drain()
{
    // Taken before the new fence is queued, so earlier fences cannot end the wait: with one
    // already counted, the wait needs two.
    int before = 0;
    {
        QMutexLocker lock(&m_shared->mutex);
        before = m_shared->fences;
    }
    m_disk->getData(QStringList{m_fencePath}, callback());
    return QTest::qWaitFor(
        [this, before] {
            QMutexLocker lock(&m_shared->mutex);
            return m_shared->fences > before;
        },
        10000);
}

QList<QList<QJsonObject>> ReadAnswers::calls() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->calls;
}

}  // namespace facetest
