/*
 * Fills an event with its payload and releases that payload with the event. Four constructors own
 * a private copy made through copyText or EventPayload::copy; the fifth points into a shared
 * block, and the destructor tells the two cases apart by m_block.
 */
#include "QDevDataEvent.h"

#include "EventPayload.h"

#include <utility>

QDevDataEvent::QDevDataEvent(QEvent::Type type, const char* text, void* user)
    : QEvent(type), m_pUser(user)
{
    copyText(text);
}

QDevDataEvent::QDevDataEvent(QEvent::Type type, const char* name, const char* text, void* user)
    : QEvent(type), m_strText(QString::fromLatin1(name)), m_pUser(user)
{
    copyText(text);
}

QDevDataEvent::QDevDataEvent(QEvent::Type type, const char* bytes, int size, void* user)
    : QEvent(type), m_pUser(user)
{
    m_pData = EventPayload::copy(bytes, size, m_nLen);
}

QDevDataEvent::QDevDataEvent(QEvent::Type type, int value1, int value2, const char* text, void* user)
    : QEvent(type), m_pUser(user), m_nValue1(value1), m_nValue2(value2)
{
    copyText(text);
}

QDevDataEvent::QDevDataEvent(QEvent::Type type, std::shared_ptr<const char[]> block, const char* text, int length,
                             void* user)
    : QEvent(type), m_pData(text), m_block(std::move(block)), m_pUser(user), m_nLen(length)
{
}

QDevDataEvent::~QDevDataEvent()
{
    // With a block, m_pData points into memory that m_block releases, so deleting it here as well
    // would free it twice.
    if (!m_block) delete[] m_pData;
}

void QDevDataEvent::copyText(const char* text)
{
    // An empty text still carries its two NULs, so a receiver can tell it from no text.
    if (text == nullptr) return;
    const long long length = EventPayload::textLength(text);
    // m_nLen stays 0 here, so only data() differs from an event made with a null text.
    if (length == 0) {
        m_pData = new char[2]{'\0', '\0'};
        return;
    }
    m_pData = EventPayload::copy(text, length, m_nLen);
}
