// The template database made from the schema files: every table and column that the
// table classes read or write, the rows they rely on, and the statements they run.
#include "CoreTestSupport.h"

#include <QSet>
#include <QVariant>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs SQL against a private copy of the template database, so that a schema change that breaks
// the client's statements shows up here. SetUp copies the file and opens it under a fixed
// connection name, which TearDown must free before the next test can use it. The tests work
// through three helpers: columns lists a table's columns, run executes a statement and records its
// error, and scalar reads one value back. They go from columns, starting rows and defaults to what
// the database must do by itself, such as keeping group paths and removing dependent rows.
class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.path() + QStringLiteral("/copy.db");
        ASSERT_TRUE(QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), file));
        // QFile::copy takes over the permissions of its source, so a read-only template would give
        // a copy that refuses the inserts.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema-test"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        // SQLite keeps this switch for each connection and not in the file, so it has to be set
        // again after every open, and outside a transaction.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }

    void TearDown() override
    {
        db.close();
        // removeDatabase expects that no QSqlDatabase still refers to the connection, so the
        // member is replaced by an empty one first. The queries in the helpers are locals and are
        // gone by now.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("schema-test"));
    }

    QSet<QString> columns(const QString& table)
    {
        QSet<QString> names;
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next()) {
            // Field 0 is the column's position in the table; field 1 is its name.
            names.insert(q.value(1).toString());
        }
        return names;
    }

    // Values are bound by position, the first one to the first question mark. A failure is
    // recorded here with the statement and the database's message; the returned bool lets the
    // caller stop with ASSERT_TRUE when later steps need the row. Rows of a SELECT are not looked
    // at.
    bool run(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db);
        // Unknown tables and columns already fail here, before anything is executed.
        if (!q.prepare(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return false;
        }
        for (int i = 0; i < values.size(); ++i) {
            q.bindValue(i, values.at(i));
        }
        if (!q.exec()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return false;
        }
        return true;
    }

    // Gives the first field of the first row. A failed statement and a result without rows both
    // give an invalid QVariant, which reads as 0 through toInt and as an empty text through
    // toString.
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(db);
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

    // Declared before db, so it is destroyed after it and the folder outlives the database handle.
    QTemporaryDir dir;
    QSqlDatabase db;
};

TEST_F(SchemaTest, EveryTableHasTheColumnsItsTableClassUses)
{
    // The names are compared with case, so parentID in TGroup and ParentID in TTreeGroup must stay
    // as the schema spells them, as must RemeberPwd. Columns that the schema has beyond these do
    // not fail the test.
    const struct {
        const char* table;
        const char* columns;
    } tables[] = {
        {"TDevice", "ID Name Address DeviceID IDType Port User Password ChannelNum IsVirtualDevice FactoryType "
                    "encode AgreementType EquipmentType LoginType P2PID GroupID SupportFaceOP AnalogNum"},
        {"TGroup", "ID Name parentID Path"},
        {"TGroupChannel", "ID Name GroupID DeviceID NO StreamType Reserve2"},
        {"TUser", "ID Name Password Type LoginTimes LastLoginTime DeviceOP GroupOP LogOP EmapOP LocalRecScheOP "
                  "AlarmConfig GetReportOP AutoLogin RememberPwd PwdLength LastLoginPwd VehicleOP FaceOP "
                  "ParentUserID"},
        {"TUserPwdSecurity", "QuestionID Answer"},
        {"TChannelRight", "UserID GroupChannelID LiveView PTZControl Capture Record Playback DownloadRecord "
                          "RemoteRecord LocalPlayBack"},
        {"TUserForCMSLogin", "Name"},
        {"TDevForCMSLogin", "ID IP Port User Password RemeberPwd LastLogin"},
        {"TView", "ID Name ScreenIndex Time CruisePlanID"},
        {"TViewChannel", "ID ChID VideoIndex ViewChStream ViewID"},
        {"TTreeGroup", "ID Name ParentID Path ScreenIndex type"},
        {"TTreeChannel", "ID GroupID ChID VideoIndex ChStream"},
        {"TCruisePlan", "ID Name bDefault"},
        {"TChannelAlarmConfig", "ID ChannelID TriggerCapture TriggerRecord TriggerPopup TriggerSound AlarmType "
                                "IntelligentBit"},
        {"TChannelAlarmStrategy", "ChannelID StrategyID"},
        {"TAlarmLog", "ID UserID GroupID GroupDeviceID GroupChannelID HappenTime LogType Content Comment"},
        {"TOperationLog", "ID UserID GroupID GroupChannelID HappenTime LogType Content Comment UserName GroupName "
                          "ChannelName DeviceName"},
        {"TSystemLog", "ID UserID HappenTime LogType Content Comment"},
        {"TLocalRecordStrategy", "ID Name LocalRecordStreamType RecordType TemplateType SundayPlan MondayPlan "
                                 "TuesdayPlan WednesdayPlan ThursdayPlan FridayPlan SaturdayPlan switchFileTime"},
        {"TLocalRecordSchedule", "ChannelID StrategyID IsChecked IsStart"},
        {"TEmap", "ID Name Path ZoomRate CoordinateX CoordinateY Width Height"},
        {"TEmapObject", "ID CoordinateX CoordinateY Type EmapID ChannelID LinkMapID Name ColorName picType Reserve4"},
    };
    for (const auto& t : tables) {
        const QSet<QString> have = columns(QLatin1String(t.table));
        EXPECT_FALSE(have.isEmpty()) << "missing table " << t.table;
        // The split is at each single blank. A list that goes on in a second literal needs the
        // blank at the end of the first, or two names such as FactoryType and encode would become
        // one.
        for (const QString& c : QString::fromLatin1(t.columns).split(QLatin1Char(' '))) {
            EXPECT_TRUE(have.contains(c)) << t.table << "." << c.toStdString();
        }
    }
}

