// The whole client against the device simulator records the started channels of its schedule:
// both sub streams open within a pass, the channel table shows "recording", the named files
// grow in the save folder's day folder, and a file switch leaves the first file indexed with
// both times and readable by ffprobe. The client's folder is seeded before the start with a
// sub-stream strategy that covers the whole week, two started schedule rows and a save folder;
// the normal close leaves both rows started. A login straight to the device records nothing.
// Needs an X display with OpenGL (Xvfb).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <cstdlib>

#include "LiveClientSupport.h"
#include "LocalRecOperatModel.h"
#include "MediaTools.h"
#include "VNLocalRecordOperator.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vnChannelData.h"
#include "ZoneScope.h"

namespace {

using namespace liveview_client;

// Runs statements on a database file over a connection of the test's own; the rows of the
// last statement.
QList<QVariantList> Sql(const QString& file, const QStringList& statements)
{
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lrecseed"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            for (const QString& sql : statements) {
                if (!q.exec(sql)) ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            }
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < 2; ++i) row << q.value(i);
                rows << row;
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lrecseed"));
    return rows;
}

// The first two channels started on a strategy of sub-stream cells in every half hour; the
// save folder current.
QList<quint64> seedRecording(const QString& folder, const QString& saveFolder)
{
    const QString db = folder + QStringLiteral("/vnclient.db");
    QString allCells;
    for (int i = 0; i < 48; ++i) allCells += QStringLiteral("1,");
    const QString days = QStringLiteral("'%1','%1','%1','%1','%1','%1','%1'").arg(allCells);
    Sql(db, {QStringLiteral("INSERT INTO TLocalRecordStrategy(ID, Name, LocalRecordStreamType, RecordType, "
                            "TemplateType, SundayPlan, MondayPlan, TuesdayPlan, WednesdayPlan, ThursdayPlan, "
                            "FridayPlan, SaturdayPlan, switchFileTime) VALUES (5, 'All week', 1, 0, 0, %1, 30)")
                 .arg(days)});
    const QList<QVariantList> channels = Sql(db, {QStringLiteral("SELECT ID, 0 FROM TGroupChannel ORDER BY ID LIMIT 2")});
    QList<quint64> ids;
    for (const QVariantList& row : channels) {
        ids << row.value(0).toULongLong();
        Sql(db, {QStringLiteral("INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID, IsChecked, IsStart) "
                                "VALUES (%1, 5, 1, 1)")
                     .arg(ids.last())});
    }
    QSettings settings(folder + QStringLiteral("/vnclient.ini"), QSettings::IniFormat);
    settings.beginWriteArray(QStringLiteral("LocalRecordSaveMng"));
    settings.setArrayIndex(0);
    settings.setValue(QStringLiteral("Filepath"), saveFolder);
    settings.setValue(QStringLiteral("status"), 2);
    settings.setValue(QStringLiteral("reservedSize"), 0);
    settings.endArray();
    settings.setValue(QStringLiteral("LocalRecordSaveMng/curSavePathInfoIndex"), 0);
    settings.sync();
    return ids;
}

// The recording engine's pass, shorter than the client's 10 s: the file switches and the
// checks that a pass started nothing wait a second or two instead of ten.
constexpr int kQuickPassMs = 1000;

// Sets the quick pass for the clients started in its scope.
struct QuickPass {
    QuickPass() { VNLocalRecordOperator::setPassIntervalMs(kQuickPassMs); }
    ~QuickPass() { VNLocalRecordOperator::setPassIntervalMs(VNLocalRecordOperator::kPassIntervalMs); }
};

qint64 seconds(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyyMMdd hh:mm:ss")).toSecsSinceEpoch();
}

// The time part of a record file's name, yyyyMMddhhmmss before the suffix.
QString nameTime(const QString& file)
{
    const QString base = QFileInfo(file).completeBaseName();
    return base.mid(base.lastIndexOf(QLatin1Char('_')) + 1);
}

}  // namespace

