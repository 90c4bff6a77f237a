#pragma once

#include <QByteArray>
#include <QString>

class QMimeData;

// The payload of a channel dragged from the e-map page's tree onto a map: the channel's
// 64-bit tree id, written big-endian by a QDataStream. The drop looks the id up in the tree,
// so a payload from anywhere else names at most a channel that exists.
class VNEmapDragPayload
{
public:
    static const QString kMimeFormat;  // "DragChannel_emap"

    static QByteArray encode(quint64 channelId);
    // The id a payload carries; false for anything but exactly one non-zero 64-bit value.
    static bool decode(const QByteArray& payload, quint64* channelId);
    // The id carried by mime data under kMimeFormat; false when it has none or a bad one.
    static bool read(const QMimeData* mime, quint64* channelId);
};
