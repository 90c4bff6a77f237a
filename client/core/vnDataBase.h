#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>

// One statement with its values bound to its "?" placeholders. Values never go into the
// SQL text, so no text from an operator, a device or a file can change a statement.
// A null QString binds as the empty text; an invalid QVariant binds SQL NULL.
struct SqlStatement {
    QString sql;
    QVariantList values;
};
Q_DECLARE_METATYPE(SqlStatement)
Q_DECLARE_METATYPE(QVector<SqlStatement>)

// A result callback: runs on the database thread with the thread's query and whether the
// statement succeeded (a null query when there is no result to read).
using sqlCallback = std::function<void(QSqlQuery*, bool)>;
Q_DECLARE_METATYPE(sqlCallback)

// A handle on the calling thread's connection to the client database. The first handle of
// a thread opens the database file (the settings file's name with ".db" for ".ini") and is
// registered as that thread's connection until the thread ends; later handles on the same
// thread share its connection, query and pending statements. The database thread's first
// handle is the worker's.
class vnDataBase : public QSqlDatabase
{
public:
    vnDataBase();
    ~vnDataBase();

    vnDataBase(const vnDataBase&) = delete;
    vnDataBase& operator=(const vnDataBase&) = delete;

    // Whether this handle has an open connection (its own or the registered one).
    bool isUsable() const { return m_shared != nullptr; }
    // Why the connection could not be opened, for a handle that failed to open it.
    const QString& openError() const { return m_openError; }

    // Runs one statement on the handle's query; false on an error (logged) or when the
    // handle has no connection. An exception while running it is a failure too.
    bool execSql(const QString& sql);
    bool execSql(const QString& sql, const QVariantList& values);
    bool execSql(const SqlStatement& statement);
    // Runs every pending statement in order, then empties the pending list.
    void execSqls();

    // "Name" of the row with this ID in table; empty when there is none, the statement
    // failed or the table name is not a plain identifier.
    QString getNameByID(const QString& table, qint64 id);

    bool beginTransaction();
    bool endTransaction();

    // The query every statement of this handle runs on; callbacks read results from it.
    QSqlQuery* query();
    // The batched statements waiting for the next tick (registered handle of the database
    // thread only).
    QVector<SqlStatement>& pending();

    // Runs "BEGIN IMMEDIATE" on construction and "END" when the scope is left, also by an
    // exception, if the begin succeeded. Statements in the scope run either way.
    class TransactionScope
    {
    public:
        explicit TransactionScope(vnDataBase& db) : m_db(db), m_began(db.beginTransaction()) {}
        ~TransactionScope()
        {
            if (m_began) {
                m_db.endTransaction();
            }
        }
        bool began() const { return m_began; }
        TransactionScope(const TransactionScope&) = delete;
        TransactionScope& operator=(const TransactionScope&) = delete;

    private:
        vnDataBase& m_db;
        bool m_began;
    };

    // The handle registered for the calling thread, or null.
    static vnDataBase* threadConnection();
    // The database file that belongs to a settings file: its ".ini" suffix replaced by ".db"
    // (".db" added when it has none). The start-up's merge and the worker both use it.
    static QString databaseFileFor(const QString& settingsPath);

private:
    struct Shared;
    QSharedPointer<Shared> m_shared;
    QString m_openError;
    bool m_registered = false;
};
