#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace mergetest {

// Runs each statement on a new SQLite file (or an existing one) over a private connection.
void runSql(const QString& dbFile, const QStringList& statements);

// The rows of a table as "a|b|c" lines, ordered by the first column.
QStringList rowsOf(const QString& dbFile, const QString& table);

// Names of the tables of a database file.
QStringList tablesOf(const QString& dbFile);

// The answer of "PRAGMA integrity_check".
QString integrityOf(const QString& dbFile);

void writeFile(const QString& path, const QByteArray& bytes);

} // namespace mergetest
