/*
 * Gives each thread one SQLite connection, which the handles made on that thread share. The first
 * handle opens the file, proves it usable and registers itself in thread storage; a later one
 * copies the connection and the Shared block with the query and the pending statements. Since they
 * run on one query, a new statement ends the results of the one before it. A handle that failed to
 * open has no Shared block, which is what the methods test before they touch the database.
 */
#include "vnDataBase.h"

#include "GlobalArg.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QThreadStorage>
#include <QtDebug>

#include <exception>

// What the handles of one thread have in common. The registered handle creates it, and its
// destructor empties the query even if other handles still hold the block.
struct vnDataBase::Shared {
    QSqlQuery query;
    QVector<SqlStatement> pending;
    // Text of the statement the query holds prepared; repeated statements skip preparing.
    QString preparedSql;
};

namespace {

// Owns the handle registered for one thread and deletes it when the thread ends.
struct Registration {
    vnDataBase* handle = nullptr;
    // True while the thread's end has to delete the handle. A handle destroyed earlier clears it,
    // so it is not deleted twice.
    bool owned = false;
    ~Registration()
    {
        if (owned) {
            delete handle;
        }
    }
};

// QThreadStorage deletes the stored pointer when its thread ends, which runs ~Registration().
QThreadStorage<Registration*> s_db;

vnDataBase* registeredHandle()
{
    return s_db.hasLocalData() && s_db.localData() != nullptr ? s_db.localData()->handle : nullptr;
}

} // namespace

// For example "vn.ini" gives "vn.db", while "vn.conf" gives "vn.conf.db".
QString vnDataBase::databaseFileFor(const QString& settingsPath)
{
    // Only the file's own suffix: a folder such as "vn.initial" keeps its name.
    const QString suffix = QStringLiteral(".ini");
    const QString stem = settingsPath.endsWith(suffix) ? settingsPath.left(settingsPath.size() - suffix.size())
                                                       : settingsPath;
    return stem + QStringLiteral(".db");
}

vnDataBase* vnDataBase::threadConnection()
{
    return registeredHandle();
}

// Leaves m_shared null on each path that fails, so isUsable() is false and openError() tells why.
// Registration comes last: a failed handle is not registered, and the next one on this thread
// tries to open the file again.
vnDataBase::vnDataBase() : QSqlDatabase(QStringLiteral("QSQLITE"))
{
    if (vnDataBase* registered = registeredHandle()) {
        QSqlDatabase::operator=(*registered);
        m_shared = registered->m_shared;
        return;
    }
    const QString* settingsPath = GlobalArg::settingConfigPath();
    if (settingsPath == nullptr || settingsPath->isEmpty()) {
        m_openError = QStringLiteral("no settings path");
        return;
    }
    const QString file = databaseFileFor(*settingsPath);
    setDatabaseName(file);
    if (!open()) {
        m_openError = lastError().text();
        qWarning() << "vnDataBase" << "cannot open" << file << m_openError;
        return;
    }
    auto shared = QSharedPointer<Shared>::create();
    shared->query = QSqlQuery(*this);
    // Opening is lazy in SQLite: reading the schema proves that the file is a database.
    if (!shared->query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        m_openError = shared->query.lastError().text();
        qWarning() << "vnDataBase" << "not a usable database:" << file << m_openError;
        // The query is released before the connection it belongs to closes.
        shared->query = QSqlQuery();
        close();
        return;
    }
    qDebug() << "vnDataBase" << "open data suc:" << file;
    // SQLite keeps this setting per connection and has it off by default, so it is set on each
    // newly opened one.
    shared->query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    m_shared = shared;
    if (!s_db.hasLocalData()) {
        s_db.setLocalData(new Registration);
    }
    s_db.localData()->handle = this;
    s_db.localData()->owned = true;
    m_registered = true;
}

vnDataBase::~vnDataBase()
{
    // Handles that copied the connection have m_registered false and leave the registry alone.
    if (m_registered && s_db.hasLocalData() && s_db.localData() != nullptr &&
        s_db.localData()->handle == this) {
        // Destroyed before its thread ended (not by the registry): unregister.
        s_db.localData()->handle = nullptr;
        s_db.localData()->owned = false;
    }
    // The query must go before the connection closes.
    if (m_shared != nullptr && m_registered) {
        m_shared->query = QSqlQuery();
    }
    m_shared.reset();
}

