/*
 * Merges a backup's settings file and SQLite database into the current ones at start-up.
 * mergeBackupAtStart first makes sure that a current database exists, then merges the settings,
 * lets the caller reread them, and merges the database last. Settings already present win over the
 * backup's, apart from the chosen language. Database rows are added table by table within one
 * transaction, so a refused row undoes the whole database merge. A backup file is deleted only
 * after its own merge has succeeded.
 */
#include "CMergerCfgAndDatabase.h"

#include "ProgramFiles.h"
#include "VNAppSettings.h"
#include "vnDataBase.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace {

// Qt keeps connection names for the whole process, and adding a name already in use replaces the
// older connection. No other code may therefore hold a connection under either name while the
// merge runs.
const char kExtraConnection[] = "sqlite_connection_back";
const char kCurrentConnection[] = "sqlite_connection";
const char kLanguageCurrentKey[] = "function-customize/LanguageCurrent";
const char kLanguageMaskKey[] = "function-customize/LanguageMask";
const char kTemplateDatabase[] = "default.db";

// An SQL identifier in double quotes, inner quotes doubled, so that no table or column name
// read from a file can end the name and add SQL of its own.
QString quoted(const QString& identifier)
{
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Reads an INI file that must be well formed; false (logged) otherwise.
bool readableIni(const QString& path, const char* which)
{
    // The text is checked before QSettings opens the file, so a damaged file ends the merge before
    // anything is written.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "settings merge:" << which << "settings file cannot be read:" << path;
        return false;
    }
    if (!VNAppSettings::isWellFormedSettingsText(file.readAll())) {
        qWarning() << "settings merge:" << which << "settings file is not a well-formed INI file:" << path;
        return false;
    }
    return true;
}

// Names of the tables of a connection, in the order SQLite lists them; false when the file
// cannot be read as a database.
bool listTables(QSqlDatabase& db, QStringList& names)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // SQLite checks a file's format at first access and not on opening, so a file that is no
    // database is usually found out by this query.
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        qWarning() << "database merge: cannot list the tables of" << db.databaseName() << ":"
                   << query.lastError().text();
        return false;
    }
    while (query.next()) {
        names.append(query.value(0).toString());
    }
    return true;
}

struct Column
{
    QString name;
    QString type;
};

bool readColumns(QSqlQuery& query, const QString& table, QVector<Column>& columns)
{
    if (!query.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"))) {
        return false;
    }
    query.addBindValue(table);
    if (!query.exec()) {
        return false;
    }
    while (query.next()) {
        columns.append({query.value(0).toString(), query.value(1).toString()});
    }
    // Frees the statement, since the caller uses the same query object again for the table's rows.
    query.finish();
    return !columns.isEmpty();
}

}  // namespace

bool CMergerCfgAndDatabase::MergerConfig(const QString& curIni, const QString& extraIni, bool deleteExtra)
{
    // No extra file means nothing to merge, which counts as success.
    if (!QFileInfo::exists(extraIni)) {
        return true;
    }
    if (!QFileInfo(extraIni).isFile()) {
        qWarning() << "settings merge: extra settings path is not a file:" << extraIni;
        return false;
    }
    // The current file may be missing; it then starts out empty and takes over the extra file's
    // keys.
    if (!readableIni(extraIni, "extra") || (QFileInfo::exists(curIni) && !readableIni(curIni, "current"))) {
        return false;
    }
    {
        // Both settings objects live only in this block, so they are gone before the extra file is
        // deleted below.
        QSettings extra(extraIni, QSettings::IniFormat);
        QSettings current(curIni, QSettings::IniFormat);
        if (extra.status() != QSettings::NoError || current.status() != QSettings::NoError) {
            qWarning() << "settings merge: settings files cannot be parsed:" << curIni << extraIni;
            return false;
        }
        QStringList extraKeys = extra.allKeys();
        // Taken before the language is written, so the list holds just the keys the current file
        // had at the start.
        const QStringList currentKeys = current.allKeys();

        const QString languageKey = QString::fromLatin1(kLanguageCurrentKey);
        if (extra.contains(languageKey)) {
            // The mask has one bit for each language allowed. With a mask of 6, language 2
            // replaces the current value (6 & 2 is 2), while language 1 does not (6 & 1 is 0). A
            // missing mask counts as 1.
            const unsigned mask = current.value(QString::fromLatin1(kLanguageMaskKey), 1u).toUInt();
            const unsigned language = extra.value(languageKey, 1u).toUInt();
            if ((mask & language) != 0) {
                current.setValue(languageKey, language);
            }
        }
        // Leaves in extraKeys only what the current file lacked, so the copy below overwrites none
        // of its values.
        for (const QString& key : currentKeys) {
            extraKeys.removeOne(key);
        }
        for (const QString& key : extraKeys) {
            current.setValue(key, extra.value(key));
        }
        // Writes the file now, so that a write error shows in status() while the extra file still
        // exists.
        current.sync();
        if (current.status() != QSettings::NoError) {
            qWarning() << "settings merge: cannot write" << curIni;
            return false;
        }
    }
    if (deleteExtra && !QFile::remove(extraIni)) {
        qWarning() << "settings merge: cannot delete the merged extra settings file" << extraIni;
    }
    return true;
}

