// The start-up merge of a backup folder: settings keys and database rows only added, the
// current files never lost, a backup deleted only once it went in.
#include "CMergerCfgAndDatabase.h"
#include "MergeTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mergetest;

namespace {

// A file that cannot be opened gives a marker instead of empty bytes, so a lost file cannot pass
// for an emptied one in the comparisons.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Reads through a fresh QSettings object at each call. A missing key gives an invalid value, which
// turns into 0 or an empty text, so the tests expect values that differ from those.
QVariant iniValue(const QString& path, const QString& key)
{
    return QSettings(path, QSettings::IniFormat).value(key);
}

// GoogleTest builds a new fixture for each test, so every test starts with its own empty folder,
// which is removed with its files afterwards.
class MergeTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    CMergerCfgAndDatabase merger;

    QString path(const QString& name) const { return dir.filePath(name); }
};

// ---- settings ----------------------------------------------------------------------

TEST_F(MergeTest, SettingsMergeAddsOnlyMissingKeysAndDeletesTheExtraFile)
{
    writeFile(path("cur.ini"), "[gen]\ncapturepath=/mine\n[file]\nMaxSize=2\n");
    // One key clashes with the current file (capturepath), one is new in a section that exists
    // there (language), and one brings a whole new section (sound).
    writeFile(path("extra.ini"), "[gen]\ncapturepath=/theirs\nlanguage=7\n[sound]\nvolume=40\n");

    // The last argument asks for the extra file to be deleted once the merge has succeeded.
    EXPECT_TRUE(merger.MergerConfig(path("cur.ini"), path("extra.ini"), true));

    EXPECT_EQ(iniValue(path("cur.ini"), "gen/capturepath").toString(), "/mine");
    EXPECT_EQ(iniValue(path("cur.ini"), "file/MaxSize").toInt(), 2);
    EXPECT_EQ(iniValue(path("cur.ini"), "gen/language").toInt(), 7);
    EXPECT_EQ(iniValue(path("cur.ini"), "sound/volume").toInt(), 40);
    EXPECT_FALSE(QFile::exists(path("extra.ini")));
}

TEST_F(MergeTest, ExtraLanguageIsTakenOnlyWhenItSharesABitWithTheMask)
{
    struct Case {
        const char* current;
        const char* extraLanguage;
        unsigned expected;
    };
    // The test is extra language AND mask. 2 & 1 is 0, so 1 stays; 2 & 3 is 2, so 2 is taken; 5 &
    // 1 is 1, so 5 is taken whole and not cut down to the shared bit. In the last case 4 & 1 is 0,
    // yet 4 goes in because there is no current value to protect.
    const Case cases[] = {
        // Not in the mask: the current language stays.
        {"[function-customize]\nLanguageMask=1\nLanguageCurrent=1\n", "2", 1},
        // Shares a bit: replaces the current language.
        {"[function-customize]\nLanguageMask=3\nLanguageCurrent=1\n", "2", 2},
        // Mask missing reads as 1.
        {"[function-customize]\nLanguageCurrent=1\n", "5", 5},
        // No current language at all: copied like any missing key, mask or not.
        {"[function-customize]\nLanguageMask=1\n", "4", 4},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A file name per case: the INI reader caches files by name, size and time.
        const QString cur = path(QStringLiteral("cur%1.ini").arg(++n));
        writeFile(cur, c.current);
        writeFile(path("extra.ini"), QByteArray("[function-customize]\nLanguageCurrent=") + c.extraLanguage + "\n");
        EXPECT_TRUE(merger.MergerConfig(cur, path("extra.ini"), false));
        EXPECT_EQ(iniValue(cur, "function-customize/LanguageCurrent").toUInt(), c.expected)
            << c.current << " + " << c.extraLanguage;
    }
}

