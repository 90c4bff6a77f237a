/*
 * Moves saved views between VNView objects and the TView and TViewChannel tables. A view's row and
 * its channels are separate calls: addView must run before addViewChs, because the channel rows
 * carry the ID it sets, and views from getViewsEx need getViewChs to get their channels.
 * modViewChs replaces the whole channel set in a transaction, while view deletes are queued and
 * return without waiting.
 */
#include "VNViewTable.h"

#include <QSqlQuery>
#include <QVariant>

#include <climits>

#include "DataBaseWrap.h"
#include "VNView.h"
#include "ViewRows.h"

VNViewTable::VNViewTable(QObject* parent) : QObject(parent) {}

bool VNViewTable::addView(VNView& view)
{
    const qint64 id = viewrows::insertRow(QStringLiteral("INSERT INTO TView(Name,ScreenIndex, Time, CruisePlanID) VALUES(?,?,?,?)"),
                                          {view.m_strName, view.m_nLayoutIndex, view.m_nTime, view.m_nPlanID});
    if (id > 0) {
        view.m_nID = id;
    }
    return id > 0;
}

// m_nID picks the row, so the view must have been stored or loaded before. Channels are left
// alone; modViewChs saves those.
bool VNViewTable::modView(VNView& view)
{
    return viewrows::runWaiting(
        QStringLiteral("UPDATE TView SET Name = ?, ScreenIndex = ?, Time = ?, CruisePlanID = ? WHERE ID = ?"),
        {view.m_strName, view.m_nLayoutIndex, view.m_nTime, view.m_nPlanID, view.m_nID}, sqlCallback());
}

bool VNViewTable::delView(qint64 id)
{
    viewrows::runQueued(QStringLiteral("DELETE FROM TView WHERE ID = ?"), {id});
    return true;
}

// VNCruisePlans::delPlan queues this right behind the delete of the plan's own row.
void VNViewTable::delViewEx(qint64 planId)
{
    viewrows::runQueued(QStringLiteral("DELETE FROM TView WHERE CruisePlanID = ?"), {planId});
}

void VNViewTable::getViewsEx(QList<VNView*>& views, qint64 planId)
{
    // The callback runs on the database thread: it reads plain values there and the views
    // are made on this thread afterwards.
    struct Row
    {
        qint64 id;
        QString name;
        int layout;
        qint64 plan;
        int time;
    };
    QList<Row> rows;
    const bool ok = viewrows::runWaiting(
        QStringLiteral("SELECT ID, Name, ScreenIndex, CruisePlanID, Time FROM TView WHERE CruisePlanID = ? ORDER BY ID"),
        {planId}, [&rows](QSqlQuery* query, bool success) {
            if (query == nullptr || !success) {
                return;
            }
            while (query->next()) {
                // A time beyond an int (a merged backup) stays the longest time, not a
                // wrapped one.
                const qint64 time = qBound<qint64>(INT_MIN, query->value(4).toLongLong(), INT_MAX);
                // A stored time of 3000000000 arrives here as 2147483647, where a plain cast would
                // typically give -1294967296.
                rows.append({query->value(0).toLongLong(), query->value(1).toString(), query->value(2).toInt(),
                             query->value(3).toLongLong(), int(time)});
            }
        });
    if (!ok) {
        return;
    }
    for (const Row& row : qAsConst(rows)) {
        auto* view = new VNView(nullptr);
        view->m_nID = row.id;
        view->m_strName = row.name;
        view->m_nLayoutIndex = row.layout;
        view->m_nPlanID = row.plan;
        view->m_nTime = row.time;
        views.append(view);
    }
}

bool VNViewTable::addViewChs(VNView& view)
{
    // Capturing view by reference is enough, since the row values are built before the insert is
    // sent.
    return viewrows::insertChannels(QStringLiteral("INSERT INTO TViewChannel (ChID,VideoIndex,ViewChStream,ViewID) VALUES"),
                                    view.m_chMap, [&view](qint64 window, const ViewChInfo& ch) {
                                        return QVariantList{qint64(ch.m_nChID), window, qint64(ch.m_nStreamType), view.m_nID};
                                    });
}

void VNViewTable::getViewChs(QMap<qint64, ViewChInfo>& chs, qint64 viewId)
{
    viewrows::readChannels(
        QStringLiteral("SELECT ChID, VideoIndex, ViewChStream FROM TViewChannel WHERE ViewID = ? ORDER BY ID"), viewId,
        chs);
}

bool VNViewTable::modViewChs(VNView& view)
{
    // Both statements are complete before the transaction starts, so the work on the database
    // thread does not read the view. The delete goes first, or it would remove the new rows; with
    // an empty m_chMap the second statement is empty and skipped, so the view ends up without
    // channels.
    const QVector<SqlStatement> statements = {
        {QStringLiteral("DELETE FROM TViewChannel WHERE ViewID = ?"), {view.m_nID}},
        viewrows::channelInsert(QStringLiteral("INSERT INTO TViewChannel (ChID,VideoIndex,ViewChStream,ViewID) VALUES"),
                                view.m_chMap, [&view](qint64 window, const ViewChInfo& ch) {
                                    return QVariantList{qint64(ch.m_nChID), window, qint64(ch.m_nStreamType), view.m_nID};
                                })};
    return viewrows::runInTransaction([&statements](vnDataBase& db) { return viewrows::execAll(db, statements); });
}