// Copies the rows of one table from the extra to the current database. It neither begins nor ends
// a transaction: after false, rows already inserted remain pending and the caller has to roll
// back. Existing rows are not looked for, so a row that repeats a primary key or unique value is
// refused and fails the table.
bool CMergerCfgAndDatabase::MergerTwoTable(QSqlQuery& extraQuery, QSqlQuery& curQuery, const QString& table)
{
    QVector<Column> extraColumns;
    QVector<Column> currentColumns;
    if (!readColumns(extraQuery, table, extraColumns) || !readColumns(curQuery, table, currentColumns)) {
        qWarning() << "database merge: cannot read the columns of table" << table;
        return false;
    }
    QStringList extraNames;
    for (const Column& c : extraColumns) {
        extraNames.append(c.name);
    }
    QStringList currentNames;
    for (const Column& c : currentColumns) {
        currentNames.append(c.name);
    }

    QStringList marks;
    for (int i = 0; i < extraColumns.size(); ++i) {
        marks.append(QStringLiteral("?"));
    }
    QString insert;
    if (extraNames == currentNames) {
        // Both values go in through one arg() call, which replaces the markers in a single pass; a
        // "%2" inside a table name is thus not taken for a marker.
        insert = QStringLiteral("INSERT INTO %1 VALUES(%2)").arg(quoted(table), marks.join(QStringLiteral(", ")));
    } else {
        // Column sets or their order differ, so the columns are named in the extra table's order.
        // For extra (id, name) and current (name, id, level) the insert lists "id", "name" with
        // two markers, and level takes its default. A column known only to the extra table fails
        // the merge, as its values would be lost.
        QStringList unmatched = currentNames;
        QStringList columnList;
        for (const QString& name : extraNames) {
            if (!unmatched.removeOne(name)) {
                qWarning() << "database merge: current table" << table << "lacks the column" << name;
                return false;
            }
            columnList.append(quoted(name));
        }
        insert = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                     .arg(quoted(table), columnList.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }

    extraQuery.setForwardOnly(true);
    if (!extraQuery.exec(QStringLiteral("SELECT * FROM %1").arg(quoted(table)))) {
        qWarning() << "database merge: cannot read table" << table << ":" << extraQuery.lastError().text();
        return false;
    }
    // Prepared once and run again for each row with new values bound by position.
    if (!curQuery.prepare(insert)) {
        qWarning() << "database merge: cannot prepare the insert into" << table << ":" << curQuery.lastError().text();
        return false;
    }
    while (extraQuery.next()) {
        for (int i = 0; i < extraColumns.size(); ++i) {
            const QVariant value = extraQuery.value(i);
            // Whole-number columns take 0 for a missing value, every other column its text
            // (empty for a missing value).
            if (extraColumns.at(i).type == QLatin1String("INTEGER")) {
                curQuery.bindValue(i, value.isNull() ? qlonglong(0) : value.toLongLong());
            } else {
                // The type is compared letter for letter, so a column declared INT comes here too;
                // SQLite's column affinity turns its digits back into a number when storing.
                curQuery.bindValue(i, value.isNull() ? QString(QLatin1String("")) : value.toString());
            }
        }
        if (!curQuery.exec()) {
            qWarning() << "database merge: a row of table" << table << "was refused:" << curQuery.lastError().text();
            return false;
        }
    }
    // next() returns false both at the end of the rows and on a read error; only lastError() tells
    // a full copy from one cut short.
    if (extraQuery.lastError().isValid()) {
        qWarning() << "database merge: reading table" << table << "failed:" << extraQuery.lastError().text();
        return false;
    }
    // Resets both statements so that the query objects can serve the next table.
    extraQuery.finish();
    curQuery.finish();
    return true;
}

// Closes and frees both connections and sets the caller's pointers to null. Every query on them
// must be gone by then. The extra file is deleted last, when no connection holds it open.
void CMergerCfgAndDatabase::CloseDbAndDelFile(QSqlDatabase*& extraDb, QSqlDatabase*& curDb, const QString& extraPath,
                                              bool deleteExtra)
{
    for (QSqlDatabase** db : {&extraDb, &curDb}) {
        if (*db == nullptr) {
            continue;
        }
        // The name is read while the object still exists, and the object is deleted before
        // removeDatabase(), because Qt warns about a connection still in use if a QSqlDatabase
        // copy of it remains.
        const QString name = (*db)->connectionName();
        (*db)->close();
        delete *db;
        *db = nullptr;
        QSqlDatabase::removeDatabase(name);
    }
    if (deleteExtra && QFileInfo::exists(extraPath) && !QFile::remove(extraPath)) {
        qWarning() << "database merge: cannot delete the merged extra database" << extraPath;
    }
}

bool CMergerCfgAndDatabase::MergerDatabase(const QString& curDb, const QString& extraDb, bool deleteExtra)
{
    if (!QFileInfo::exists(extraDb)) {
        return true;
    }
    if (!QFileInfo(extraDb).isFile()) {
        qWarning() << "database merge: extra database path is not a file:" << extraDb;
        return false;
    }
    // Opening a missing file would create an empty database without tables in its place.
    if (!QFileInfo(curDb).isFile()) {
        qWarning() << "database merge: no current database at" << curDb;
        return false;
    }
    // Held through pointers so that CloseDbAndDelFile can destroy the objects before it removes
    // their connections.
    QSqlDatabase* extra = new QSqlDatabase(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                                     QString::fromLatin1(kExtraConnection)));
    QSqlDatabase* current = new QSqlDatabase(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                                       QString::fromLatin1(kCurrentConnection)));
    extra->setDatabaseName(extraDb);
    // The backup is only read.
    extra->setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    current->setDatabaseName(curDb);

    bool merged = false;
    // A block run once: each failure breaks out to the shared logging and clean-up below, with
    // merged still false.
    do {
        if (!extra->open() || !current->open()) {
            qWarning() << "database merge: cannot open" << extraDb << "or" << curDb;
            break;
        }
        QStringList extraTables;
        QStringList currentTables;
        if (!listTables(*extra, extraTables) || !listTables(*current, currentTables)) {
            break;
        }
        // SQLite keeps these two itself, the first for AUTOINCREMENT counters and the second for
        // ANALYZE results, so their rows are not copied.
        extraTables.removeAll(QStringLiteral("sqlite_sequence"));
        extraTables.removeAll(QStringLiteral("sqlite_stat1"));
        // Tables of an older layout (their names contain "old") are not the current schema.
        for (int i = extraTables.size() - 1; i >= 0; --i) {
            // The letters count anywhere in the name and in either case, so a table called
            // Threshold would be left out as well. Walking from the end keeps the remaining
            // indexes valid after a removal.
            if (extraTables.at(i).contains(QLatin1String("old"), Qt::CaseInsensitive)) {
                extraTables.removeAt(i);
            }
        }
        if (!current->transaction()) {
            qWarning() << "database merge: cannot begin a transaction on" << curDb << ":"
                       << current->lastError().text();
            break;
        }
        bool allTables = true;
        {
            // The queries end with this block, before the commit or rollback and well before their
            // connections are removed.
            QSqlQuery extraQuery(*extra);
            QSqlQuery curQuery(*current);
            for (const QString& table : extraTables) {
                // A table that the current database lacks is passed over and does not fail the
                // merge.
                if (currentTables.contains(table) && !MergerTwoTable(extraQuery, curQuery, table)) {
                    allTables = false;
                    break;
                }
            }
        }
        if (!allTables) {
            current->rollback();
            break;
        }
        if (!current->commit()) {
            qWarning() << "database merge: cannot commit into" << curDb << ":" << current->lastError().text();
            current->rollback();
            break;
        }
        merged = true;
    } while (false);

    if (!merged) {
        qWarning() << "database merge failed: the current database" << curDb << "is unchanged and the backup"
                   << extraDb << "is kept";
    }
    // The backup goes only if the commit succeeded; otherwise it stays, whatever the caller asked
    // for.
    CloseDbAndDelFile(extra, current, extraDb, deleteExtra && merged);
    return merged;
}