TEST_F(MergeTest, GarbageSettingsLeaveBothFilesAlone)
{
    const QByteArray current = "[gen]\ncapturepath=/mine\n";
    // The first samples hold a good "new=1" next to the bad line, so a merge that took the
    // readable part would be noticed. The last two pass a length because they contain zero bytes,
    // where a plain C string would end.
    const QByteArray garbage[] = {
        "[gen]\nnew=1\nthis line is no setting\n",
        "[gen\nnew=1\n",
        "[gen]\n=value without key\n",
        QByteArray("[gen]\nnew=1\n\x00\x01\xff\xfe[[[=\n", 20),
        QByteArray("SQLite format 3\0\0\0\0\x10\0", 21),
    };
    for (const QByteArray& bad : garbage) {
        writeFile(path("cur.ini"), current);
        writeFile(path("extra.ini"), bad);
        // Deletion is asked for here, yet a refused merge must leave the extra file where it is.
        EXPECT_FALSE(merger.MergerConfig(path("cur.ini"), path("extra.ini"), true)) << bad.constData();
        // Compares raw bytes, since reading the values back would not show a file that had been
        // rewritten with the same keys.
        EXPECT_EQ(bytesOf(path("cur.ini")), current);
        EXPECT_EQ(bytesOf(path("extra.ini")), bad);
    }
    // A current file that the reader would rewrite without its odd lines is not touched
    // either.
    const QByteArray oddCurrent = "[gen]\ncapturepath=/mine\nhand-written note\n";
    // The roles are swapped: the extra file is well formed and the current one has the odd line.
    // Saving it through the INI reader would drop the hand-written note, so the merge is refused.
    writeFile(path("cur.ini"), oddCurrent);
    writeFile(path("extra.ini"), "[gen]\nnew=1\n");
    EXPECT_FALSE(merger.MergerConfig(path("cur.ini"), path("extra.ini"), true));
    EXPECT_EQ(bytesOf(path("cur.ini")), oddCurrent);
    EXPECT_TRUE(QFile::exists(path("extra.ini")));
}

// ---- database ----------------------------------------------------------------------

TEST_F(MergeTest, TablesMergeByNameAndColumnsWithTheIntegerAndNullRules)
{
    const QString cur = path("cur.db");
    const QString extra = path("extra.db");
    // TLog is declared AUTOINCREMENT, which makes SQLite keep its own sqlite_sequence table in
    // both files. The merge has to succeed with that table present.
    runSql(cur, {"CREATE TABLE TDevice (ID INTEGER PRIMARY KEY, Name TEXT, Port INTEGER, Note TEXT DEFAULT 'd')",
                 "CREATE TABLE TFolder (ID INTEGER PRIMARY KEY, Name TEXT)",
                 "CREATE TABLE TOldLayout (ID INTEGER PRIMARY KEY)",
                 "CREATE TABLE TLog (ID INTEGER PRIMARY KEY AUTOINCREMENT, Content TEXT, Count INTEGER)",
                 "INSERT INTO TDevice VALUES(1, 'mine', 80, 'kept')"});
    runSql(extra, {// Lacks the Note column: merged through its column list, Note takes its default.
                   "CREATE TABLE TDevice (ID INTEGER PRIMARY KEY, Name TEXT, Port INTEGER)",
                   "CREATE TABLE TFolder (ID INTEGER PRIMARY KEY, Name TEXT)",
                   "CREATE TABLE TOldLayout (ID INTEGER PRIMARY KEY)",
                   "CREATE TABLE TLog (ID INTEGER PRIMARY KEY AUTOINCREMENT, Content TEXT, Count INTEGER)",
                   "CREATE TABLE TOnlyInBackup (ID INTEGER)",
                   "INSERT INTO TDevice VALUES(2, 'theirs', NULL)",
                   "INSERT INTO TFolder VALUES(1, 'folder rows stay out')",
                   "INSERT INTO TOldLayout VALUES(1)",
                   "INSERT INTO TOnlyInBackup VALUES(1)",
                   // Hostile texts arrive as they were; NULL text arrives empty.
                   "INSERT INTO TLog VALUES(1, 'it''s 50%1 off', 3)",
                   "INSERT INTO TLog VALUES(2, NULL, NULL)",
                   "INSERT INTO TLog VALUES(3, '%1%2'' OR ''1''=''1', 7)"});

    EXPECT_TRUE(merger.MergerDatabase(cur, extra, true));

    // The backup row has NULL in Port, an integer column, so it arrives as 0. Note is not in the
    // backup's column list, so SQLite fills in its default 'd'. The current row 1 is untouched.
    EXPECT_EQ(rowsOf(cur, "TDevice"), QStringList({"1|mine|80|kept", "2|theirs|0|d"}));
    // TFolder and TOldLayout exist in both files with the same columns, yet their rows are not
    // taken over. The merge therefore skips some tables by name, not by a mismatch of columns.
    EXPECT_TRUE(rowsOf(cur, "TFolder").isEmpty());
    EXPECT_TRUE(rowsOf(cur, "TOldLayout").isEmpty());
    // A table that the current database lacks is not created, and its rows do not make the merge
    // fail.
    EXPECT_FALSE(tablesOf(cur).contains("TOnlyInBackup"));
    // The doubled quotes belong to the SQL literals, so the stored text is it's 50%1 off. The %1
    // and %2 would be replaced if row texts went through QString::arg, and the quotes would end a
    // literal if they were pasted into a statement. In row 2 the NULL text becomes empty and the
    // NULL integer 0.
    EXPECT_EQ(rowsOf(cur, "TLog"), QStringList({"1|it's 50%1 off|3", "2||0", "3|%1%2' OR '1'='1|7"}));
    EXPECT_FALSE(QFile::exists(extra));
}

