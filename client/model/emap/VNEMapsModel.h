#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class VNEmap;
class VNEmapObject;

// Every e-map of the client for the whole run, the hot spots loaded at start, and on which
// maps each channel has a hot spot. The service locator owns the one instance; everything
// runs on the GUI thread. Channels are keyed by their 64-bit tree id.
class VNEMapsModel : public QObject
{
    Q_OBJECT
public:
    // The map id that removeChannelInEmapPair takes for a channel deleted from the tree.
    static constexpr quint64 kChannelDeleted = ~quint64(0);

    explicit VNEMapsModel(QObject* parent = nullptr);
    ~VNEMapsModel() override;

    // Queues the load of the maps and then of the hot spots on the database worker; each
    // reports to receiver once it is over (1048, then 1049, operation 3). Also follows the
    // channels the device tree deletes.
    void init(QObject* receiver);
    // After 1048 / 3: takes the loaded maps into the map list.
    void createList();
    // After 1049 / 3: takes the loaded hot spots, fills the channel pairs and marks their
    // channels in the device tree.
    void initChMap();

    // Maps. The model owns the listed maps.
    QList<VNEmap*> toList() const;
    // Stores a new map's Name and Path; on success the model lists and owns it.
    bool addEmap(VNEmap* map);
    // Writes the map to its row and copies it into the listed map of the same ID.
    bool modifyEmap(VNEmap* map);
    // Takes a listed map (by pointer) out of the list and deletes it with its objects from
    // the database; channels left on no map lose their hot-spot mark. The map's picture stays
    // on disk. The record is deleted later (deleteLater), so callers may still read it in the
    // same slot.
    bool removeEMap(VNEmap* map);
    // Whether a listed map bears exactly this name.
    bool checkEmapNameDul(const QString& name) const;
    // true for -1 and for the ID of a listed map.
    bool checkEmapIdIsValid(qint64 id) const;
    VNEmap* getEmapForID(quint64 id) const;

    // The map the e-map page shows now (0 before any).
    void setCurrentEmapID(quint64 id);
    quint64 currentEmapID() const;

    // Channel pairs: one entry per hot spot, in the order added.
    void addChannelInEmapPair(quint64 channelId, quint64 emapId);
    // Whether the channel has a hot spot on the current map.
    bool isExistCurChannel(quint64 channelId) const;
    // Takes one hot spot of the channel off emapId (kChannelDeleted: all of them, answering
    // false). True when the channel is now on no map.
    bool removeChannelInEmapPair(quint64 channelId, quint64 emapId);
    // Takes every hot spot on emapId out of the pairs; answers the channels now on no map.
    QList<quint64> removeChannelInEmapPairByEmap(quint64 emapId);
    // The maps of the channel's hot spots (empty for none).
    QList<quint64> emapsOfChannel(quint64 channelId) const;

public slots:
    // The device tree deleted these channels: their hot spots leave the pairs and the
    // database.
    void onChannelsDeleted(QList<quint64> channelIds);

protected:
    void customEvent(QEvent* event) override;

private:
    QList<VNEmap*> m_maps;
    QList<VNEmapObject*> m_objects;
    // Filled by the start-up loads, emptied by createList and initChMap.
    QList<VNEmap*> m_loadedMaps;
    QList<VNEmapObject*> m_loadedObjects;
    QMap<quint64, QList<quint64>> m_channelPairs;
    quint64 m_currentEmapId = 0;
};
