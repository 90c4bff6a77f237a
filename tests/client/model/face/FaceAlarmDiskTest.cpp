// The face-alarm disk thread: records written whole and read back exactly, read jobs over
// missing and bad files, failed saves, and the thread's stop.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include "DiskThreadWrap.h"
#include "FaceAlarmFiles.h"
#include "JsonInt64.h"

using namespace facetest;

namespace {

// Ids beyond the 53 bits of a double, as a device sends them.
constexpr qint64 kBigId = 9007199254740993LL;
constexpr qint64 kLargestId = 9223372036854775807LL;

// Records 0 to 3 hold long Base64 pictures, long texts that need escaping, a nested value, a
// text with a control character and ids beyond 2^53.
QJsonObject Record(int n)
{
    QJsonObject record{{"Chn", n % 4},
                       {"EndTime", 1700000000 + n},
                       {"Id", -1},
                       {"Similarity", 87.25},
                       {"Name", QStringLiteral("Ä person %1").arg(n)},
                       {"Image2", QString::fromLatin1(QByteArray(3000 + n, char(0xf0 + n)).toBase64())},
                       {"Feature", QString(344, QLatin1Char('F'))},
                       {"UniquelyId", QStringLiteral("7-%1-{x}").arg(n)}};
    if (n == 1) record.insert("Image1", QString(2000, QLatin1Char('q')) + QStringLiteral("\"\\\n\u00e9\u007f"));
    if (n == 2) record.insert("Nested", QJsonObject{{"Image9", QString(2000, QLatin1Char('n'))}});
    if (n == 3) record.insert("Image1", QStringLiteral("\u0001") + QString(2000, QLatin1Char('c')));
    if (n == 2) record = vnjson::withInt64(vnjson::withInt64(record, "Id", kBigId), "GrpId", kLargestId);
    return record;
}

class FaceAlarmDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearFaceFolder();
        ASSERT_NE(disk, nullptr);
        ASSERT_TRUE(disk->isThreadWork());
    }
    QString Path(const QString& name) const { return FaceFolder() + QLatin1Char('/') + name; }
    // Saves and waits for the outcome of that path.
    bool Save(const QJsonObject& record, const QString& path)
    {
        QSignalSpy written(disk, &DiskThreadWrap::WriteFinishSig);
        disk->saveData(new QJsonObject(record), path, diskCallback());
        for (;;) {
            for (const QList<QVariant>& args : written) {
                if (args.at(0).toString() == path) return args.at(1).toBool();
            }
            if (!written.wait(10000)) return false;
        }
    }

    DiskThreadWrap* disk = DiskThreadWrap::getDkWrap();
};

TEST_F(FaceAlarmDisk, OneInstanceForTheProcess)
{
    EXPECT_EQ(DiskThreadWrap::getDkWrap(), disk);
    EXPECT_EQ(DiskThreadWrap::getDkWrap(false), disk);
}

TEST_F(FaceAlarmDisk, RecordsAreWrittenOnOneLineWithTheirIdsDigitForDigitAndReadBackExactly)
{
    ReadAnswers answers(disk);
    QStringList paths;
    for (int n = 0; n < 4; ++n) {
        paths.append(Path(QStringLiteral("7-%1.face").arg(n)));
        ASSERT_TRUE(Save(Record(n), paths.last()));
        EXPECT_EQ(ReadBytes(paths.last()), vnjson::compact(Record(n)));
    }
    const QByteArray withIds = ReadBytes(paths.at(2));
    EXPECT_TRUE(withIds.contains("\"Id\":9007199254740993,")) << withIds.left(200).toStdString();
    EXPECT_TRUE(withIds.contains("\"GrpId\":9223372036854775807,"));
    // Nothing but the records is left in the folder.
    EXPECT_EQ(FaceFolderNames(), (QStringList{"7-0.face", "7-1.face", "7-2.face", "7-3.face"}));
    disk->getData(paths, answers.callback());
    ASSERT_TRUE(answers.drain());
    ASSERT_EQ(answers.calls().size(), 1);
    EXPECT_EQ(answers.calls().at(0), (QList<QJsonObject>{Record(0), Record(1), Record(2), Record(3)}));
    // And the ids as the integers they are.
    const QJsonObject read = answers.calls().at(0).value(2);
    EXPECT_EQ(vnjson::int64Of(read.value("Id")), kBigId);
    EXPECT_EQ(vnjson::int64Of(read.value("GrpId")), kLargestId);
}

