#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;
class QSqlQuery;

// Brings an extra settings file and an extra SQLite database (the "backup" folder in the
// program's home folder) into the current ones at start. The merge only adds: settings keys
// the current file lacks, and the rows of every table both databases have. It never loses
// the current files: a database merge that fails leaves the current database as it was and
// keeps the backup for a later attempt. GUI thread, before anything else opens the database.
class CMergerCfgAndDatabase
{
public:
    CMergerCfgAndDatabase() = default;

    // The start-up step. Makes sure the database of settingsFile (vnDataBase::databaseFileFor)
    // exists, copying programFolder + "default.db", owner-only, when it is missing; then, when
    // backupFolder exists, merges the backup's files of the same names into the settings
    // file and the database, calling rereadSettings (when given) after the settings merge.
    // A failed merge is logged and start-up continues. Returns 0, or -1 when the database
    // is missing and the template cannot be copied.
    static int mergeBackupAtStart(const QString& programFolder, const QString& settingsFile,
                                  const QString& backupFolder,
                                  const std::function<void()>& rereadSettings = {});

    // Adds the keys of extraIni that curIni lacks; takes the extra language when it is one
    // of the current language mask. Deletes extraIni afterwards when asked and the merge
    // succeeded. True when there was nothing to merge or the keys were written; false (the
    // current file untouched, the extra one kept) when either file cannot be read or the
    // current one cannot be written.
    bool MergerConfig(const QString& curIni, const QString& extraIni, bool deleteExtra);

    // Adds every row of every table both databases have, in one transaction on the current
    // database. True when there was nothing to merge or every row went in (the extra file
    // then deleted when asked); false when anything failed: the transaction is rolled back,
    // the current database is as before and the extra file is kept.
    bool MergerDatabase(const QString& curDb, const QString& extraDb, bool deleteExtra);

    // Inserts every row of table from the extra connection into the current one; both
    // queries are bound to their connections. Column-list inserts when the extra table has
    // fewer columns, refused when it has one the current table lacks. True on success.
    bool MergerTwoTable(QSqlQuery& extraQuery, QSqlQuery& curQuery, const QString& table);

    // Closes and removes each connection that is given (the pointers become null), then
    // deletes extraPath when asked.
    void CloseDbAndDelFile(QSqlDatabase*& extraDb, QSqlDatabase*& curDb, const QString& extraPath,
                           bool deleteExtra);
};
