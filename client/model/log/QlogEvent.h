#pragma once

#include <QEvent>
#include <QList>

class VNLogBaseClass;

// The records of one log search, on their way from the database thread to the asking page.
// The event owns the records until a handler takes them; the records it still holds when it
// is destroyed (a handler that did not take them, a receiver deleted before delivery) are
// deleted with it, so every record has exactly one owner at any time.
class QlogEvent : public QEvent
{
public:
    // Takes the records out of list, which is left empty.
    QlogEvent(QEvent::Type type, QList<VNLogBaseClass*>& list, void* receiver);
    ~QlogEvent() override;

    QlogEvent(const QlogEvent&) = delete;
    QlogEvent& operator=(const QlogEvent&) = delete;

    // Hands the records to the caller, who deletes them; the event is left empty.
    QList<VNLogBaseClass*> takeLogs();
    const QList<VNLogBaseClass*>& logs() const { return m_logs; }
    void* receiver() const { return m_receiver; }

private:
    QList<VNLogBaseClass*> m_logs;
    void* m_receiver = nullptr;
};
