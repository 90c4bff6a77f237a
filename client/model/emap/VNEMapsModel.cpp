/*
 * Keeps the e-maps, their objects and a table from channel to map ids in step with the database
 * and the hot-spot marks of the device tree. At start init queues two loads into holding lists;
 * createList and initChMap then move the records into the working lists, and initChMap also fills
 * the channel pairs. Later changes to maps and the deletion of channels update memory and tables
 * together. The current map id is shared state that isExistCurChannel tests against.
 */
#include "VNEMapsModel.h"

#include <QSet>

#include "Model_ServiceLocator.h"
#include "VNEmap.h"
#include "VNEmapObject.h"
#include "VNEmapObjectTable.h"
#include "VNEmapTable.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace {

// Clears the hot-spot mark of channels that have no hot spot left and redraws them.
void clearHotSpotMarks(const QList<quint64>& channelIds)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree == nullptr) {
        return;
    }
    for (quint64 id : channelIds) {
        if (vnChannelData* ch = tree->getChForID(id)) {
            ch->m_bOnEmap = false;
            tree->updateChannelhotSpot(ch);
        }
    }
}

}  // namespace

VNEMapsModel::VNEMapsModel(QObject* parent) : QObject(parent)
{
}

VNEMapsModel::~VNEMapsModel()
{
    // The listed maps are children of the model, so they are detached and deleted here, before
    // QObject's destructor would delete its remaining children.
    for (VNEmap* map : qAsConst(m_maps)) {
        map->setParent(nullptr);
        delete map;
    }
    qDeleteAll(m_objects);
    // Loaded records that createList or initChMap never took over are still owned here.
    qDeleteAll(m_loadedMaps);
    qDeleteAll(m_loadedObjects);
}

void VNEMapsModel::init(QObject* receiver)
{
    if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        // The unique connection keeps a repeated init from running onChannelsDeleted twice for one
        // signal.
        connect(tree, &vnTreeModel::deleteItemForhotSpotDeleted, this, &VNEMapsModel::onChannelsDeleted,
                Qt::UniqueConnection);
    }
    VNEmapTable().getEmaps(m_loadedMaps, receiver);
    VNEmapObjectTable().getALlEmapObjects(m_loadedObjects, receiver);
}

void VNEMapsModel::createList()
{
    // The loaded records are replaced by copies made here, on the GUI thread.
    const QList<VNEmap*> loaded = m_loadedMaps;
    // The local list still holds the pointers after this, and a second call finds nothing left to
    // add.
    m_loadedMaps.clear();
    for (VNEmap* map : loaded) {
        auto* copy = new VNEmap(*map);
        copy->setParent(this);
        m_maps.append(copy);
        delete map;
    }
}

void VNEMapsModel::initChMap()
{
    const QList<VNEmapObject*> loaded = m_loadedObjects;
    m_loadedObjects.clear();
    QList<quint64> channels;
    for (VNEmapObject* object : loaded) {
        auto* copy = new VNEmapObject(*object);
        delete object;
        m_objects.append(copy);
        // Other object types are kept in m_objects but have no entry in the pairs.
        if (copy->Type == VNEmapObject::kHotSpot) {
            addChannelInEmapPair(copy->ChannelID, copy->EmapID);
            channels.append(copy->ChannelID);
        }
    }
    if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        tree->updateChannelInMap(channels);
    }
}

void VNEMapsModel::customEvent(QEvent*)
{
}

QList<VNEmap*> VNEMapsModel::toList() const
{
    return m_maps;
}

bool VNEMapsModel::addEmap(VNEmap* map)
{
    if (map == nullptr || m_maps.contains(map)) {
        return false;
    }
    // The row is stored first, so after a failure the map is not listed and still belongs to the
    // caller.
    if (!VNEmapTable().addEmapForPath(map)) {
        return false;
    }
    map->setParent(this);
    m_maps.append(map);
    return true;
}

bool VNEMapsModel::modifyEmap(VNEmap* map)
{
    if (map == nullptr) {
        return false;
    }
    for (VNEmap* listed : qAsConst(m_maps)) {
        if (listed->ID != map->ID) {
            continue;
        }
        // Maps are matched by ID, so the caller may pass an edited copy. The listed map changes
        // after the row was written, and a failed write leaves it as it was.
        if (VNEmapTable().modifyEmap(map)) {
            *listed = *map;
            return true;
        }
    }
    return false;
}

