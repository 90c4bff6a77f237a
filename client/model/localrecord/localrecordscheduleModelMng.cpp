/*
 * Keeps the recording strategies and schedule plans in memory in step with their database tables.
 * init() queues both loads, and the database thread fills the member lists later. Adding waits for
 * the new row before the strategy joins the list, while deleting queues the row's removal and
 * frees the object straight away. Both change m_strategies under m_mutex, because the record
 * worker searches it.
 */
#include "localrecordscheduleModelMng.h"

#include <QListWidget>
#include <QMutexLocker>

#include "Model_MsgHelper.h"
#include "VNLocalRecordPlan.h"
#include "VNLocalRecordScheduleTable.h"
#include "VNLocalRecordStrategy.h"
#include "VNLocalRecordStrategyTable.h"
#include "XmlLanguage.h"

localrecordscheduleModelMng::localrecordscheduleModelMng(QObject* parent) : QObject(parent) {}

localrecordscheduleModelMng::~localrecordscheduleModelMng()
{
    // The manager owns the strategies as well as the plans, so every pointer handed out by the
    // getters ends here.
    qDeleteAll(m_strategies);
    qDeleteAll(m_plans);
}

void localrecordscheduleModelMng::init(QObject* receiver)
{
    // Both loads run in this order on the database thread; the receiver's event follows the
    // second, so by then both lists are complete.
    {
        QMutexLocker lock(&m_mutex);
        m_strategies.clear();
    }
    // The load is only queued: m_strategies may still be empty when init() returns, and this
    // object has to outlive the load that fills it.
    VNLocalRecordStrategyTable().getAllStrategys(m_strategies);
    m_plans.clear();
    VNLocalRecordScheduleTable().getAllLocalRecordSchedules(m_plans, receiver);
}

VNLocalRecordStrategy* localrecordscheduleModelMng::getLocalRecordStrategy(int index)
{
    if (index < 0 || index >= m_strategies.size()) return nullptr;
    return m_strategies.at(index);
}

VNLocalRecordStrategy* localrecordscheduleModelMng::SearchLocalRecordStrategyById(quint64 id)
{
    for (VNLocalRecordStrategy* s : m_strategies) {
        if (s != nullptr && s->ID == id) return s;
    }
    return nullptr;
}

VNLocalRecordStrategy* localrecordscheduleModelMng::addRecordStratrgy(const QString& name)
{
    auto* strategy = new VNLocalRecordStrategy();
    strategy->Name = name;
    if (!VNLocalRecordStrategyTable().addRecordStrategy(strategy)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(1075);
        delete strategy;
        return nullptr;
    }
    // Locked only after the blocking insert, so the record worker is not held up by the database.
    // A strategy that got no row never enters the list.
    QMutexLocker lock(&m_mutex);
    m_strategies.append(strategy);
    return strategy;
}

bool localrecordscheduleModelMng::delRecordStratrgy(int index)
{
    if (index < 0 || index >= m_strategies.size()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(113);
        return false;
    }
    VNLocalRecordStrategy* strategy = m_strategies.at(index);
    if (strategy == nullptr) {
        *Msg() << ToastKind::Failure << LoadStringFromID(1076);
        return false;
    }
    // The ID has to be read before the delete below. The row's removal is not awaited, so the
    // result true speaks for the list only.
    VNLocalRecordStrategyTable().delRecordStrategy(strategy->ID);
    // The record worker may be reading this strategy; it does so only under m_mutex.
    QMutexLocker lock(&m_mutex);
    m_strategies.removeAt(index);
    delete strategy;
    return true;
}

int localrecordscheduleModelMng::changescheduleStrategysToListWidget(QListWidget* list)
{
    // An empty list first gets one default strategy, its name being text 502 with %1 replaced by
    // 1. If that insert fails, the list stays empty and the result is 0. A null widget still
    // returns the count.
    if (m_strategies.isEmpty()) addRecordStratrgy(LoadStringFromID(502).replace(QStringLiteral("%1"), QStringLiteral("1")));
    for (VNLocalRecordStrategy* s : m_strategies) {
        if (list == nullptr) break;
        auto* item = new QListWidgetItem(s->Name);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, 25));
        list->addItem(item);
    }
    return m_strategies.size();
}

bool localrecordscheduleModelMng::SaveLocalRecordConfig(VNLocalRecordStrategy* strategy)
{
    if (strategy == nullptr) return false;
    return VNLocalRecordStrategyTable().modifyRecordStrategy(strategy);
}
