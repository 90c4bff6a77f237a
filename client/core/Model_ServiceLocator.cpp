#include "Model_ServiceLocator.h"

#include "ChannelNameSource.h"
#include "VNAppSettings.h"

#include <QDebug>

int Model_ServiceLocator::vn_nLoginType = 0;
bool Model_ServiceLocator::s_simpleLogout = false;
MainWindow* Model_ServiceLocator::m_hMainWnd = nullptr;
VnSplashScreen* Model_ServiceLocator::s_startSplash = nullptr;
VNStyleSheet* Model_ServiceLocator::s_widgetStyleSheet = nullptr;
ChannelNameSource* Model_ServiceLocator::s_channelNameSource = nullptr;
VNEquipmentModel* Model_ServiceLocator::vn_equipmentModel = nullptr;
vnTreeModel* Model_ServiceLocator::vn_treeModel = nullptr;
DevMsgDistributor* Model_ServiceLocator::vn_msgDistributor = nullptr;
FaceOperateObj* Model_ServiceLocator::vn_faceOperateObj = nullptr;
VNPicOperateObj* Model_ServiceLocator::vn_PicOprateObj = nullptr;
DeviceIteminfo* Model_ServiceLocator::vn_DevForDevLogin = nullptr;
Model_MsgHelper* Model_ServiceLocator::vn_msgHelper = nullptr;
vnAccountTableModel* Model_ServiceLocator::vn_users = nullptr;
VNDevForCMSLogins* Model_ServiceLocator::vn_DevForCMSLogins = nullptr;
VNUser* Model_ServiceLocator::s_curUser = nullptr;
VNCurUserRight* Model_ServiceLocator::s_curUserRight = nullptr;
QIcon* Model_ServiceLocator::vn_ChOnline = nullptr;
QIcon* Model_ServiceLocator::vn_ChOffline = nullptr;
QIcon* Model_ServiceLocator::vn_ChAlarm = nullptr;
QIcon* Model_ServiceLocator::vn_ChSleep = nullptr;
QIcon* Model_ServiceLocator::vn_ChOnlinePlay = nullptr;
QIcon* Model_ServiceLocator::vn_ChOfflinePlay = nullptr;
QIcon* Model_ServiceLocator::vn_ChAlarmPlay = nullptr;
QIcon* Model_ServiceLocator::vn_BallChOnline = nullptr;
QIcon* Model_ServiceLocator::vn_BallChOffline = nullptr;
QIcon* Model_ServiceLocator::vn_BallChAlarm = nullptr;
QIcon* Model_ServiceLocator::vn_BallChSleep = nullptr;
QIcon* Model_ServiceLocator::vn_BallChOnlinePlay = nullptr;
QIcon* Model_ServiceLocator::vn_BallChOfflinePlay = nullptr;
QIcon* Model_ServiceLocator::vn_BallChAlarmPlay = nullptr;
QIcon* Model_ServiceLocator::vn_GrpOnline = nullptr;
QIcon* Model_ServiceLocator::vn_GrpOffline = nullptr;
QIcon* Model_ServiceLocator::vn_GrpAlarm = nullptr;
QIcon* Model_ServiceLocator::vn_ChLocalRecOnline = nullptr;
QIcon* Model_ServiceLocator::vn_ChLocalRecOffline = nullptr;
QIcon* Model_ServiceLocator::vn_BallChLocalRecOnline = nullptr;
QIcon* Model_ServiceLocator::vn_BallChLocalRecOffline = nullptr;
QIcon* Model_ServiceLocator::vn_ChOnlineMap = nullptr;
QIcon* Model_ServiceLocator::vn_ChOfflineMap = nullptr;
QIcon* Model_ServiceLocator::vn_BallChOnlineMap = nullptr;
QIcon* Model_ServiceLocator::vn_BallChOfflineMap = nullptr;