TEST_F(FaceAlarmDisk, ASaveReplacesTheWholeFile)
{
    const QString path = Path(QStringLiteral("7-0.face"));
    WriteBytes(path, QByteArray(20000, 'x'));
    const QJsonObject small{{"Chn", 1}};
    ASSERT_TRUE(Save(small, path));
    EXPECT_EQ(ReadBytes(path), vnjson::compact(small));
}

TEST_F(FaceAlarmDisk, SavesThatCannotBeWrittenReportFailure)
{
    const QString folderInTheWay = Path(QStringLiteral("7-1.face"));
    ASSERT_TRUE(QDir().mkpath(folderInTheWay));
    EXPECT_FALSE(Save(Record(1), folderInTheWay));
    EXPECT_FALSE(Save(Record(2), Path(QStringLiteral("missing/7-2.face"))));
    EXPECT_TRUE(QFileInfo(folderInTheWay).isDir());
    EXPECT_EQ(FaceFolderNames(), QStringList{"7-1.face"});
}

// Each bad file sits between two good ones: the good ones come back in path order, once.
TEST_F(FaceAlarmDisk, ReadJobsLeaveOutMissingAndBadFiles)
{
    const QByteArray good = vnjson::compact(Record(0));
    const struct
    {
        const char* name;
        QByteArray bytes;  // null: no file; "<dir>": a folder
        bool readOnly;
        bool shown;
    } cases[] = {
        {"missing", QByteArray(), false, false},
        {"empty", QByteArray(""), false, false},
        {"cut", good.left(good.size() / 2), false, false},
        {"edited to text", QByteArray("not a record"), false, false},
        {"an array", QByteArray("[]"), false, false},
        {"a number", QByteArray("5"), false, false},
        {"a folder", QByteArray("<dir>"), false, false},
        {"read-only", good, true, true},
        {"edited but an object", QByteArray("{\"Chn\":\"x\"}"), false, true},
        // Qt's indented writer puts a large id down as a double.
        {"indented, an id as a double", QJsonDocument(QJsonObject{{"Id", double(kLargestId)}}).toJson(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFaceFolder();
        const QString first = Path(QStringLiteral("a.face"));
        const QString bad = Path(QStringLiteral("b.face"));
        const QString last = Path(QStringLiteral("c.face"));
        WriteBytes(first, vnjson::compact(Record(1)));
        WriteBytes(last, vnjson::compact(Record(2)));
        if (c.bytes == "<dir>") {
            QDir().mkpath(bad);
        } else if (!c.bytes.isNull()) {
            WriteBytes(bad, c.bytes);
        }
        if (c.readOnly) QFile::setPermissions(bad, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

        ReadAnswers answers(disk);
        disk->getData(QStringList{first, bad, last}, answers.callback());
        ASSERT_TRUE(answers.drain());
        ASSERT_EQ(answers.calls().size(), 1);
        const QList<QJsonObject> records = answers.calls().at(0);
        ASSERT_EQ(records.size(), c.shown ? 3 : 2);
        EXPECT_EQ(records.first(), Record(1));
        EXPECT_EQ(records.last(), Record(2));
        if (c.shown) EXPECT_EQ(records.at(1), QJsonDocument::fromJson(c.bytes).object());
    }
}

// How a file was opened, as the kernel tells it when the file is closed: root ignores
// permission bits, so a read-only file alone cannot show that reads never open for writing;
// inotify reports every close of a file opened for writing as such, whoever opened it.
class CloseWatch
{
public:
    explicit CloseWatch(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0) m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE);
    }
    ~CloseWatch()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    CloseWatch(const CloseWatch&) = delete;
    CloseWatch& operator=(const CloseWatch&) = delete;

    bool watching() const { return m_watch >= 0; }
    // The closes since the last call, in order: "write" for a file opened for writing, "read"
    // otherwise.
    std::string take()
    {
        QStringList out;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_CLOSE_WRITE) out << QStringLiteral("write");
                if (event->mask & IN_CLOSE_NOWRITE) out << QStringLiteral("read");
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return out.join(QLatin1Char(' ')).toStdString();
    }

private:
    int m_fd = -1;
    int m_watch = -1;
};