TEST_F(SchemaTest, RowsTheClientReliesOn)
{
    // The top group must have ID 1 and parent 0; GroupPathsSelectASubTree hangs its own groups
    // under this row.
    EXPECT_EQ(scalar("SELECT count(*) FROM TGroup WHERE ID = 1 AND parentID = 0").toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM TTreeGroup WHERE ID = 1 AND ParentID = 0 AND type = 1").toInt(), 1);
    // First start: no users (the administrator is made then), no plans (the default plan
    // is made then), no devices.
    for (const char* table : {"TUser", "TCruisePlan", "TDevice", "TGroupChannel", "TUserPwdSecurity"}) {
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 0) << table;
    }
}

TEST_F(SchemaTest, ColumnDefaultsTheStatementsRelyOn)
{
    // A user inserted without RememberPwd and ParentUserID; a hot region without ChannelID;
    // a map added by path only.
    ASSERT_TRUE(run("INSERT INTO TUser(Name, Password, Type) VALUES(?, ?, ?)", {"u", "p", 1}));
    EXPECT_EQ(scalar("SELECT RememberPwd FROM TUser").toInt(), 0);
    // The new user must not count as its own parent. A null ParentUserID passes too, since
    // comparing null with ID is not true.
    EXPECT_EQ(scalar("SELECT count(*) FROM TUser WHERE ParentUserID = ID").toInt(), 0);
    // Type is fixed in the text, so the seven values fill the other columns in order: 1 is EmapID
    // and 2 is LinkMapID.
    ASSERT_TRUE(run("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, LinkMapID, Name, ColorName, "
                    "Reserve4) VALUES(?, ?, 1, ?, ?, ?, ?, ?)", {1.5, 2.5, 1, 2, "r", "Black", "White"}));
    // The omitted ChannelID has to be null; a default of 0 would satisfy NOTNULL and be counted.
    EXPECT_EQ(scalar("SELECT count(*) FROM TEmapObject where ChannelID  NOTNULL").toInt(), 0);
    ASSERT_TRUE(run("INSERT INTO TEmap(Name, Path)VALUES(?, ?)", {"m", "/x.png"}));
    EXPECT_EQ(scalar("SELECT ZoomRate FROM TEmap").toDouble(), 0.0);
    ASSERT_TRUE(run("INSERT INTO TView(Name,ScreenIndex, Time) VALUES(?,?,?)", {"v", 1, 5}));
    // A null or zero default would read as 0 here, so the schema has to name -1 itself.
    EXPECT_EQ(scalar("SELECT CruisePlanID FROM TView").toInt(), -1);
    ASSERT_TRUE(run("INSERT INTO TLocalRecordStrategy(Name) VALUES(?)", {"s"}));
    EXPECT_EQ(scalar("SELECT switchFileTime FROM TLocalRecordStrategy").toInt(), 30);
}

