#include "devRecordSearch.h"

#include <QCoreApplication>
#include <QMap>

#include <shared_mutex>

#include "QDevDataBatchEvent.h"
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
    if (user == nullptr || texts == nullptr || count == 0) return;
    auto* record = static_cast<SessionRecord*>(user);
    std::shared_lock<WriterFirstLock> lock(devBase::m_mutex);
    // Only const access under the shared hold, which never detaches the map.
    const QMap<SessionRecord*, void*>& sessions = devBase::m_previews;
    if (!sessions.contains(record) || record->receiver == nullptr) return;
    // One event for the whole reply, its texts copied once: Qt frees it unseen if the
    // receiver goes before it is delivered.
    QCoreApplication::postEvent(record->receiver,
                                new QDevDataBatchEvent(QEvent::Type(record->kind), texts, count, record->user));
}
