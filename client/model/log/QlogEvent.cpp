/*
 * Moves log records in and out by swapping lists, so the destructor deletes just those not taken.
 */
#include "QlogEvent.h"

#include "VNLogBaseClass.h"

QlogEvent::QlogEvent(QEvent::Type type, QList<VNLogBaseClass*>& list, void* receiver)
    : QEvent(type), m_receiver(receiver)
{
    m_logs.swap(list);
}

QlogEvent::~QlogEvent()
{
    qDeleteAll(m_logs);
}

QList<VNLogBaseClass*> QlogEvent::takeLogs()
{
    QList<VNLogBaseClass*> logs;
    logs.swap(m_logs);
    return logs;
}