TEST_F(MergeTest, HostileTableNameIsOnlyAName)
{
    const QString cur = path("cur.db");
    const QString extra = path("extra.db");
    // This is the name as SQLite stores it. In the statement below the inner quote is doubled, as
    // a quoted identifier requires. Pasted in without doubling, the quote would end the identifier
    // and the DROP would become a statement of its own. The column names carry a single and a
    // double quote for the same reason.
    const QString hostile = "x\"; DROP TABLE TUser;--";
    const QString create = "CREATE TABLE \"x\"\"; DROP TABLE TUser;--\" (\"a'b\" INTEGER, \"c\"\"d\" TEXT)";
    runSql(cur, {"CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Name TEXT)", "INSERT INTO TUser VALUES(1, 'admin')",
                 create});
    runSql(extra, {"CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Name TEXT)", create,
                   "INSERT INTO \"x\"\"; DROP TABLE TUser;--\" VALUES(5, 'x')"});

    EXPECT_TRUE(merger.MergerDatabase(cur, extra, false));

    // The backup's TUser is empty, so this row can only be the one from the current file. It would
    // be gone if the DROP had run.
    EXPECT_EQ(rowsOf(cur, "TUser"), QStringList({"1|admin"}));
    EXPECT_EQ(rowsOf(cur, hostile), QStringList({"5|x"}));
}