bool VNEMapsModel::removeEMap(VNEmap* map)
{
    if (map == nullptr || !m_maps.contains(map)) {
        return false;
    }
    m_maps.removeAll(map);
    // The map's hot spots leave the pairs; only the channels left on no map lose their mark.
    clearHotSpotMarks(removeChannelInEmapPairByEmap(map->ID));
    // Goes backwards because takeAt moves the later entries down; the indexes still to be visited
    // stay valid.
    for (int i = m_objects.size() - 1; i >= 0; --i) {
        if (m_objects.at(i)->EmapID == map->ID) {
            delete m_objects.takeAt(i);
        }
    }
    VNEmapTable().deleteEmap(map);
    map->setParent(nullptr);
    map->deleteLater();
    return true;
}

bool VNEMapsModel::checkEmapNameDul(const QString& name) const
{
    for (const VNEmap* map : m_maps) {
        if (map->Name == name) {
            return true;
        }
    }
    return false;
}

bool VNEMapsModel::checkEmapIdIsValid(qint64 id) const
{
    // -1 is answered before the cast, which would turn it into the largest 64-bit value.
    return id == -1 || getEmapForID(quint64(id)) != nullptr;
}

VNEmap* VNEMapsModel::getEmapForID(quint64 id) const
{
    for (VNEmap* map : m_maps) {
        if (map->ID == id) {
            return map;
        }
    }
    return nullptr;
}

void VNEMapsModel::setCurrentEmapID(quint64 id)
{
    m_currentEmapId = id;
}

quint64 VNEMapsModel::currentEmapID() const
{
    return m_currentEmapId;
}

void VNEMapsModel::addChannelInEmapPair(quint64 channelId, quint64 emapId)
{
    // The index operator creates an empty list for a new channel. Repeats are kept on purpose of
    // counting: two hot spots on map 4 give 4, 4.
    m_channelPairs[channelId].append(emapId);
}

bool VNEMapsModel::isExistCurChannel(quint64 channelId) const
{
    const auto it = m_channelPairs.constFind(channelId);
    // constFind leaves the pairs alone, so asking about an unknown channel adds no empty entry.
    return it != m_channelPairs.constEnd() && it->contains(m_currentEmapId);
}

bool VNEMapsModel::removeChannelInEmapPair(quint64 channelId, quint64 emapId)
{
    if (emapId == kChannelDeleted) {
        m_channelPairs.remove(channelId);
        return false;
    }
    QList<quint64> maps = m_channelPairs.take(channelId);
    // With one hot spot or none the entry stays removed and the answer is true. From 4, 4 a first
    // call for map 4 leaves 4 and answers false; the next one answers true.
    if (maps.size() < 2) {
        return true;
    }
    maps.removeOne(emapId);
    m_channelPairs.insert(channelId, maps);
    return false;
}

QList<quint64> VNEMapsModel::removeChannelInEmapPairByEmap(quint64 emapId)
{
    QList<quint64> leftOnNoMap;
    for (auto it = m_channelPairs.begin(); it != m_channelPairs.end();) {
        it->removeAll(emapId);
        // Empty entries are erased, so a channel in the pairs has at least one map. For map 4,
        // channel 11 on 4, 5 keeps 5, while channel 12 on 4 is erased and returned. erase gives
        // the next position, hence no increment in that branch.
        if (it->isEmpty()) {
            leftOnNoMap.append(it.key());
            it = m_channelPairs.erase(it);
        } else {
            ++it;
        }
    }
    return leftOnNoMap;
}

QList<quint64> VNEMapsModel::emapsOfChannel(quint64 channelId) const
{
    return m_channelPairs.value(channelId);
}

void VNEMapsModel::onChannelsDeleted(QList<quint64> channelIds)
{
    if (channelIds.isEmpty()) {
        return;
    }
    const QSet<quint64> gone(channelIds.cbegin(), channelIds.cend());
    for (quint64 id : qAsConst(channelIds)) {
        m_channelPairs.remove(id);
    }
    for (int i = m_objects.size() - 1; i >= 0; --i) {
        VNEmapObject* object = m_objects.at(i);
        // The type is tested too, so an object of another kind stays even if its ChannelID equals
        // a deleted id.
        if (object->Type == VNEmapObject::kHotSpot && gone.contains(object->ChannelID)) {
            delete m_objects.takeAt(i);
        }
    }
    // Deletes by channel id, independent of which hot spots m_objects holds.
    VNEmapObjectTable().deleteEmapObjectsOfChannels(channelIds);
}
