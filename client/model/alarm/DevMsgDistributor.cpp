#include "DevMsgDistributor.h"

#include <QList>

#include "DeviceIteminfo.h"
#include "devBase.h"
#include "Model_ServiceLocator.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace {

DevMsgDistributor::PreviewPicHook& previewPicHook()
{
    static DevMsgDistributor::PreviewPicHook hook;
    return hook;
}

}  // namespace

DevMsgDistributor::DevMsgDistributor(QObject* parent) : QObject(parent) {}

DevMsgDistributor* DevMsgDistributor::getmsgDistributor()
{
    static DevMsgDistributor* s_distributor = new DevMsgDistributor(nullptr);
    return s_distributor;
}

void DevMsgDistributor::distributeAlarm(DeviceIteminfo* dev, int type, qulonglong chNo, int state, DateTime time)
{
    Q_UNUSED(dev);
    Q_UNUSED(type);
    Q_UNUSED(chNo);
    Q_UNUSED(state);
    Q_UNUSED(time);
}

void DevMsgDistributor::setPreviewPicHook(PreviewPicHook hook)
{
    previewPicHook() = std::move(hook);
}

void DevMsgDistributor::updatePreviewDrawPic(DeviceIteminfo* dev, int type, qulonglong chNo, int state, DateTime time)
{
    Q_UNUSED(time);
    if (dev == nullptr) return;
    QList<vnChannelData*> nodes;
    if (Model_ServiceLocator::vn_nLoginType == 1) {
        dev->getChsForDev(nodes, int(chNo));
    } else if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        tree->getChsForDev(dev->ID, nodes, int(chNo));
    }
    const PreviewPicHook hook = previewPicHook();
    for (vnChannelData* node : qAsConst(nodes)) {
        node->updateAlarmList(type, state != 0);
        if (hook) hook(node, type, state);
    }
}

void DevMsgDistributor::distributeHDDAlarm(DeviceIteminfo* dev, int kind, int state, DateTime time)
{
    Q_UNUSED(dev);
    Q_UNUSED(kind);
    Q_UNUSED(state);
    Q_UNUSED(time);
}

void DevMsgDistributor::insertJsonAlarmData(DeviceIteminfo* dev, const char* text, int len)
{
    Q_UNUSED(dev);
    Q_UNUSED(text);
    Q_UNUSED(len);
}

void DevMsgDistributor::videoLossRsp(DeviceIteminfo* dev, int chNo, bool lost)
{
    Q_UNUSED(dev);
    Q_UNUSED(chNo);
    Q_UNUSED(lost);
}

void DevMsgDistributor::removeAlarmDev(DeviceIteminfo* dev)
{
    Q_UNUSED(dev);
}

void DevMsgDistributor::StopTimer()
{
    m_bTimerStopped = true;
}

void DevMsgDistributor::alarmSoundControl(bool on)
{
    m_bSoundOn = on;
}

void DevMsgDistributor::alarmPopupControl(bool on)
{
    m_bPopupOn = on;
}

void DevMsgDistributor::openSound(devBase* dev, void* const& session, int flag)
{
    if (dev == nullptr || session == nullptr) return;
    // The cell asking is not connected yet: only the others hear the request.
    if (flag == 1) emit closeSoundRequest();
    dev->soundControl(session, flag);
}
