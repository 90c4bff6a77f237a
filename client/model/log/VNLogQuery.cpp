/*
 * Builds the SQL of log searches and deletions and carries search results from the database thread
 * to the GUI thread. Conditions and bound values are collected side by side, so each "?" meets its
 * value by position. post runs the statement on the worker, lets the reader build the records
 * there, and hands them to deliverLogs, which passes them on through the GUI thread's event queue.
 */
#include "VNLogQuery.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlQuery>

#include "DataBaseWrap.h"
#include "Model_ServiceLocator.h"
#include "QlogEvent.h"
#include "VNLogBaseClass.h"
#include "VNUser.h"
#include "vnChannelData.h"

#include <memory>
#include <set>

namespace {

// On the GUI thread: posts the event to the receiver if it still exists; otherwise the
// event is deleted, and with it its records.
void deliverLogs(QList<VNLogBaseClass*> records, const QPointer<QObject>& guard, void* target)
{
    // Without a target or an application nobody can take the records, so they are freed here.
    QCoreApplication* app = QCoreApplication::instance();
    if (target == nullptr || app == nullptr) {
        qDeleteAll(records);
        return;
    }
    // The functor must be copyable, which a unique_ptr alone is not; the shared_ptr lets its
    // copies share one event. release() gives the event up to postEvent, which then owns it.
    auto event = std::make_shared<std::unique_ptr<QlogEvent>>(
        std::make_unique<QlogEvent>(QEvent::Type(VNLogQuery::kLogEventType), records, target));
    // The receiver is checked on the GUI thread, where it lives and so cannot go while this
    // runs; a functor that never runs deletes the event with it.
    auto toReceiver = [guard, event] {
        if (QObject* receiver = guard.data()) {
            QCoreApplication::postEvent(receiver, event->release());
        }
    };
    QMetaObject::invokeMethod(app, toReceiver, Qt::QueuedConnection);
}

}  // namespace

// Three marks with "," give "?,?,?"; a count of 0 gives an empty text.
QString VNLogQuery::marks(int count, const QString& separator)
{
    QStringList out;
    for (int i = 0; i < count; ++i) {
        out << QStringLiteral("?");
    }
    return out.join(separator);
}

QString VNLogQuery::timeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Channels 7 and 9, both of group 3, with both parts wanted give "(GroupChannelID IN(?,?) OR
// GroupID IN(?))" and the values 7, 9, 3. Null channels are skipped, and a list of nothing else
// counts as empty, which avoids an "IN()" without values.
SqlStatement VNLogQuery::placeCondition(const QList<vnChannelData*>& channels, bool channelPart, bool groupPart)
{
    SqlStatement channelCond;
    SqlStatement groupCond;
    std::set<quint64> groups;
    for (vnChannelData* ch : channels) {
        if (ch == nullptr) {
            continue;
        }
        channelCond.values << qint64(ch->m_nID);
        groups.insert(ch->m_nGroupID);
    }
    if (channelCond.values.isEmpty() || !(channelPart || groupPart)) {
        return {};
    }
    channelCond.sql =
        QStringLiteral("GroupChannelID IN(%1)").arg(marks(channelCond.values.size(), QStringLiteral(",")));
    for (quint64 id : groups) {
        groupCond.values << qint64(id);
    }
    groupCond.sql = QStringLiteral("GroupID IN(%1)").arg(marks(groupCond.values.size(), QStringLiteral(",")));
    if (channelPart && groupPart) {
        // The brackets keep the OR together when select joins this with other conditions by AND.
        // The values follow the order of the two parts.
        return {QStringLiteral("(%1 OR %2)").arg(channelCond.sql, groupCond.sql), channelCond.values + groupCond.values};
    }
    return channelPart ? channelCond : groupCond;
}

// Each condition must be added in step with its values, because binding goes by position. head is
// joined to the first condition directly, so it has to end where a condition can follow.
SqlStatement VNLogQuery::select(const QString& head, const VNUser* user, const SqlStatement& place, int subtype,
                                const QDateTime& start, const QDateTime& end)
{
    QStringList conditions;
    QVariantList values;
    if (user != nullptr) {
        conditions << QStringLiteral("UserID = ?");
        values << user->m_nID;
    } else {
        const VNUser* current = Model_ServiceLocator::getCurUser();
        if (current == nullptr) {
            return {};
        }
        // The super user gets no user condition at all and so sees entries of every user.
        if (current->m_nType != VNUser::kTypeSuper) {
            conditions << QStringLiteral("UserID IN (SELECT ID FROM TUser WHERE ID = ? OR ParentUserID = ?)");
            values << current->m_nID << current->m_nID;
        }
    }
    if (!place.sql.isEmpty()) {
        conditions << place.sql;
        values += place.values;
    }
    if (subtype >= 0) {
        conditions << QStringLiteral("LogType = ?");
        values << subtype;
    }
    conditions << QStringLiteral("HappenTime >= ?") << QStringLiteral("HappenTime <= ?");
    values << timeText(start) << timeText(end);
    return {head + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY HappenTime DESC"), values};
}

// A table name can't be bound as a value, so it is put into the text; the time is bound.
SqlStatement VNLogQuery::deleteUpTo(const QString& table, const QDateTime& time)
{
    return {QStringLiteral("DELETE FROM %1 WHERE HappenTime <= ?").arg(table), {timeText(time)}};
}

void VNLogQuery::queue(const SqlStatement& statement)
{
    if (DataBaseWrap* wrap = DataBaseWrap::getDbWrap()) {
        wrap->postSqlexec(statement.sql, statement.values, nullptr);
    }
}

// The receiver gets an answer in every case while it exists: with no worker, an empty statement or
// a failed one, an empty record list is delivered, so a waiting page isn't left hanging.
void VNLogQuery::post(const SqlStatement& statement, RowReader reader, QObject* receiver)
{
    const QPointer<QObject> guard(receiver);
    void* target = receiver;
    const bool runnable = !statement.sql.isEmpty();
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        deliverLogs({}, guard, target);
        return;
    }
    auto handler = [guard, target, runnable, reader](QSqlQuery* rows, bool ok) {
        QList<VNLogBaseClass*> records;
        if (runnable && rows != nullptr && ok) {
            records = reader(*rows, vnDataBase::threadConnection());
        }
        deliverLogs(records, guard, target);
    };
    if (runnable) {
        wrap->postSqlexec(statement.sql, statement.values, handler);
    } else {
        // An empty statement still passes through the worker, with the handler alone, and delivers
        // its empty result from there.
        wrap->postSqlexec(handler);
    }
}