namespace {
struct TreeIcon
{
    QIcon** icon;
    const char* picture;
};

// In the order the start-up creates them.
const TreeIcon kTreeIcons[] = {
    {&Model_ServiceLocator::vn_ChOnline, "model/ch_online"},
    {&Model_ServiceLocator::vn_ChOffline, "model/ch_offline"},
    {&Model_ServiceLocator::vn_ChAlarm, "model/ch_alarm"},
    {&Model_ServiceLocator::vn_ChSleep, "model/ch_sleep"},
    {&Model_ServiceLocator::vn_ChOnlinePlay, "model/ch_online+play"},
    {&Model_ServiceLocator::vn_ChOfflinePlay, "model/ch_offline+play"},
    {&Model_ServiceLocator::vn_ChAlarmPlay, "model/ch_alarm+play"},
    {&Model_ServiceLocator::vn_BallChOnline, "model/Ball_machine/ch_online"},
    {&Model_ServiceLocator::vn_BallChOffline, "model/Ball_machine/ch_offline"},
    {&Model_ServiceLocator::vn_BallChAlarm, "model/Ball_machine/ch_alarm"},
    {&Model_ServiceLocator::vn_BallChSleep, "model/Ball_machine/ch_sleep"},
    {&Model_ServiceLocator::vn_BallChOnlinePlay, "model/Ball_machine/ch_online+play"},
    {&Model_ServiceLocator::vn_BallChOfflinePlay, "model/Ball_machine/ch_offline+play"},
    {&Model_ServiceLocator::vn_BallChAlarmPlay, "model/Ball_machine/ch_alarm+play"},
    {&Model_ServiceLocator::vn_GrpOnline, "model/grp_online"},
    {&Model_ServiceLocator::vn_GrpOffline, "model/grp_offline"},
    {&Model_ServiceLocator::vn_GrpAlarm, "model/grp_online+alarm"},
    {&Model_ServiceLocator::vn_ChLocalRecOnline, "model/localRec_ch_online"},
    {&Model_ServiceLocator::vn_ChLocalRecOffline, "model/localRec_ch_offline"},
    {&Model_ServiceLocator::vn_BallChLocalRecOnline, "model/Ball_machine/localRec_ch_online"},
    {&Model_ServiceLocator::vn_BallChLocalRecOffline, "model/Ball_machine/localRec_ch_offline"},
    {&Model_ServiceLocator::vn_ChOnlineMap, "model/ch_online+map"},
    {&Model_ServiceLocator::vn_ChOfflineMap, "model/ch_offline+map"},
    {&Model_ServiceLocator::vn_BallChOnlineMap, "model/Ball_machine/ch_online+map"},
    {&Model_ServiceLocator::vn_BallChOfflineMap, "model/Ball_machine/ch_offline+map"},
};

QIcon copyOf(const QIcon* icon)
{
    if (!icon) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            qWarning() << "tree icons asked for before they were loaded";
        }
        return QIcon();
    }
    return *icon;
}
}  // namespace

void Model_ServiceLocator::setMainWnd(MainWindow* window)
{
    m_hMainWnd = window;
}

VnSplashScreen* Model_ServiceLocator::getStartSplashScreen()
{
    return s_startSplash;
}

void Model_ServiceLocator::setStartSplashScreen(VnSplashScreen* splash)
{
    s_startSplash = splash;
}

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

vnAccountTableModel* Model_ServiceLocator::getUsers()
{
    return vn_users;
}

VNUser* Model_ServiceLocator::getCurUser()
{
    return s_curUser;
}

VNCurUserRight* Model_ServiceLocator::getCurUserRight()
{
    return s_curUserRight;
}

VNDevForCMSLogins* Model_ServiceLocator::getDevForCMSLogins()
{
    return vn_DevForCMSLogins;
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

void Model_ServiceLocator::loadTreeIcons(const std::function<QString(const QString&)>& pathOf)
{
    if (!pathOf) {
        return;
    }
    for (const TreeIcon& entry : kTreeIcons) {
        if (!*entry.icon) {
            *entry.icon = new QIcon(pathOf(QString::fromLatin1(entry.picture)));
        }
    }
}

QIcon Model_ServiceLocator::getChIcon(bool online, int ballType)
{
    if (ballType != 0) {
        return copyOf(online ? vn_BallChOnline : vn_BallChOffline);
    }
    return copyOf(online ? vn_ChOnline : vn_ChOffline);
}

QIcon Model_ServiceLocator::getChIconForStatus(int state, int ballType)
{
    const bool dome = ballType != 0;
    switch (state) {
    case 0:
        return copyOf(dome ? vn_BallChOffline : vn_ChOffline);
    case 1:
        return copyOf(dome ? vn_BallChOnline : vn_ChOnline);
    case 2:
        return copyOf(dome ? vn_BallChOnlinePlay : vn_ChOnlinePlay);
    case 3:
        return copyOf(dome ? vn_BallChOfflinePlay : vn_ChOfflinePlay);
    case 4:
        return copyOf(dome ? vn_BallChAlarm : vn_ChAlarm);
    case 6:
        return copyOf(dome ? vn_BallChSleep : vn_ChSleep);
    case 7:
        return copyOf(dome ? vn_BallChLocalRecOnline : vn_ChLocalRecOnline);
    case 8:
        return copyOf(dome ? vn_BallChLocalRecOffline : vn_ChLocalRecOffline);
    case 9:
        return copyOf(dome ? vn_BallChOnlineMap : vn_ChOnlineMap);
    case 10:
        return copyOf(dome ? vn_BallChOfflineMap : vn_ChOfflineMap);
    default:
        return copyOf(dome ? vn_BallChAlarmPlay : vn_ChAlarmPlay);
    }
}

QIcon Model_ServiceLocator::getGrpIconForStatus(int status)
{
    switch (status) {
    case 0:
        return copyOf(vn_GrpOnline);
    case 1:
        return copyOf(vn_GrpOffline);
    default:
        return copyOf(vn_GrpAlarm);
    }
}
