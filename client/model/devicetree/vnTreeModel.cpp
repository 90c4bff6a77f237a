#include "vnTreeModel.h"

#include "vnChannelData.h"

vnTreeModel::vnTreeModel(QObject* parent) : QObject(parent) {}

QMap<int, bool> vnTreeModel::updateChannels(quint64 deviceId, int chNum)
{
    QMap<int, bool> remaining;
    for (auto it = m_channelMap.begin(); it != m_channelMap.end();) {
        vnChannelData* ch = it.value();
        if (ch->m_nDeviceID == deviceId && ch->m_nChannelNo >= quint64(qMax(chNum, 0))) {
            ch->deleteLater();
            it = m_channelMap.erase(it);
            continue;
        }
        if (ch->m_nDeviceID == deviceId) {
            remaining.insert(int(ch->m_nChannelNo), true);
        }
        ++it;
    }
    return remaining;
}

bool vnTreeModel::addChannel(vnChannelData* ch, bool writeToDatabase)
{
    Q_UNUSED(writeToDatabase);
    if (!ch) {
        return false;
    }
    if (!ch->parent()) {
        ch->setParent(this);
    }
    m_channelMap.insert(ch->m_nID, ch);
    return true;
}

void vnTreeModel::getChsForDev(quint64 deviceId, QList<vnChannelData*>& out, int chNo)
{
    for (vnChannelData* ch : qAsConst(m_channelMap)) {
        if (ch->m_nDeviceID == deviceId && (chNo == -1 || ch->m_nChannelNo == quint64(chNo))) {
            out.append(ch);
        }
    }
}

QList<vnChannelData*> vnTreeModel::getChannelbyDevID(quint64 deviceId)
{
    QList<vnChannelData*> out;
    getChsForDev(deviceId, out, -1);
    return out;
}

void vnTreeModel::updateChStates(DeviceIteminfo* dev, int chNo, bool online, int type)
{
    Q_UNUSED(dev);
    Q_UNUSED(chNo);
    Q_UNUSED(online);
    Q_UNUSED(type);
}

void vnTreeModel::updateChStatesForRealDev(DeviceIteminfo* dev, int chNo, bool online)
{
    Q_UNUSED(dev);
    Q_UNUSED(chNo);
    Q_UNUSED(online);
}

void vnTreeModel::updateGrpIconStatusForDev(DeviceIteminfo* dev)
{
    Q_UNUSED(dev);
}

void vnTreeModel::openPreviewForChLogin(DeviceIteminfo* dev)
{
    Q_UNUSED(dev);
}
