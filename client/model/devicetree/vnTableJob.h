#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "vnDataBase.h"

// Runs the queued jobs of the table classes on the database thread. A job works only on
// copies taken on the calling thread when it was queued; what it produced (row ids, loaded
// rows) goes back to the calling thread, where the hand-over writes it into the caller's
// objects and containers. Only then, after the job's transaction has ended, does the
// receiver get its database event, whose flag carries the job's result and the commit's.
// Used on the calling thread only; the calling thread needs a running event loop.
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

    // Runs an insert on db and reads the new row id into rowId (left alone on failure).
    static bool insertRow(vnDataBase& db, const SqlStatement& insert, quint64* rowId);
};
