#include "Model_ServiceLocator.h"

#include "ChannelNameSource.h"
#include "VNAppSettings.h"

#include <QDebug>

int Model_ServiceLocator::vn_nLoginType = 0;
VNStyleSheet* Model_ServiceLocator::s_widgetStyleSheet = nullptr;
ChannelNameSource* Model_ServiceLocator::s_channelNameSource = nullptr;
VNEquipmentModel* Model_ServiceLocator::vn_equipmentModel = nullptr;
vnTreeModel* Model_ServiceLocator::vn_treeModel = nullptr;
DevMsgDistributor* Model_ServiceLocator::vn_msgDistributor = nullptr;
FaceOperateObj* Model_ServiceLocator::vn_faceOperateObj = nullptr;
VNPicOperateObj* Model_ServiceLocator::vn_PicOprateObj = nullptr;
DeviceIteminfo* Model_ServiceLocator::vn_DevForDevLogin = nullptr;
Model_MsgHelper* Model_ServiceLocator::vn_msgHelper = nullptr;

VNAppSettings* Model_ServiceLocator::getSettings()
{
    return VNAppSettings::instance();
}

VNStyleSheet* Model_ServiceLocator::getWidgetStyleSheet()
{
    return s_widgetStyleSheet;
}

void Model_ServiceLocator::setWidgetStyleSheet(VNStyleSheet* styleSheet)
{
    s_widgetStyleSheet = styleSheet;
}

VNEquipmentModel* Model_ServiceLocator::getDevicesModel()
{
    return vn_equipmentModel;
}

vnTreeModel* Model_ServiceLocator::getGroupModel()
{
    return vn_treeModel;
}

DevMsgDistributor* Model_ServiceLocator::getMsgDistributor()
{
    return vn_msgDistributor;
}

FaceOperateObj* Model_ServiceLocator::getFaceOperateObj()
{
    return vn_faceOperateObj;
}

VNPicOperateObj* Model_ServiceLocator::getPicOperateObj()
{
    return vn_PicOprateObj;
}

DeviceIteminfo* Model_ServiceLocator::getDevForDevLogin()
{
    return vn_DevForDevLogin;
}

Model_MsgHelper* Model_ServiceLocator::getMsgHelper()
{
    return vn_msgHelper;
}

void Model_ServiceLocator::setChannelNameSource(ChannelNameSource* source)
{
    s_channelNameSource = source;
}

QString Model_ServiceLocator::getChName(vnChannelData* channel)
{
    if (!s_channelNameSource) {
        qWarning() << "getChName: no channel name source installed";
        return QString();
    }
    int number = 0;
    int analogCount = 0;
    if (!channel || !s_channelNameSource->channelNumbers(channel, number, analogCount)) {
        qWarning() << "getChName: channel without device";
        return QString();
    }
    if (number < analogCount) {
        return QStringLiteral("%1%2").arg(s_channelNameSource->text(kAnalogChannelTextId)).arg(number + 1);
    }
    return QStringLiteral("%1%2").arg(s_channelNameSource->text(kIpChannelTextId)).arg(number - analogCount + 1);
}
