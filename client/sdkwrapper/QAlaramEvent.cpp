/*
 * Owns a private copy of a report from construction until the event is destroyed.
 */
#include "QAlaramEvent.h"

#include "EventPayload.h"

QAlaramEvent::QAlaramEvent(QEvent::Type type, int kind, char* report, int size, void* user)
    : QEvent(type), m_nKind(kind), m_pUser(user)
{
    m_pData = EventPayload::copy(report, size, m_nLen);
}

QAlaramEvent::~QAlaramEvent()
{
    delete[] m_pData;
}
