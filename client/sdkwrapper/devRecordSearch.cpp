#include "devRecordSearch.h"

#include <QEvent>
#include <QMap>

#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "EventBurst.h"
#include "EventPayload.h"
#include "QDevDataEvent.h"
#include "devBase.h"
#include "vendor_dispatch.h"
#include "vnDev.h"

void* devRecordSearch::startByMonth(unsigned vendor, void* device, const char* json, SessionRecord* record)
{
    return qt_search_record_by_month(vendor, device, json, &vnDev::sessionCallback, record);
}

void* devRecordSearch::startByDay(unsigned vendor, void* device, const char* json, SessionRecord* record)
{
    return qt_search_record_by_day_batch(vendor, device, json, &devRecordSearch::batchCallback, record);
}

void devRecordSearch::stop(unsigned vendor, void* handle)
{
    qt_stop_search_record(vendor, handle);
}

void devRecordSearch::batchCallback(const char* const* texts, uint32_t count, void* user)
{
    if (user == nullptr || texts == nullptr) return;
    auto* record = static_cast<SessionRecord*>(user);
    std::shared_lock<WriterFirstLock> lock(devBase::m_mutex);
    // Only const access under the shared hold, which never detaches the map.
    const QMap<SessionRecord*, void*>& sessions = devBase::m_previews;
    if (!sessions.contains(record) || record->receiver == nullptr) return;
    // The texts are copied once, into one block that their events share, each followed by
    // the two NULs an event's copy ends with.
    std::vector<int> lengths(count, 0);
    std::size_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (texts[i] == nullptr) continue;
        lengths[i] = int(EventPayload::textLength(texts[i]));
        total += std::size_t(lengths[i]) + 2;
    }
    std::shared_ptr<char[]> block(new char[total]);
    std::size_t at = 0;
    std::vector<QEvent*> events;
    events.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const QEvent::Type type = QEvent::Type(record->kind);
        if (texts[i] == nullptr) {
            events.push_back(new QDevDataEvent(type, texts[i], record->user));
        } else {
            char* const text = block.get() + at;
            std::memcpy(text, texts[i], std::size_t(lengths[i]));
            text[lengths[i]] = '\0';
            text[lengths[i] + 1] = '\0';
            at += std::size_t(lengths[i]) + 2;
            events.push_back(new QDevDataEvent(type, block, text, lengths[i], record->user));
        }
        if (texts[i] == nullptr) {
            EventBurst::post(record->receiver, events.data(), events.size(), true);
            events.clear();
        }
    }
    EventBurst::post(record->receiver, events.data(), events.size(), false);
}