TEST_F(SchemaTest, StatementsOfTheTableClassesRun)
{
    // Only preparing and executing is checked, not the rows, so statements on empty tables count
    // as well. SQLite reads the quoted 'TGroup' in the last one as a table name because a string
    // cannot stand there.
    const char* statements[] = {
        "SELECT ID, Address, DeviceID, IDType, Port, User, Password, ChannelNum, Name, IsVirtualDevice, FactoryType, "
        "encode, AgreementType, EquipmentType, LoginType, P2PID, GroupID, SupportFaceOP,AnalogNum FROM TDevice",
        "SELECT AnalogNum FROM TDevice",
        "SELECT ID,Name,parentID FROM TGroup",
        "SELECT ID,Name,GroupID,DeviceID,NO,StreamType,Reserve2 FROM TGroupChannel",
        "select ID, Name, Password, Type,LoginTimes, LastLoginTime, DeviceOP, GroupOP, LogOP, EmapOP, "
        "LocalRecScheOP, AlarmConfig, GetReportOP,AutoLogin, RememberPwd, PwdLength, LastLoginPwd, VehicleOP, "
        "FaceOP from TUser where Type = 1 ",
        "select Name from TUser order by LastLoginTime desc;",
        "SELECT UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, DownloadRecord, "
        "RemoteRecord ,   LocalPlayBack FROM TChannelRight WHERE UserID = 1",
        "SELECT QuestionID,Answer FROM TUserPwdSecurity ",
        "select * from TUserForCMSLogin;",
        "SELECT ID, IP, Port, User, Password, RemeberPwd, LastLogin FROM TDevForCMSLogin ORDER BY ID",
        "SELECT ID, Name, ScreenIndex, CruisePlanID, Time FROM TView WHERE CruisePlanID = 1 ORDER BY ID",
        "SELECT ChID, VideoIndex, ViewChStream FROM TViewChannel WHERE ViewID = 1 ORDER BY ID",
        "SELECT ID,Name,ParentID,Path,ScreenIndex,type FROM TTreeGroup",
        "SELECT ChID, VideoIndex, ChStream FROM TTreeChannel WHERE GroupID = 1 ORDER BY ID",
        "SELECT ID, Name, bDefault FROM TCruisePlan ORDER BY ID",
        "SELECT ID,ChannelID,TriggerCapture ,TriggerRecord , TriggerPopup ,TriggerSound,AlarmType, IntelligentBit  "
        "FROM TChannelAlarmConfig",
        "SELECT ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment FROM TAlarmLog WHERE "
        "UserID IN (SELECT ID FROM TUser WHERE ID = 1 OR ParentUserID = 1) AND HappenTime >= '2020-01-01 00:00:00' "
        "AND HappenTime <= '2030-01-01 00:00:00' ORDER BY HappenTime DESC",
        "SELECT ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment, UserName, GroupName, "
        "ChannelName, DeviceName FROM TOperationLog WHERE LogType = 1 ORDER BY HappenTime DESC",
        "SELECT ID, UserID, HappenTime, LogType, Content, Comment FROM TSystemLog WHERE LogType = 1",
        "SELECT ID, Name ,LocalRecordStreamType,RecordType,TemplateType,SundayPlan,MondayPlan,TuesdayPlan,"
        "WednesdayPlan,ThursdayPlan,FridayPlan,SaturdayPlan,switchFileTime FROM TLocalRecordStrategy ",
        "SELECT ChannelID, StrategyID, IsChecked, IsStart FROM TLocalRecordSchedule;",
        "SELECT ID, Name, Path, ZoomRate,CoordinateX, CoordinateY ,Width, Height FROM TEmap",
        "select ID, Name, Path, ZoomRate,CoordinateX, CoordinateY ,Width, Height  from  TEmap a WHERE a.ID not in "
        "(SELECT b.LinkMapID FROM TEmapObject b WHERE b.EmapID = 5 and b.type = 1) and a.ID <> 5",
        "Select ID, CoordinateX, CoordinateY, Type, EmapID, ChannelID, LinkMapID, Name ,ColorName ,picType, "
        "Reserve4 FROM TEmapObject where ChannelID  NOTNULL",
        "SELECT picType FROM TEmapObject",
        "SELECT Name FROM 'TGroup' WHERE ID = 1",
    };
    for (const char* sql : statements) {
        // EXPECT lets the loop go on, so one run reports each statement that fails.
        EXPECT_TRUE(run(QString::fromLatin1(sql))) << sql;
    }
}

