#include "PreviewMap.h"

#include "DeviceIteminfo.h"
#include "vnChannelData.h"

QMultiMap<vnChannelData*, PreviewVideo*> PreviewMap::channelToVideo;
QMultiMap<devch_index, PreviewVideo*> PreviewMap::chToVideo;

void PreviewMap::mapChToVideo(vnChannelData* ch, PreviewVideo* cell)
{
    if (ch == nullptr || cell == nullptr) return;
    if (channelToVideo.contains(ch, cell)) return;
    // QMultiMap::insert puts a further value of a key in front of the older ones.
    channelToVideo.insert(ch, cell);
    if (ch->getDevice() != nullptr && ch->m_nDeviceID != quint64(-1)) {
        chToVideo.insert(devch_index{ch->m_nDeviceID, quint16(ch->m_nChannelNo)}, cell);
    }
}

QList<PreviewVideo*> PreviewMap::getPreviewVideo(vnChannelData* ch)
{
    return channelToVideo.values(ch);
}

QList<PreviewVideo*> PreviewMap::getPreviewVideo(devch_index& key)
{
    return chToVideo.values(key);
}

void PreviewMap::breakChToVideoMap(vnChannelData* ch, PreviewVideo* cell)
{
    if (ch == nullptr) return;
    channelToVideo.remove(ch, cell);
    // Keyed by the channel's own device ID, as when the pair was added: a channel whose
    // device has left the list meanwhile still takes its entry out.
    chToVideo.remove(devch_index{ch->m_nDeviceID, quint16(ch->m_nChannelNo)}, cell);
}
