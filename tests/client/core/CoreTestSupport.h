#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace coretest {

// Points the settings path at folder + "/vnclient.ini", so the database worker opens
// folder + "/vnclient.db", and copies the template database there when withSchema is set.
// Returns the database file.
QString prepareDatabase(const QString& folder, bool withSchema = true);

// Rows of a table read over a connection of the caller's own (not the worker's).
long long countRows(const QString& dbFile, const QString& table);

// The file change counter of an SQLite file: one more per committed write transaction.
quint32 fileChangeCounter(const QString& dbFile);

// Runs the event loop until done() is true or timeoutMs passed; returns done().
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

QByteArray readAll(const QString& file);

} // namespace coretest
