/*
 * Moves database work from the calling thread to the database worker and brings the outcome back.
 * A posted job runs its work on the worker's connection, then returns through a throwaway context
 * object to the calling thread, where the hand-over runs before the receiver is notified. The row
 * helpers work inside such a job on the connection it was given. The waiting forms send one
 * statement and read the answer out of a captured local, so they need no event loop round trip.
 */
#include "vnTableJob.h"

#include <QPointer>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

#include <memory>

#include "DataBaseWrap.h"
#include "vngroupTable.h"

namespace {

// Runs the hand-over, then tells the receiver; both on the calling thread.
void finish(const vnTableJob::HandOver& handOver, bool ok, const QPointer<QObject>& receiver,
            const vnTableJob::Event& event, bool hadReceiver)
{
    // An empty hand-over is legal: post passes one when the commit failed, so that the caller's
    // objects take over no IDs of rows that were rolled back.
    if (handOver) {
        handOver(ok);
    }
    if (!hadReceiver) {
        return;
    }
    // The pointer is null both for a job posted without a receiver and for one whose receiver died
    // while it was queued; hadReceiver tells them apart, and the second case is logged.
    if (receiver.isNull()) {
        qDebug() << "table job: the receiver of event" << event.type << "is gone";
        return;
    }
    // The bytes need a named variable because constData() points into them during the call. A null
    // text goes out as nullptr, an empty one as an empty string.
    const QByteArray text = event.text.toUtf8();
    vngroupTable::notifyUI(event.type, event.operation, ok, receiver.data(),
                           event.text.isNull() ? nullptr : text.constData());
}

}  // namespace

void vnTableJob::post(bool inTransaction, Work work, HandOver handOver, const Event& event)
{
    const QPointer<QObject> receiver(event.receiver);
    const bool hadReceiver = event.receiver != nullptr;
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr || !wrap->isDataThreadWork()) {
        qDebug() << "table job: the database worker is not running";
        finish(handOver, false, receiver, event, hadReceiver);
        return;
    }
    // Lives on the calling thread; the job's result comes back through it.
    auto* context = new QObject;
    wrap->postSqlexec([inTransaction, work = std::move(work), handOver = std::move(handOver), receiver,
                       event, hadReceiver, context](QSqlQuery*, bool) {
        vnDataBase db;
        bool ok = false;
        bool undone = false;
        if (db.isUsable()) {
            const bool began = inTransaction && db.beginTransaction();
            ok = work ? work(db) : true;
            if (began && !db.endTransaction()) {
                // A commit that failed leaves its transaction open, and every later job
                // would run inside it uncommitted: end it. The job's rows are gone, so
                // nothing of it is handed over.
                ok = false;
                undone = true;
                db.execSql(QStringLiteral("ROLLBACK"));
            }
        } else {
            qDebug() << "table job: no database connection";
        }
        // The functor runs in the thread the context object belongs to, which is the one that
        // called post. Its deletion is asked for last, after the hand-over and the notification.
        QMetaObject::invokeMethod(
            context,
            [handOver, ok, undone, receiver, event, hadReceiver, context] {
                finish(undone ? HandOver() : handOver, ok, receiver, event, hadReceiver);
                context->deleteLater();
            },
            Qt::QueuedConnection);
    });
}

bool vnTableJob::insertRow(vnDataBase& db, const SqlStatement& insert, quint64* rowId)
{
    if (!db.execSql(insert)) {
        return false;
    }
    QSqlQuery* query = db.query();
    if (query == nullptr) {
        return false;
    }
    bool converted = false;
    const quint64 id = query->lastInsertId().toULongLong(&converted);
    // An ID that is no number or is 0 counts as a failure although the statement ran, and rowId
    // keeps its former value.
    if (!converted || id == 0) {
        return false;
    }
    if (rowId != nullptr) {
        *rowId = id;
    }
    return true;
}

bool vnTableJob::deleteRows(vnDataBase* db, const QList<quint64>& ids, SqlStatement (*deleteOf)(quint64),
                            const char* what)
{
    return db != nullptr && execEach(*db, ids, [deleteOf, what](quint64 id) {
               SqlStatement del = deleteOf(id);
               qDebug() << "delete" << what << "in thread :" << del.sql << id;
               return del;
           });
}

bool vnTableJob::insertWaiting(const SqlStatement& insert, quint64* rowId)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return false;
    }
    quint64 newId = 0;
    // The caller is blocked until the callback has run, which is what allows it to write into a
    // local by reference. A failed statement leaves newId at 0.
    wrap->sendSqlexec(insert.sql, insert.values, [&newId](QSqlQuery* query, bool ok) {
        if (query != nullptr && ok) {
            newId = query->lastInsertId().toULongLong();
        }
    });
    if (newId == 0) {
        return false;
    }
    if (rowId != nullptr) {
        *rowId = newId;
    }
    return true;
}

bool vnTableJob::execWaiting(const SqlStatement& statement)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return false;
    }
    bool done = false;
    wrap->sendSqlexec(statement.sql, statement.values,
                      [&done](QSqlQuery* query, bool ok) { done = query != nullptr && ok; });
    return done;
}

bool vnTableJob::postUnanswered(const SqlStatement& statement)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr || !wrap->isDataThreadWork()) {
        return false;
    }
    wrap->postSqlexec(statement.sql, statement.values, sqlCallback());
    return true;
}