// Returns -1 only if there is no database and the template cannot be copied into its place. A
// failed merge is logged and still gives 0, so start-up goes on with the current data.
int CMergerCfgAndDatabase::mergeBackupAtStart(const QString& programFolder, const QString& settingsFile,
                                              const QString& backupFolder,
                                              const std::function<void()>& rereadSettings)
{
    const QString database = vnDataBase::databaseFileFor(settingsFile);
    if (!QFileInfo::exists(database)) {
        const QString templateDb = QDir(programFolder).filePath(QString::fromLatin1(kTemplateDatabase));
        if (!ProgramFiles::copyForOwner(templateDb, database)) {
            qWarning() << "start-up merge: no database at" << database << "and the template" << templateDb
                       << "cannot be copied";
            return -1;
        }
    }

    // Having no backup folder is the plain case: nothing to merge, and the settings are not
    // reread.
    if (!QFileInfo(backupFolder).isDir()) {
        return 0;
    }
    const QDir backup(backupFolder);
    CMergerCfgAndDatabase merger;
    // The backup's files are expected under the same file names as the current ones.
    if (!merger.MergerConfig(settingsFile, backup.filePath(QFileInfo(settingsFile).fileName()), true)) {
        qWarning() << "start-up merge: settings backup not merged; start-up continues";
    }
    // Runs even after a failed settings merge, and before the database merge starts.
    if (rereadSettings) {
        rereadSettings();
    }
    if (!merger.MergerDatabase(database, backup.filePath(QFileInfo(database).fileName()), true)) {
        qWarning() << "start-up merge: database backup not merged; start-up continues with the current database";
    }
    return 0;
}