// In a zone with an offset and summer time, a recorded file's name, its day folder and day
// table, its index row and the times the file itself holds all read the wall clock at which
// it was recorded.
TEST(RecordClient, NameIndexAndFramesReadTheWallClockInAZoneWithAnOffset)
{
    QuickPass pass;
    vntest::ZoneScope zone("Europe/Berlin");
    ASSERT_NE(QDateTime::currentDateTime().offsetFromUtc(), 0);
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const QString saveFolder = run.folder() + QStringLiteral("/records");
    ASSERT_TRUE(QDir().mkpath(saveFolder));
    const QList<quint64> ids = seedRecording(run.folder(), saveFolder);
    ASSERT_EQ(ids.size(), 2);

    runClient(run, [&](Live&) {
        LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
        VNLocalRecordOperator* engine = VNLocalRecordOperator::getLocalRecOperator();
        const QDateTime wallBefore = QDateTime::currentDateTime();
        QString file;
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] {
                QMutexLocker lock(&model->m_mutex);
                vnChannelData* first = model->m_channels.value(ids.value(0));
                file = first != nullptr ? engine->recordFile(first) : QString();
                return !file.isEmpty();
            },
            15000));
        liveclient::Spin(3000);
        // The strategy's switch time passes: the first file ends and its row gets its times.
        const QDateTime later = QDateTime::currentDateTime().addSecs(31 * 60);
        engine->setClock([later] { return later; });
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] {
                QMutexLocker lock(&model->m_mutex);
                const QString now = engine->recordFile(model->m_channels.value(ids.value(0)));
                return !now.isEmpty() && now != file;
            },
            12000));
        engine->setClock({});

        // The name reads the local wall clock, and so do its day folder and day table.
        const QString stamp = nameTime(file);
        const QDateTime named = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddhhmmss"));
        ASSERT_TRUE(named.isValid()) << file.toStdString();
        EXPECT_LE(std::llabs(wallBefore.secsTo(named)), 20) << stamp.toStdString();
        const QString day = stamp.left(8);
        EXPECT_EQ(QFileInfo(file).dir().dirName(), day);
        const QList<QVariantList> rows =
            Sql(QDir(run.folder()).filePath(QStringLiteral("vnclient.db")),
                {QStringLiteral("SELECT SaveTime || '|' || StartTime || '|' || EndTime, 0 FROM "
                                "TLocalRecordFileInfo_%1 WHERE filePath = '%2'")
                     .arg(day, file)});
        ASSERT_EQ(rows.size(), 1);
        const QStringList row = rows[0].value(0).toString().split(QLatin1Char('|'));
        ASSERT_EQ(row.size(), 3);
        const QString namedText = named.toString(QStringLiteral("yyyyMMdd hh:mm:ss"));
        // The save time is read once more when the row is made: the same second or the next.
        EXPECT_LE(seconds(namedText), seconds(row[0]));
        EXPECT_LE(seconds(row[0]) - seconds(namedText), 1) << row[0].toStdString();
        EXPECT_EQ(row[1], namedText);
        EXPECT_GE(seconds(row[2]) - seconds(row[1]), 2) << row[2].toStdString();

        // The file's own times, read as the playback reads them, are the row's.
        char reply[512] = {};
        ASSERT_EQ(devBase::getLocalPlayTime(0, file.toUtf8().constData(), reply, int(sizeof reply)), 0);
        const QJsonObject times = QJsonDocument::fromJson(QByteArray(reply)).object();
        const auto fileTime = [&](const char* key) {
            return QDateTime::fromString(times.value(QLatin1String(key)).toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                .toString(QStringLiteral("yyyyMMdd hh:mm:ss"));
        };
        EXPECT_EQ(fileTime("begin time"), row[1]) << reply;
        EXPECT_EQ(fileTime("end time"), row[2]) << reply;
    });
}