// A read job opens its files for reading only, so a file the client may not write is shown.
TEST_F(FaceAlarmDisk, ReadJobsOpenTheirFilesForReadingOnly)
{
    const QString path = Path(QStringLiteral("7-0.face"));
    WriteBytes(path, QJsonDocument(Record(0)).toJson());
    CloseWatch closes(path);
    ASSERT_TRUE(closes.watching());
    {
        // The watch tells the two apart.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    }
    ASSERT_EQ(closes.take(), "write");

    ReadAnswers answers(disk);
    disk->getData(QStringList{path}, answers.callback());
    ASSERT_TRUE(answers.drain());
    ASSERT_EQ(answers.calls().size(), 1);
    EXPECT_EQ(answers.calls().at(0), QList<QJsonObject>{Record(0)});
    EXPECT_EQ(closes.take(), "read") << "the read job opened the file for writing";
}

TEST_F(FaceAlarmDisk, AReadJobThatFindsNothingCallsNothing)
{
    const QString folderInTheWay = Path(QStringLiteral("x.face"));
    QDir().mkpath(folderInTheWay);
    ReadAnswers answers(disk);
    disk->getData(QStringList{Path(QStringLiteral("none.face")), folderInTheWay}, answers.callback());
    disk->getData(QStringList(), answers.callback());
    ASSERT_TRUE(answers.drain());
    EXPECT_TRUE(answers.calls().isEmpty());
}

// A wrapper of its own, so that the process's thread keeps running for the other tests.
TEST(FaceAlarmDiskStop, StopLetsQueuedSavesFinishAndLaterJobsAreRefused)
{
    QTemporaryDir dir;
    DiskThreadWrap own;
    ASSERT_TRUE(own.isThreadWork());
    QSignalSpy written(&own, &DiskThreadWrap::WriteFinishSig);
    for (int n = 0; n < 20; ++n) {
        own.saveData(new QJsonObject(Record(n)), dir.filePath(QStringLiteral("%1.face").arg(n)), diskCallback());
    }
    own.stopDiskWork();
    EXPECT_FALSE(own.isThreadWork());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 20);

    // A second stop returns at once; a save now fails at once and frees its record, and a
    // read or delete job is not taken.
    own.stopDiskWork();
    const QString late = dir.filePath(QStringLiteral("late.face"));
    own.saveData(new QJsonObject(Record(0)), late, diskCallback());
    bool called = false;
    own.getData(QStringList{dir.filePath(QStringLiteral("1.face"))}, [&called](QList<QJsonObject>) { called = true; });
    own.delDisk(dir.path());
    // The outcomes of the twenty saves still arrive on this thread.
    ASSERT_TRUE(QTest::qWaitFor([&written] { return written.size() == 21; }, 5000));
    for (const QList<QVariant>& args : written) {
        EXPECT_EQ(args.at(1).toBool(), args.at(0).toString() != late) << args.at(0).toString().toStdString();
    }
    EXPECT_FALSE(called);
    EXPECT_FALSE(QFile::exists(late));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("1.face"))));
}

TEST(FaceAlarmDiskStop, ADeleteJobRemovesTheFilesAndEndsTheThread)
{
    const struct
    {
        const char* name;
        bool withSubFolder;
        bool emptyPath;
    } cases[] = {{"files only", false, false}, {"a sub-folder stays", true, false}, {"no folder given", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir base;
        const QString dir = base.filePath(QStringLiteral("facePicChche"));
        QDir().mkpath(dir + QStringLiteral("/sub"));
        if (!c.withSubFolder) QDir(dir).rmdir(QStringLiteral("sub"));
        WriteBytes(dir + QStringLiteral("/a.face"), "{}");
        WriteBytes(dir + QStringLiteral("/b.face"), "{}");

        DiskThreadWrap own;
        own.delDisk(c.emptyPath ? QString() : dir);
        ASSERT_TRUE(QTest::qWaitFor([&own] { return !own.isThreadWork(); }, 10000));
        if (c.emptyPath) {
            EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/a.face")));
        } else {
            EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/a.face")));
            EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/b.face")));
            EXPECT_EQ(QFileInfo(dir).isDir(), c.withSubFolder);
        }
    }
}

}  // namespace
