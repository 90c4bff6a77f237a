#pragma once

#include <QList>
#include <QMutex>
#include <QObject>

class QListWidget;
class VNLocalRecordPlan;
class VNLocalRecordStrategy;

// The local record strategies and the loaded schedule rows. Lives on the GUI thread. The
// record engine reads strategies on its worker thread while it holds m_mutex; whoever changes
// or deletes a strategy holds it too, so no read sees a strategy half written or freed.
class localrecordscheduleModelMng : public QObject
{
    Q_OBJECT
public:
    explicit localrecordscheduleModelMng(QObject* parent = nullptr);
    ~localrecordscheduleModelMng() override;

    // Queues the loads of strategies and schedule rows; receiver gets 1045/3 when both ran.
    void init(QObject* receiver);

    VNLocalRecordStrategy* getLocalRecordStrategy(int index);
    // The first strategy with that ID, or null. The caller holds m_mutex off the GUI thread.
    VNLocalRecordStrategy* SearchLocalRecordStrategyById(quint64 id);
    VNLocalRecordStrategy* addRecordStratrgy(const QString& name);
    bool delRecordStratrgy(int index);
    int changescheduleStrategysToListWidget(QListWidget* list);
    bool SaveLocalRecordConfig(VNLocalRecordStrategy* strategy);

    QMutex m_mutex;
    QList<VNLocalRecordStrategy*> m_strategies;
    // The loaded plans; owned by the manager.
    QList<VNLocalRecordPlan*> m_plans;
};
