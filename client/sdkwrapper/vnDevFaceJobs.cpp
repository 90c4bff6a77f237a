#include "vnDevFaceJobs.h"

#include <QByteArray>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionRecord.h"
#include "devBase.h"

namespace {

// The record of a registered job, or null; call under a shared hold of devBase::m_mutex.
// Only const access, which never detaches the map.
SessionRecord* registered(void* user)
{
    auto* record = static_cast<SessionRecord*>(user);
    const QMap<SessionRecord*, void*>& sessions = devBase::m_previews;
    return user != nullptr && sessions.contains(record) ? record : nullptr;
}

}  // namespace

void vnDevFaceJobs::FaceAlarmDataCallBack(const char* data, int size, const char* /*extra*/, void* user)
{
    if (user == nullptr) return;
    std::shared_lock<WriterFirstLock> lock(devBase::m_mutex);
    if (SessionRecord* record = registered(user)) record->owner->faceAlarmEvent(data, size, record->receiver);
}

void vnDevFaceJobs::FaceAlarmStatusCallBack(const char* json, void* /*user*/)
{
    // Status changes of the face alarm report do not reach the client.
    if (json == nullptr) return;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    if (document.isObject()) qDebug() << "face alarm report status:" << document.object().value("status").toString();
}

void vnDevFaceJobs::FaceOPDataCallBack(const char* data, int size, void* user)
{
    if (user == nullptr) return;
    std::shared_lock<WriterFirstLock> lock(devBase::m_mutex);
    if (SessionRecord* record = registered(user))
        record->owner->faceOpEvent(data, size, record->receiver, record->user);
}

void vnDevFaceJobs::FaceOPStatusCallBack(const char* json, void* user)
{
    if (user == nullptr) return;
    std::shared_lock<WriterFirstLock> lock(devBase::m_mutex);
    // The status receiver is kept in the record's user field.
    if (SessionRecord* record = registered(user))
        devBase::sessionEvent(record->kind, json, static_cast<QObject*>(record->user), record->user);
}
