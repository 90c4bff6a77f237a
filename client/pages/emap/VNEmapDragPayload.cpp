/*
 * Packs a channel id into eight bytes of mime data and unpacks it again. read checks the format
 * first and hands the bytes to decode, which refuses what cannot be an id.
 */
#include "VNEmapDragPayload.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

const QString VNEmapDragPayload::kMimeFormat = QStringLiteral("DragChannel_emap");

namespace {
constexpr int kPayloadBytes = 8;
}

QByteArray VNEmapDragPayload::encode(quint64 channelId)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << qint64(channelId);
    return payload;
}

bool VNEmapDragPayload::decode(const QByteArray& payload, quint64* channelId)
{
    if (payload.size() != kPayloadBytes) {
        return false;
    }
    QDataStream in(payload);
    qint64 value = 0;
    in >> value;
    // Zero is refused although encode would write it. On each false return *channelId keeps its
    // old value.
    if (in.status() != QDataStream::Ok || value == 0) {
        return false;
    }
    if (channelId != nullptr) {
        *channelId = quint64(value);
    }
    return true;
}

bool VNEmapDragPayload::read(const QMimeData* mime, quint64* channelId)
{
    if (mime == nullptr || !mime->hasFormat(kMimeFormat)) {
        return false;
    }
    return decode(mime->data(kMimeFormat), channelId);
}
