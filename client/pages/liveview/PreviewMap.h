#pragma once

#include <QList>
#include <QMultiMap>
#include <QtGlobal>

class PreviewVideo;
class vnChannelData;
class vnItemData;
class vnTreeModel;

// Key of one device channel: ordered by device ID, then by the 16-bit channel number.
struct devch_index {
    quint64 devID = 0;
    quint16 chNo = 0;

    bool operator<(const devch_index& other) const
    {
        return devID != other.devID ? devID < other.devID : chNo < other.chNo;
    }
    bool operator==(const devch_index& other) const { return devID == other.devID && chNo == other.chNo; }
};

// Which live cells show a channel, for the whole program: by channel object and by device
// channel. A cell enters when it is bound to a channel and leaves when it is stopped without
// pause, or when its channel is destroyed: the maps follow the group tree's nodeDestroyed, so
// no lookup hands out a cell for a channel that is gone. The maps hold borrowed pointers and
// are used on the GUI thread only.
class PreviewMap
{
public:
    PreviewMap() = delete;

    static void mapChToVideo(vnChannelData* ch, PreviewVideo* cell);
    // Every cell bound to the channel object, newest first.
    static QList<PreviewVideo*> getPreviewVideo(vnChannelData* ch);
    // Every cell bound to the device channel, newest first.
    static QList<PreviewVideo*> getPreviewVideo(devch_index& key);
    static void breakChToVideoMap(vnChannelData* ch, PreviewVideo* cell);
    // Removes every entry of a channel that is being destroyed; the node is compared, never
    // read.
    static void dropChannel(vnItemData* node);
    // Removes every entry of a cell, whatever channel it was filed under.
    static void dropCell(PreviewVideo* cell);
    // Follows the model's nodeDestroyed (once per model).
    static void watch(vnTreeModel* model);

    static QMultiMap<vnChannelData*, PreviewVideo*> channelToVideo;
    static QMultiMap<devch_index, PreviewVideo*> chToVideo;
};
