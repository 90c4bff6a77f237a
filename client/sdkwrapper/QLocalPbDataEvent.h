/*
 * Carries two unsigned numbers and the caller's pointer by value through Qt's event queue; `user`
 * is only borrowed, so its target must outlive delivery if a receiver dereferences it.
 */
#pragma once

#include <QEvent>

// Two values of a local record-file index query; owns nothing.
class QLocalPbDataEvent : public QEvent
{
public:
    QLocalPbDataEvent(QEvent::Type type, unsigned long long value1, unsigned long long value2, void* user)
        : QEvent(type), m_pUser(user), m_nValue1(value1), m_nValue2(value2)
    {
    }

    void* user() const { return m_pUser; }
    unsigned long long value1() const { return m_nValue1; }
    unsigned long long value2() const { return m_nValue2; }

private:
    void* m_pUser = nullptr;
    unsigned long long m_nValue1 = 0;
    unsigned long long m_nValue2 = 0;
};
