/*
 * Gives a picture event its own copy of the caller's bytes and frees it on destruction.
 */
#include "QPicDataEvent.h"

#include "EventPayload.h"

QPicDataEvent::QPicDataEvent(QEvent::Type type, char* bytes, int size, unsigned long long time, void* user)
    : QEvent(type), m_pUser(user), m_nTime(time)
{
    m_pData = EventPayload::copy(bytes, size, m_nLen);
}

QPicDataEvent::~QPicDataEvent()
{
    delete[] m_pData;
}
