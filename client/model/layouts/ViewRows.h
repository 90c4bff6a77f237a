#pragma once

#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>

#include "ViewChInfo.h"
#include "vnDataBase.h"

// Statement helpers shared by the saved-view tables: both keep a view's channels as rows of
// (channel, window, stream, owner) and move them in one statement each way.
namespace viewrows {

// Runs sql on the database thread and waits; false when there is no worker or it failed.
bool runWaiting(const QString& sql, const QVariantList& values, const sqlCallback& cb);
// Runs an INSERT and waits; the new row's ID, or 0 when it failed or gave none.
qint64 insertRow(const QString& sql, const QVariantList& values);
// Queues sql; its outcome is not reported.
void runQueued(const QString& sql, const QVariantList& values);

// One multi-row INSERT: prefix followed by one "(?,?,?,?)" group per channel in ascending
// window order, bound to rowValues(window, channel). True without a statement when chs is
// empty; otherwise whether it succeeded.
bool insertChannels(const QString& prefix, const QMap<qint64, ViewChInfo>& chs,
                    const std::function<QVariantList(qint64, const ViewChInfo&)>& rowValues);
// That INSERT as a statement; an empty statement when chs is empty.
SqlStatement channelInsert(const QString& prefix, const QMap<qint64, ViewChInfo>& chs,
                           const std::function<QVariantList(qint64, const ViewChInfo&)>& rowValues);

// Runs work on the database thread inside one transaction and waits: committed when work
// returns true, rolled back otherwise, so either every statement of it is kept or none.
// False when there is no worker, the transaction could not begin or commit, or work failed.
bool runInTransaction(const std::function<bool(vnDataBase&)>& work);
// In a transaction: runs each statement with an empty sql skipped; false at the first that
// fails.
bool execAll(vnDataBase& db, const QVector<SqlStatement>& statements);

// Clears chs and fills it from a select of (ChID, VideoIndex, stream) bound to ownerId;
// a later row with the same window replaces an earlier one. Left empty on failure.
void readChannels(const QString& select, qint64 ownerId, QMap<qint64, ViewChInfo>& chs);

}  // namespace viewrows
