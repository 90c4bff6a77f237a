#pragma once

#include <QEvent>
#include <QString>

// Result of a database operation, posted by the database thread to an object on the GUI
// thread. The poster creates it with new and hands it to QCoreApplication::postEvent, which
// owns it from then on. It copies everything it carries.
class QDataBaseEvent : public QEvent
{
public:
    QDataBaseEvent(QEvent::Type type, int operation, bool ok, void* user)
        : QEvent(type), m_pUser(user), m_bOk(ok), m_nOperation(operation)
    {
    }

    QDataBaseEvent(QEvent::Type type, int operation, bool ok, const QString& text, void* user)
        : QEvent(type), m_strText(text), m_pUser(user), m_bOk(ok), m_nOperation(operation)
    {
    }

    // Carries a number instead of a result flag; only its low 32 bits are kept.
    QDataBaseEvent(QEvent::Type type, int operation, unsigned long long value, void* user)
        : QEvent(type), m_pUser(user), m_nOperation(operation),
          m_nValue(static_cast<quint32>(value & 0xFFFFFFFFull))
    {
    }

    const QString& text() const { return m_strText; }
    void* user() const { return m_pUser; }
    bool ok() const { return m_bOk; }
    int operation() const { return m_nOperation; }
    quint32 value() const { return m_nValue; }

    QString m_strText;
    void* m_pUser = nullptr;
    bool m_bOk = false;
    int m_nOperation = 0;
    quint32 m_nValue = 0;
};