bool vnDataBase::execSql(const QString& sql)
{
    return execSql(sql, QVariantList());
}

bool vnDataBase::execSql(const SqlStatement& statement)
{
    return execSql(statement.sql, statement.values);
}

// Without values the text runs directly; with values it is prepared and bound by position. A
// repeated text keeps its prepared statement and gets new values, which saves the preparing in a
// run of equal inserts.
bool vnDataBase::execSql(const QString& sql, const QVariantList& values)
{
    if (m_shared == nullptr) {
        return false;
    }
    QSqlQuery& q = m_shared->query;
    bool ok = false;
    try {
        if (values.isEmpty()) {
            // Running a text directly replaces what the query had prepared, so the remembered text
            // no longer holds.
            m_shared->preparedSql.clear();
            ok = q.exec(sql);
        } else {
            if (m_shared->preparedSql != sql) {
                m_shared->preparedSql.clear();
                ok = q.prepare(sql);
                if (ok) {
                    m_shared->preparedSql = sql;
                }
            } else {
                ok = true;
            }
            if (ok) {
                for (int i = 0; i < values.size(); ++i) {
                    const QVariant& v = values.at(i);
                    // A null text stands for the empty text, as it would inside a statement
                    // text; only an invalid QVariant binds SQL NULL.
                    if (v.userType() == QMetaType::QString && v.toString().isNull()) {
                        q.bindValue(i, QString(QLatin1String("")));
                    } else {
                        q.bindValue(i, v);
                    }
                }
                ok = q.exec();
            }
            // After a failure the next call prepares afresh, even for the same text.
            if (!ok) {
                m_shared->preparedSql.clear();
            }
        }
        if (!ok) {
            // Only the statement text is logged: the values may hold secrets.
            qDebug() << "sql errno:" << q.lastError().text();
            qDebug() << "sql :" << sql;
        }
    } catch (const std::exception& e) {
        qDebug() << "sql crash errno" << e.what() << sql;
        m_shared->preparedSql.clear();
        ok = false;
    } catch (...) {
        qDebug() << "sql crash errno" << sql;
        m_shared->preparedSql.clear();
        ok = false;
    }
    return ok;
}

void vnDataBase::execSqls()
{
    if (m_shared == nullptr) {
        return;
    }
    // The loop runs over a copy, so it does not depend on the shared list staying unchanged. A
    // failed statement does not stop the ones after it.
    const QVector<SqlStatement> statements = m_shared->pending;
    for (const SqlStatement& s : statements) {
        execSql(s);
    }
    m_shared->pending.clear();
}

QString vnDataBase::getNameByID(const QString& table, qint64 id)
{
    // A table name cannot be bound to a placeholder, so it goes into the text; this pattern lets
    // through letters, digits and underscores, with no digit in front.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (m_shared == nullptr || !identifier.match(table).hasMatch()) {
        return QString();
    }
    // A query of its own leaves the results on the shared query unread and intact.
    QSqlQuery q(*this);
    if (!q.prepare(QStringLiteral("SELECT Name FROM \"%1\" WHERE ID = ?").arg(table))) {
        qDebug() << "sql errno:" << q.lastError().text();
        return QString();
    }
    q.addBindValue(id);
    if (!q.exec()) {
        qDebug() << "sql errno:" << q.lastError().text();
        return QString();
    }
    return q.next() ? q.value(0).toString() : QString();
}

bool vnDataBase::beginTransaction()
{
    // IMMEDIATE takes SQLite's write lock now, so a busy database shows at the begin and not at a
    // later write.
    return execSql(QStringLiteral("BEGIN IMMEDIATE"));
}

bool vnDataBase::endTransaction()
{
    return execSql(QStringLiteral("END"));
}

QSqlQuery* vnDataBase::query()
{
    if (m_shared == nullptr) {
        return nullptr;
    }
    // The caller may run other statements on it directly.
    m_shared->preparedSql.clear();
    return &m_shared->query;
}

QVector<SqlStatement>& vnDataBase::pending()
{
    // Stands in for the list when there is no connection. It is emptied on each such call, so what
    // a caller appended is dropped.
    static QVector<SqlStatement> none;
    if (m_shared == nullptr) {
        none.clear();
        return none;
    }
    return m_shared->pending;
}
