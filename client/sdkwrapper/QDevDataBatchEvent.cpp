#include "QDevDataBatchEvent.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "EventPayload.h"

struct QDevDataBatchEvent::Storage {
    struct Entry {
        std::ptrdiff_t start;  // into block; negative for an entry without text
        int length;
    };
    std::unique_ptr<char[]> block;
    std::size_t capacity = 0;  // of block
    std::vector<Entry> entries;

    std::size_t bytes() const { return capacity + entries.capacity() * sizeof(Entry); }
};

namespace {

// The storage of delivered events, kept for the next ones. A reply's block is hundreds of
// KiB: freed and allocated afresh for every reply, the allocator hands its pages back to the
// system and the next copy faults every page in again, which costs more than the copy.
constexpr std::size_t kSpareStorages = 4;
constexpr std::size_t kSpareStorageBytes = std::size_t(1) << 20;  // larger ones are freed

struct Spares {
    std::mutex mutex;  // guards kept; taken by the posting and the receiving thread
    std::vector<std::unique_ptr<QDevDataBatchEvent::Storage>> kept;
};

Spares& spares()
{
    static Spares* s = new Spares;  // outlives every event, whatever the order of exit
    return *s;
}

std::unique_ptr<QDevDataBatchEvent::Storage> takeSpare()
{
    {
        std::lock_guard<std::mutex> lock(spares().mutex);
        auto& kept = spares().kept;
        if (!kept.empty()) {
            std::unique_ptr<QDevDataBatchEvent::Storage> storage = std::move(kept.back());
            kept.pop_back();
            return storage;
        }
    }
    return std::make_unique<QDevDataBatchEvent::Storage>();
}

void giveBack(std::unique_ptr<QDevDataBatchEvent::Storage> storage)
{
    if (!storage || storage->bytes() > kSpareStorageBytes) return;
    std::lock_guard<std::mutex> lock(spares().mutex);
    auto& kept = spares().kept;
    if (kept.size() < kSpareStorages) kept.push_back(std::move(storage));
}

}  // namespace

QDevDataBatchEvent::QDevDataBatchEvent(QEvent::Type type, const char* const* texts, std::size_t count, void* user)
    : QEvent(type), m_storage(takeSpare()), m_pUser(user)
{
    if (texts == nullptr) count = 0;
    auto& entries = m_storage->entries;
    entries.clear();
    entries.reserve(count);
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (texts[i] == nullptr) {
            entries.push_back({-1, 0});
            continue;
        }
        const int length = int(EventPayload::textLength(texts[i]));
        entries.push_back({std::ptrdiff_t(total), length});
        total += std::size_t(length) + 2;
    }
    if (total > m_storage->capacity) {
        // With room to spare: the replies of one day differ by a few bytes.
        const std::size_t capacity = total + total / 8;
        m_storage->block.reset(new char[capacity]);
        m_storage->capacity = capacity;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Storage::Entry& entry = entries[i];
        if (entry.start < 0) continue;
        char* const text = m_storage->block.get() + entry.start;
        std::memcpy(text, texts[i], std::size_t(entry.length));
        text[entry.length] = '\0';
        text[entry.length + 1] = '\0';
    }
}

QDevDataBatchEvent::~QDevDataBatchEvent()
{
    giveBack(std::move(m_storage));
}

std::size_t QDevDataBatchEvent::size() const
{
    return m_storage->entries.size();
}

const char* QDevDataBatchEvent::data(std::size_t i) const
{
    const Storage::Entry& entry = m_storage->entries[i];
    return entry.start < 0 ? nullptr : m_storage->block.get() + entry.start;
}

int QDevDataBatchEvent::len(std::size_t i) const
{
    return m_storage->entries[i].length;
}