TEST_F(SchemaTest, GroupPathsSelectASubTree)
{
    // 1 top; 2 and 3 under it; 23 under 2 (IDs forced so that "/1/2/" is a prefix test).
    ASSERT_TRUE(run("INSERT INTO TGroup(ID, Name, parentID) VALUES(2, 'a', 1)"));
    ASSERT_TRUE(run("INSERT INTO TGroup(ID, Name, parentID) VALUES(3, 'b', 1)"));
    // Group 23 starts under 3, and 24 goes under 23, so the branch of 3 is two levels deep before
    // the move. None of these inserts gives a Path; the database has to derive it from the parent.
    ASSERT_TRUE(run("INSERT INTO TGroup(ID, Name, parentID) VALUES(23, 'c', 3)"));
    ASSERT_TRUE(run("INSERT INTO TGroup(ID, Name, parentID) VALUES(24, 'd', 23)"));
    // Returns the IDs of a group and everything below it, joined by commas. The group's own Path
    // followed by a percent sign is the pattern, so the group matches itself too. arg replaces
    // only %1 and leaves the lone percent sign for LIKE.
    auto subTree = [&](int id) {
        QStringList ids;
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT ID,Name,parentID FROM TGroup WHERE Path LIKE (SELECT Path FROM TGroup WHERE "
                              "ID = '%1') || '%' ORDER BY ID").arg(id));
        while (q.next()) {
            ids << q.value(0).toString();
        }
        return ids.join(QLatin1Char(','));
    };
    EXPECT_EQ(subTree(1), QStringLiteral("1,2,3,23,24"));
    EXPECT_EQ(subTree(2), QStringLiteral("2"));
    EXPECT_EQ(subTree(3), QStringLiteral("3,23,24"));
    // Moving a group moves its sub-tree.
    ASSERT_TRUE(run("UPDATE TGroup SET Name = 'c', parentID = 2 WHERE ID = 23"));
    // Only row 23 was updated, yet 24 has to follow: with paths written like /1/2/, its path goes
    // from /1/3/23/24/ to /1/2/23/24/.
    EXPECT_EQ(subTree(2), QStringLiteral("2,23,24"));
    EXPECT_EQ(subTree(3), QStringLiteral("3"));
}

TEST_F(SchemaTest, ChannelRowsGoWithTheirView)
{
    // Plan 7 is not created here, so the insert also shows that a view may name a plan that has no
    // row.
    ASSERT_TRUE(run("INSERT INTO TView(Name,ScreenIndex, Time, CruisePlanID) VALUES('v',1,5,7)"));
    // New IDs are the highest so far, so the maximum is the row just inserted. The value is also
    // the mark for the reuse check at the end.
    const int view = scalar("SELECT max(ID) FROM TView").toInt();
    // arg fills both places of %1, so the two channel rows belong to the same view.
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO TViewChannel (ChID,VideoIndex,ViewChStream,ViewID) VALUES"
                                   "(10, 0, 1, %1),(11, 1, 0, %1)").arg(view)));
    ASSERT_TRUE(run("INSERT INTO TTreeGroup(Name,ParentID,ScreenIndex,type) VALUES('view',1,2,0)"));
    const int node = scalar("SELECT max(ID) FROM TTreeGroup").toInt();
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO TTreeChannel (GroupID,ChID,VideoIndex,ChStream) VALUES"
                                   "(%1, 10, 0, 1)").arg(node)));
    // Only the parents are deleted here and in the next statement; the schema has to remove the
    // channel rows itself.
    ASSERT_TRUE(run("DELETE FROM TView WHERE CruisePlanID = 7"));
    ASSERT_TRUE(run(QStringLiteral("DELETE FROM TTreeGroup WHERE ID = %1").arg(node)));
    EXPECT_EQ(scalar("SELECT count(*) FROM TViewChannel").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM TTreeChannel").toInt(), 0);
    // IDs are never reused.
    ASSERT_TRUE(run("INSERT INTO TView(Name) VALUES('w')"));
    // Without AUTOINCREMENT SQLite takes the highest present ID plus one: if the deleted view was
    // the only row and had ID 1, the new one would get 1 again and this would fail.
    EXPECT_GT(scalar("SELECT max(ID) FROM TView").toInt(), view);
}

TEST_F(SchemaTest, PerDayIndexTableCanBeMade)
{
    // One such table holds the recordings of one day, and its name carries the day, so the client
    // makes it at run time and it is not part of the template.
    EXPECT_TRUE(run("CREATE TABLE IF NOT EXISTS TLocalRecordFileInfo_20260101 (ID INTEGER PRIMARY KEY "
                    "AUTOINCREMENT, GroupDevId INTEGER, ChannelId INTEGER, filePath TEXT, SaveTime TEXT, "
                    "StartTime TEXT, EndTime TEXT, Factory INTEGER)"));
    // With year, month and day in that order the names sort by date, so the first one is the
    // oldest day. The underscore in a LIKE pattern matches any one character, not just an
    // underscore.
    EXPECT_TRUE(run("select name from sqlite_master where type='table' and name like'TLocalRecordFileInfo_%' "
                    "ORDER BY name ASC LIMIT 1"));
}

TEST_F(SchemaTest, TemplatePassesIntegrityCheck)
{
    // A sound file gives a single row with the text ok; otherwise the first row describes a
    // problem and appears in the failure message.
    EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    // This gives a row for each broken reference and none when all hold, so scalar returns an
    // invalid value that reads as an empty text. On failure the text is the name of the table with
    // the broken row.
    EXPECT_EQ(scalar("PRAGMA foreign_key_check").toString(), QString());
}

} // namespace