TEST_F(MergeTest, OneFailingRowMergesNothingAndKeepsTheBackup)
{
    struct Case {
        const char* what;
        QStringList extraSchema;
    };
    // In the first case rows 10, 11 and 12 fit and the clash on key 1 comes last, so work already
    // done has to be undone, across two tables. In the second case TA would merge well, but TB has
    // a column with no place in the current table. That refuses the whole backup instead of
    // dropping the column's values.
    const Case cases[] = {
        {"duplicate key in the last table",
         {"CREATE TABLE TA (ID INTEGER PRIMARY KEY, V TEXT)", "CREATE TABLE TB (ID INTEGER PRIMARY KEY, V TEXT)",
          "INSERT INTO TA VALUES(10, 'new')", "INSERT INTO TA VALUES(11, 'new')", "INSERT INTO TB VALUES(12, 'new')",
          "INSERT INTO TB VALUES(1, 'clash')"}},
        {"backup column the current table lacks",
         {"CREATE TABLE TA (ID INTEGER PRIMARY KEY, V TEXT)",
          "CREATE TABLE TB (ID INTEGER PRIMARY KEY, V TEXT, Extra TEXT)", "INSERT INTO TA VALUES(10, 'new')",
          "INSERT INTO TB VALUES(12, 'new', 'e')"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, so no database or backup left by the case before can
        // affect it.
        QTemporaryDir caseDir;
        const QString cur = caseDir.filePath("cur.db");
        const QString extra = caseDir.filePath("extra.db");
        runSql(cur, {"CREATE TABLE TA (ID INTEGER PRIMARY KEY, V TEXT)",
                     "CREATE TABLE TB (ID INTEGER PRIMARY KEY, V TEXT)", "INSERT INTO TA VALUES(1, 'a')",
                     "INSERT INTO TB VALUES(1, 'b')"});
        runSql(extra, c.extraSchema);
        const QByteArray extraBefore = bytesOf(extra);

        EXPECT_FALSE(merger.MergerDatabase(cur, extra, true)) << c.what;

        // A merge that kept what went in before the failure would show "10|new" here as well.
        EXPECT_EQ(rowsOf(cur, "TA"), QStringList({"1|a"})) << c.what;
        EXPECT_EQ(rowsOf(cur, "TB"), QStringList({"1|b"})) << c.what;
        EXPECT_EQ(integrityOf(cur), "ok") << c.what;
        // Although deletion was asked for, the backup must stay, and unchanged to the byte, so
        // that it can still be merged later.
        EXPECT_EQ(bytesOf(extra), extraBefore) << c.what;
    }
}

TEST_F(MergeTest, TemplateIntoItsCopyClashesAndLeavesTheCopyWhole)
{
    // The shipped template already holds the root rows, so merging it into a database made
    // from it clashes on the first one.
    const QString cur = path("vnclient.db");
    const QString extra = path("backup.db");
    ASSERT_TRUE(QFile::copy(VN_DEFAULT_DB_FILE, cur));
    ASSERT_TRUE(QFile::copy(VN_DEFAULT_DB_FILE, extra));
    // QFile::copy also copies the permissions. If the template is read-only, so is its copy, and
    // the insert below would fail.
    QFile::setPermissions(cur, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Adds a row of the user's own, so the test can tell a database left whole from one replaced
    // by a new copy of the template.
    runSql(cur, {"INSERT INTO TUser(ID, Name) VALUES(7, 'operator')"});
    const QStringList tablesBefore = tablesOf(cur);

    EXPECT_FALSE(merger.MergerDatabase(cur, extra, true));

    EXPECT_EQ(tablesOf(cur), tablesBefore);
    // The template brings no users, so the one row is the operator added above, neither lost nor
    // doubled.
    EXPECT_EQ(rowsOf(cur, "TUser").size(), 1);
    EXPECT_EQ(integrityOf(cur), "ok");
    EXPECT_TRUE(QFile::exists(extra));
}

// ---- the start-up step -------------------------------------------------------------

class StartupMergeTest : public MergeTest
{
protected:
    QString program;
    QString settings;
    QString database;
    QString backup;

    // Lays out a program folder with the template and an empty backup folder under a separate
    // home. The settings file and the current database are left out on purpose: tests that need
    // them call prepareCurrent(), and the test of a missing database does not.
    void SetUp() override
    {
        program = path("bin");
        QDir().mkpath(program);
        ASSERT_TRUE(QFile::copy(VN_DEFAULT_DB_FILE, program + "/default.db"));
        settings = program + "/vnclient.ini";
        database = program + "/vnclient.db";
        backup = path("home/vnclient/backup");
        QDir().mkpath(backup);
    }

    void prepareCurrent()
    {
        writeFile(settings, "[gen]\ncapturepath=/mine\n");
        // QFile::copy does not overwrite, so this fails if a database is already there. A test
        // that calls this more than once has to remove the database first.
        ASSERT_TRUE(QFile::copy(program + "/default.db", database));
        // The copy takes over the template's permissions, so write access is granted explicitly
        // for the statements and merges that follow.
        QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

TEST_F(StartupMergeTest, SuccessMergesBothFilesRemovesBothBackupsAndRereadsSettings)
{
    prepareCurrent();
    writeFile(backup + "/vnclient.ini", "[gen]\ncapturepath=/theirs\nnewkey=1\n");
    // This table has just ID and Name, fewer columns than the template's TUser. The row still goes
    // in, with the remaining columns filled by the database, which is why the check below compares
    // the start of the row.
    runSql(backup + "/vnclient.db", {"CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Name TEXT)",
                                     "INSERT INTO TUser VALUES(3, 'from backup')"});
    int rereads = 0;

    EXPECT_EQ(CMergerCfgAndDatabase::mergeBackupAtStart(program, settings, backup, [&] { ++rereads; }), 0);

    // Two files were merged, but the settings are to be reread a single time.
    EXPECT_EQ(rereads, 1);
    EXPECT_EQ(iniValue(settings, "gen/capturepath").toString(), "/mine");
    EXPECT_EQ(iniValue(settings, "gen/newkey").toInt(), 1);
    EXPECT_EQ(rowsOf(database, "TUser").size(), 1);
    EXPECT_TRUE(rowsOf(database, "TUser").first().startsWith("3|from backup|"));
    EXPECT_FALSE(QFile::exists(backup + "/vnclient.ini"));
    EXPECT_FALSE(QFile::exists(backup + "/vnclient.db"));

    // The next start finds nothing to merge and changes nothing.
    const QByteArray dbAfter = bytesOf(database);
    // Also shows that the callback may be left out. The backup folder still exists here, but both
    // files in it are gone.
    EXPECT_EQ(CMergerCfgAndDatabase::mergeBackupAtStart(program, settings, backup), 0);
    EXPECT_EQ(bytesOf(database), dbAfter);
}

TEST_F(StartupMergeTest, FailedDatabaseMergeKeepsCurrentDatabaseAndItsBackup)
{
    prepareCurrent();
    runSql(database, {"INSERT INTO TUser(ID, Name) VALUES(7, 'operator')"});
    writeFile(backup + "/vnclient.ini", "[gen]\nnewkey=1\n");
    // Row 8 fits and goes first, then row 7 clashes with the operator. Row 8 must not remain in
    // the current database.
    runSql(backup + "/vnclient.db", {"CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Name TEXT)",
                                     "INSERT INTO TUser VALUES(8, 'new')", "INSERT INTO TUser VALUES(7, 'clash')"});
    const QByteArray dbBefore = bytesOf(database);

    // A failed database merge still returns 0, so it does not stop the program from starting.
    EXPECT_EQ(CMergerCfgAndDatabase::mergeBackupAtStart(program, settings, backup), 0);

    // Stricter than comparing rows: even a change in the file that no query shows would fail here.
    EXPECT_EQ(bytesOf(database), dbBefore);
    EXPECT_EQ(integrityOf(database), "ok");
    EXPECT_TRUE(QFile::exists(backup + "/vnclient.db"));
    // The settings backup went in on its own, so it is gone.
    EXPECT_EQ(iniValue(settings, "gen/newkey").toInt(), 1);
    EXPECT_FALSE(QFile::exists(backup + "/vnclient.ini"));
}

TEST_F(StartupMergeTest, MissingDatabaseComesFromTheTemplateOrFailsTheStart)
{
    writeFile(settings, "[gen]\ncapturepath=/mine\n");

    // No backup folder needed: a missing database is always taken from the template.
    QDir(backup).removeRecursively();
    // With the backup folder gone there is nothing to merge, but the step that supplies the
    // database must still run.
    EXPECT_EQ(CMergerCfgAndDatabase::mergeBackupAtStart(program, settings, backup), 0);
    EXPECT_TRUE(tablesOf(database).contains("TUser"));
    // A database taken from a read-only template would be read-only too, so the start-up step has
    // to add write permission itself.
    EXPECT_TRUE(QFileInfo(database).permissions().testFlag(QFileDevice::WriteOwner));

    QFile::remove(database);
    QFile::remove(program + "/default.db");
    // With neither database nor template the program has no tables to work with, and this is the
    // case where the tests expect -1 instead of 0.
    EXPECT_EQ(CMergerCfgAndDatabase::mergeBackupAtStart(program, settings, backup), -1);
    // No empty database without tables appears in its place.
    EXPECT_FALSE(QFile::exists(database));
}

TEST_F(StartupMergeTest, BadBackupsAreLoggedAndKeptAndCurrentFilesStayAsTheyWere)
{
    struct Case {
        const char* what;
        QString folder;  // relative to the home folder
        QByteArray iniBytes;
        QByteArray dbBytes;
        // When set, a folder is created under the database's name and dbBytes is not used.
        bool dbIsFolder;
        // Tells whether the settings backup is good. It is judged apart from the database, so it
        // can go in while the database is refused.
        bool iniMerges;
    };
    // The truncated header has the right 16-byte signature but stops after 18 of the 100 header
    // bytes, so checking the signature alone would accept it. The last folder name holds a space,
    // both kinds of quote, "%1", a non-ASCII letter and SQL comment signs, all of which could
    // break a path put into a statement or a format text.
    const Case cases[] = {
        {"text instead of a database", "vnclient/backup", "[gen]\nnew=1\n", "just some text\n", false, true},
        {"random bytes", "vnclient/backup", "[gen]\nnew=1\n", QByteArray(4096, '\x5a'), false, true},
        {"truncated database header", "vnclient/backup", "[gen]\nnew=1\n", QByteArray("SQLite format 3\0\x10\0", 18),
         false, true},
        {"database name taken by a folder", "vnclient/backup", "[gen]\nnew=1\n", {}, true, true},
        {"odd folder name with garbage settings", "vn client/back'up \"%1\" ü;--", "garbage\x01 line\n",
         "not sqlite", false, false},
    };
    for (const Case& c : cases) {
        // Clears what the case before left behind. The database has to go as well, because
        // prepareCurrent() cannot copy over an existing file, while the settings file is simply
        // written anew.
        QDir(path("home")).removeRecursively();
        QFile::remove(database);
        prepareCurrent();
        const QString folder = path("home/") + c.folder;
        QDir().mkpath(folder);
        writeFile(folder + "/vnclient.ini", c.iniBytes);
        if (c.dbIsFolder) {
            QDir().mkpath(folder + "/vnclient.db");
        } else {
            writeFile(folder + "/vnclient.db", c.dbBytes);
        }
        const QByteArray dbBefore = bytesOf(database);
        const QByteArray iniBefore = bytesOf(settings);

        // No kind of bad backup may keep the program from starting, so each case expects 0.
        EXPECT_EQ(CMergerCfgAndDatabase::mergeBackupAtStart(program, settings, folder), 0) << c.what;

        // Good settings go in and their backup is deleted, even though the database beside them is
        // refused. Bad settings leave both files unchanged to the byte.
        if (c.iniMerges) {
            EXPECT_EQ(iniValue(settings, "gen/new").toInt(), 1) << c.what;
            EXPECT_FALSE(QFile::exists(folder + "/vnclient.ini")) << c.what;
        } else {
            EXPECT_EQ(bytesOf(settings), iniBefore) << c.what;
            EXPECT_EQ(bytesOf(folder + "/vnclient.ini"), c.iniBytes) << c.what;
        }

        // Holds for every case, since none of them offers a usable database.
        EXPECT_EQ(bytesOf(database), dbBefore) << c.what;
        EXPECT_TRUE(QFileInfo::exists(folder + "/vnclient.db")) << c.what;
        if (c.dbIsFolder) {
            // The folder must still be a folder, neither removed nor replaced by a file.
            EXPECT_TRUE(QFileInfo(folder + "/vnclient.db").isDir()) << c.what;
        } else {
            EXPECT_EQ(bytesOf(folder + "/vnclient.db"), c.dbBytes) << c.what;
        }
    }
}

} // namespace
