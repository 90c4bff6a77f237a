#pragma once

#include <QEvent>

#include <cstddef>
#include <memory>

// A run of SDK texts carried from a worker thread to an object on the GUI thread in one event:
// a day search's device reply holds thousands of records, and an event for each cost the
// receiver's thread an allocation and a dispatch each. The poster creates it with new and
// hands it to QCoreApplication::postEvent; the texts are copied into one block, each followed
// by two NULs, so the poster's buffers may vanish once it returns. A null text keeps its place
// as an entry without text (it ends a reply). Receivers walk the entries in order in
// customEvent and keep no pointer into them.
class QDevDataBatchEvent : public QEvent
{
public:
    // `count` texts, each copied up to its NUL (at most EventPayload::kMaxPayload bytes).
    QDevDataBatchEvent(QEvent::Type type, const char* const* texts, std::size_t count, void* user);
    ~QDevDataBatchEvent() override;

    QDevDataBatchEvent(const QDevDataBatchEvent&) = delete;
    QDevDataBatchEvent& operator=(const QDevDataBatchEvent&) = delete;

    std::size_t size() const;
    // The text of entry `i`, followed by two NULs, or null for an entry without text.
    const char* data(std::size_t i) const;
    // Its bytes without the NULs; 0 for an entry without text.
    int len(std::size_t i) const;
    void* user() const { return m_pUser; }

    // The block and the entries; kept for later events once this one is delivered.
    struct Storage;

private:
    std::unique_ptr<Storage> m_storage;
    void* m_pUser = nullptr;
};
