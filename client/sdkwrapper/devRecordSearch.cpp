#include "devRecordSearch.h"

#include <QEvent>
#include <QMap>

#include <mutex>
#include <shared_mutex>
#include <vector>

#include "EventBurst.h"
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
    std::vector<QEvent*> events;
    events.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        events.push_back(new QDevDataEvent(QEvent::Type(record->kind), texts[i], record->user));
        if (texts[i] == nullptr) {
            EventBurst::post(record->receiver, events.data(), events.size(), true);
            events.clear();
        }
    }
    EventBurst::post(record->receiver, events.data(), events.size(), false);
}
