#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QVector>
#include <QtDebug>

#include <functional>
#include <memory>

#include "vnDataBase.h"

// Runs the queued jobs of the table classes on the database thread. A job works only on
// copies taken on the calling thread when it was queued; what it produced (row ids, loaded
// rows) goes back to the calling thread, where the hand-over writes it into the caller's
// objects and containers. Only then, after the job's transaction has ended, does the
// receiver get its database event, whose flag carries the job's result and the commit's.
// Used on the calling thread only; the calling thread needs a running event loop.
// Also holds what every table class runs the same way: loading rows into new nodes, the
// waiting and unanswered forms, and lists of statements run on a connection.
class vnTableJob
{
public:
    // The work of a job: runs on the database thread with the thread's connection (inside
    // the job's transaction when it has one) and answers whether everything it ran succeeded.
    using Work = std::function<bool(vnDataBase& db)>;
    // Runs on the calling thread once the work and its transaction are over, with the result.
    using HandOver = std::function<void(bool ok)>;

    struct Event {
        int type = 0;
        int operation = 0;
        QObject* receiver = nullptr;
        QString text;  // null: the event carries no text
    };

    // Queues work on the database worker. With inTransaction the work runs between
    // "BEGIN IMMEDIATE" and "END"; a transaction that could not start does not stop the
    // work (each statement then commits by itself); one whose commit failed is rolled back
    // and hands nothing over. When the worker is gone or stopped the hand-over runs with
    // false and the receiver hears of the failure.
    static void post(bool inTransaction, Work work, HandOver handOver, const Event& event);

    // Queues a select and reads each result row with read on the database thread; the rows
    // read (none when the select failed) go to handOver on the calling thread, before the
    // receiver hears of the job.
    template <typename Row>
    static void load(const SqlStatement& select, std::function<Row(const QSqlQuery&)> read,
                     std::function<void(const QVector<Row>&)> handOver, const Event& event);

    // Makes a node with nodeOf for every loaded row whose ID target does not hold yet and
    // inserts it; a row whose ID it holds is logged as a repeat in table and left out.
    template <typename Node, typename Row, typename NodeOf>
    static void insertNew(QMap<quint64, Node*>& target, const QVector<Row>& rows, NodeOf nodeOf, const char* table);

    // Runs an insert on db and reads the new row id into rowId (left alone on failure).
    static bool insertRow(vnDataBase& db, const SqlStatement& insert, quint64* rowId);
    // Runs statementOf(item) on db for every item in list order, going on after a failure;
    // true when all succeeded (and for none).
    template <typename List, typename StatementOf>
    static bool execEach(vnDataBase& db, const List& items, StatementOf statementOf);

    // Deletes the rows ids on db with the statements deleteOf makes, in list order, logging
    // each as a delete of what; false without a connection (nothing runs) or when any failed.
    static bool deleteRows(vnDataBase* db, const QList<quint64>& ids, SqlStatement (*deleteOf)(quint64),
                           const char* what);

    // Waiting forms: the caller blocks until the database worker has run the statement
    // (never on the database thread); false without a worker.
    // An insert whose new row id goes into rowId; false when it failed or gave no id.
    static bool insertWaiting(const SqlStatement& insert, quint64* rowId);
    // Any other statement; true only when it succeeded.
    static bool execWaiting(const SqlStatement& statement);

    // Queues a statement whose outcome nobody hears; false only when the worker is not running.
    static bool postUnanswered(const SqlStatement& statement);
};

template <typename Row>
void vnTableJob::load(const SqlStatement& select, std::function<Row(const QSqlQuery&)> read,
                      std::function<void(const QVector<Row>&)> handOver, const Event& event)
{
    // The loader's own rows: filled on the database thread, read on the calling one after the job.
    auto rows = std::make_shared<QVector<Row>>();
    auto work = [select, read = std::move(read), rows](vnDataBase& db) {
        if (!db.execSql(select)) {
            return false;
        }
        QSqlQuery* query = db.query();
        while (query != nullptr && query->next()) {
            rows->append(read(*query));
        }
        return true;
    };
    auto deliver = [rows, handOver = std::move(handOver)](bool) { handOver(*rows); };
    post(false, work, deliver, event);
}

template <typename List, typename StatementOf>
bool vnTableJob::execEach(vnDataBase& db, const List& items, StatementOf statementOf)
{
    bool ok = true;
    for (const auto& item : items) {
        if (!db.execSql(statementOf(item))) {
            ok = false;
        }
    }
    return ok;
}

template <typename Node, typename Row, typename NodeOf>
void vnTableJob::insertNew(QMap<quint64, Node*>& target, const QVector<Row>& rows, NodeOf nodeOf, const char* table)
{
    for (const Row& row : rows) {
        if (target.contains(row.id)) {
            qWarning().nospace() << table << ": a second row with ID " << row.id << " left out";
            continue;
        }
        target.insert(row.id, nodeOf(row));
    }
}
