#include "PreviewMap.h"

#include <QPointer>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

QMultiMap<vnChannelData*, PreviewVideo*> PreviewMap::channelToVideo;
QMultiMap<devch_index, PreviewVideo*> PreviewMap::chToVideo;

namespace {

// The models whose nodeDestroyed the maps follow.
QList<QPointer<vnTreeModel>> s_watched;

}  // namespace

void PreviewMap::watch(vnTreeModel* model)
{
    if (model == nullptr) return;
    s_watched.removeAll(QPointer<vnTreeModel>());
    for (const QPointer<vnTreeModel>& watched : qAsConst(s_watched)) {
        if (watched == model) return;
    }
    s_watched.append(model);
    QObject::connect(model, &vnTreeModel::nodeDestroyed, model, &PreviewMap::dropChannel);
}

void PreviewMap::dropChannel(vnItemData* node)
{
    if (node == nullptr) return;
    QList<PreviewVideo*> cells;
    for (auto it = channelToVideo.begin(); it != channelToVideo.end();) {
        // Only the addresses are compared: the channel part of the node is gone already.
        if (static_cast<vnItemData*>(it.key()) == node) {
            cells.append(it.value());
            it = channelToVideo.erase(it);
        } else {
            ++it;
        }
    }
    // The device-channel key cannot be read from the node any more: a cell is bound to one
    // channel, so its entries there are the channel's.
    for (PreviewVideo* cell : qAsConst(cells)) {
        for (auto it = chToVideo.begin(); it != chToVideo.end();) {
            it = it.value() == cell ? chToVideo.erase(it) : it + 1;
        }
    }
}

void PreviewMap::dropCell(PreviewVideo* cell)
{
    for (auto it = channelToVideo.begin(); it != channelToVideo.end();) {
        it = it.value() == cell ? channelToVideo.erase(it) : it + 1;
    }
    for (auto it = chToVideo.begin(); it != chToVideo.end();) {
        it = it.value() == cell ? chToVideo.erase(it) : it + 1;
    }
}

void PreviewMap::mapChToVideo(vnChannelData* ch, PreviewVideo* cell)
{
    if (ch == nullptr || cell == nullptr) return;
    if (channelToVideo.contains(ch, cell)) return;
    watch(Model_ServiceLocator::getGroupModel());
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