TEST(RecordClient, StartedChannelsRecordSubStreamsAndSwitchFilesIntoTheIndex)
{
    QuickPass pass;
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const QString saveFolder = run.folder() + QStringLiteral("/records");
    ASSERT_TRUE(QDir().mkpath(saveFolder));
    const QList<quint64> ids = seedRecording(run.folder(), saveFolder);
    ASSERT_EQ(ids.size(), 2);

    runClient(run, [&](Live& live) {
        // Within the first pass both sub streams open.
        const auto subOpenings = [&] {
            int count = 0;
            for (const auto& opening : live.run.sim().Openings()) count += opening.streamType == 1 ? 1 : 0;
            return count;
        };
        ASSERT_TRUE(liveclient::WaitUntil([&] { return subOpenings() >= 2; }, 12000))
            << "sub-stream openings: " << subOpenings();
        LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
        const auto recording = [&] {
            int rows = 0;
            for (quint64 id : ids) rows += model->m_recordStatus.value(model->m_channels.value(id), -1) == 0 ? 1 : 0;
            return rows;
        };
        ASSERT_TRUE(liveclient::WaitUntil([&] { return recording() == 2; }, 5000));
        EXPECT_EQ(model->data(model->index(0, 5), Qt::DisplayRole).toString(),
                  LoadStringFromID(LocalRecOperatModel::stateTextId(0)));

        // The named file of the first channel grows in today's folder.
        VNLocalRecordOperator* engine = VNLocalRecordOperator::getLocalRecOperator();
        vnChannelData* first = model->m_channels.value(ids.value(0));
        ASSERT_NE(first, nullptr);
        QString file;
        {
            QMutexLocker lock(&model->m_mutex);
            file = engine->recordFile(first);
        }
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        EXPECT_TRUE(file.startsWith(saveFolder + QLatin1Char('/') + day + QLatin1Char('/')
                                    + QString::number(ids.value(0)) + QLatin1Char('_')))
            << file.toStdString();
        EXPECT_TRUE(file.endsWith(QStringLiteral(".mp4")));
        const qint64 early = QFileInfo(file).size();
        liveclient::Spin(3000);
        EXPECT_GT(QFileInfo(file).size(), early);

        // The strategy's 30 minutes pass: the next pass starts a second file.
        const QDateTime later = QDateTime::currentDateTime().addSecs(31 * 60);
        engine->setClock([later] { return later; });
        QString second;
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] {
                QMutexLocker lock(&model->m_mutex);
                second = engine->recordFile(first);
                return !second.isEmpty() && second != file;
            },
            12000));
        engine->setClock({});
        const QString table = QStringLiteral("TLocalRecordFileInfo_") + day;
        const QList<QVariantList> times =
            Sql(QDir(run.folder()).filePath(QStringLiteral("vnclient.db")),
                {QStringLiteral("SELECT StartTime, EndTime FROM %1 WHERE filePath = '%2'").arg(table, file)});
        ASSERT_EQ(times.size(), 1);
        const qint64 indexed = seconds(times[0].value(1).toString()) - seconds(times[0].value(0).toString());
        const auto probe = vn::testmedia::ProbeStream(file.toStdString(), "v:0");
        EXPECT_EQ(probe.count("codec_name") ? probe.at("codec_name") : std::string(), "h264");
        ASSERT_TRUE(probe.count("duration"));
        EXPECT_LE(std::fabs(std::atof(probe.at("duration").c_str()) - double(indexed)), 2.0)
            << "duration " << probe.at("duration") << " indexed " << indexed;
    });
    // The normal close stored the started flags, so the next login records the channels again.
    EXPECT_EQ(Sql(run.folder() + QStringLiteral("/vnclient.db"),
                  {QStringLiteral("SELECT IsChecked, IsStart FROM TLocalRecordSchedule ORDER BY ChannelID")}),
              (QList<QVariantList>{{1, 1}, {1, 1}}));
}

TEST(RecordClient, DeviceLoginStartsNoEngineAndWritesNoRow)
{
    QuickPass pass;
    liveclient::Options options;
    options.deviceLogin = true;
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const QString saveFolder = run.folder() + QStringLiteral("/records");
    ASSERT_TRUE(QDir().mkpath(saveFolder));
    seedRecording(run.folder(), saveFolder);
    // The live page of a device login opens its own previews; the engine opens none.
    runClient(run, [&](Live&) {
        liveclient::Spin(kQuickPassMs * 5 / 2);  // longer than two passes
        EXPECT_EQ(VNLocalRecordOperator::m_pRecordThreadWrap, nullptr);
    });
    EXPECT_TRUE(QDir(saveFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(Sql(run.folder() + QStringLiteral("/vnclient.db"),
                    {QStringLiteral("SELECT name, 0 FROM sqlite_master WHERE name LIKE 'TLocalRecordFileInfo%'")})
                    .isEmpty());
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
