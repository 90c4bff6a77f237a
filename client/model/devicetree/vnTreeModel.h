#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class DeviceIteminfo;
class vnChannelData;

// The one tree of groups and channels. This build holds the channel nodes by id and the
// per-device operations the device runtime calls; groups, rows and views come with the tree.
class vnTreeModel : public QObject
{
    Q_OBJECT
public:
    explicit vnTreeModel(QObject* parent = nullptr);

    // Drops the device's channels numbered chNum or higher; every remaining channel number
    // of the device maps to true.
    QMap<int, bool> updateChannels(quint64 deviceId, int chNum);
    // Records the channel by its id; false for a null channel.
    bool addChannel(vnChannelData* ch, bool writeToDatabase);
    void getChsForDev(quint64 deviceId, QList<vnChannelData*>& out, int chNo);
    QList<vnChannelData*> getChannelbyDevID(quint64 deviceId);
    void updateChStates(DeviceIteminfo* dev, int chNo, bool online, int type);
    void updateChStatesForRealDev(DeviceIteminfo* dev, int chNo, bool online);
    void updateGrpIconStatusForDev(DeviceIteminfo* dev);
    void openPreviewForChLogin(DeviceIteminfo* dev);

    QMap<quint64, vnChannelData*> m_channelMap;
};
