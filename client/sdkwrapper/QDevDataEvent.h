#pragma once

#include <QEvent>
#include <QString>

#include <memory>

// The general carrier of SDK texts and byte blocks from a worker thread to an object on the
// GUI thread. The poster creates it with new and hands it to QCoreApplication::postEvent;
// every constructor copies what it carries (at most 4 MiB, followed by two NULs), or shares
// a block that holds its copy, so the poster's buffers may vanish once it returns. Receivers
// read the payload in customEvent and keep no pointer into it.
class QDevDataEvent : public QEvent
{
public:
    // A text, copied up to its NUL.
    QDevDataEvent(QEvent::Type type, const char* text, void* user);
    // A name kept as a Latin-1 string and a text copied as above.
    QDevDataEvent(QEvent::Type type, const char* name, const char* text, void* user);
    // A byte block of `size` bytes; a null block or a size that is not positive carries none.
    QDevDataEvent(QEvent::Type type, const char* bytes, int size, void* user);
    // Two integers and a text.
    QDevDataEvent(QEvent::Type type, int value1, int value2, const char* text, void* user);
    // A text of `length` bytes (at most EventPayload::kMaxPayload) followed by two NULs inside
    // `block`, which the event shares with the other events made of one block instead of
    // copying its part: a batch of thousands of texts costs one copy.
    QDevDataEvent(QEvent::Type type, std::shared_ptr<const char[]> block, const char* text, int length, void* user);
    ~QDevDataEvent() override;

    QDevDataEvent(const QDevDataEvent&) = delete;
    QDevDataEvent& operator=(const QDevDataEvent&) = delete;

    const char* data() const { return m_pData; }
    const QString& text() const { return m_strText; }
    void* user() const { return m_pUser; }
    int len() const { return m_nLen; }
    int value1() const { return m_nValue1; }
    int value2() const { return m_nValue2; }

    // The serial of the device facade whose connection posted the event (connection
    // reports and JSON alarm reports); 0 for events of no facade.
    quint64 facade() const { return m_nFacade; }
    void setFacade(quint64 serial) { m_nFacade = serial; }

    // The handle of the session whose status this is (local file play statuses); null for
    // events of no session. Handles are never given twice, so a receiver can tell a status
    // of a session it already stopped from one of its current session.
    void* session() const { return m_pSession; }
    void setSession(void* handle) { m_pSession = handle; }

private:
    void copyText(const char* text);

    const char* m_pData = nullptr;  // owned unless m_block holds it
    std::shared_ptr<const char[]> m_block;
    QString m_strText;
    void* m_pUser = nullptr;
    int m_nLen = 0;
    int m_nValue1 = 0;
    int m_nValue2 = -1;
    quint64 m_nFacade = 0;
    void* m_pSession = nullptr;
};
