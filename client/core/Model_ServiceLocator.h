#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class ChannelNameSource;
class DevMsgDistributor;
class DeviceIteminfo;
class FaceOperateObj;
class Model_MsgHelper;
class VNAppSettings;
class VNEquipmentModel;
class VNPicOperateObj;
class VNStyleSheet;
class MainWindow;
class VnSplashScreen;
class vnChannelData;
class vnTreeModel;
class VNCurUserRight;
class VNDevForCMSLogins;
class VNUser;
class vnAccountTableModel;

// Registry of the client's shared models and services. Holds the login type that decides
// between the account folders and the device folders of the settings.
class Model_ServiceLocator
{
public:
    // 0 after a login with a local account, non-zero after a login straight to one device.
    static int vn_nLoginType;
    // Set by the title bar's logout before it starts the shut-down, which then closes without
    // asking; false at program start.
    static bool s_simpleLogout;

    // The main window, stored once by main right after building it; null before and after.
    static MainWindow* m_hMainWnd;
    static void setMainWnd(MainWindow* window);
    // The start-up splash. Its class lives above this layer, so the start-up that builds it
    // stores it here; null until then.
    static VnSplashScreen* getStartSplashScreen();
    static void setStartSplashScreen(VnSplashScreen* splash);

    // The settings object of the run.
    static VNAppSettings* getSettings();

    // The style-sheet provider of the widget kit. The provider lives above this layer, so the
    // code that creates the user services builds it and stores it here once; it stays for the
    // whole run. Null until then.
    static VNStyleSheet* getWidgetStyleSheet();
    static void setWidgetStyleSheet(VNStyleSheet* styleSheet);

    // Shared models and services, created by the start-up on the GUI thread and kept for the
    // whole run; null until then. The device list and the tree exist only in account mode.
    static VNEquipmentModel* vn_equipmentModel;
    static vnTreeModel* vn_treeModel;
    static DevMsgDistributor* vn_msgDistributor;
    static FaceOperateObj* vn_faceOperateObj;
    static VNPicOperateObj* vn_PicOprateObj;
    static DeviceIteminfo* vn_DevForDevLogin;
    static Model_MsgHelper* vn_msgHelper;

    static VNEquipmentModel* getDevicesModel();
    static vnTreeModel* getGroupModel();
    static DevMsgDistributor* getMsgDistributor();
    static FaceOperateObj* getFaceOperateObj();
    static VNPicOperateObj* getPicOperateObj();
    static DeviceIteminfo* getDevForDevLogin();
    static Model_MsgHelper* getMsgHelper();

    // User services. The users model, the current user with its rights and the remembered
    // device logins; null until created. The current user belongs to the locator alone: the
    // users model lists its own copies, so neither frees the other's objects.
    static vnAccountTableModel* vn_users;
    static VNDevForCMSLogins* vn_DevForCMSLogins;
    static vnAccountTableModel* getUsers();
    static VNUser* getCurUser();
    static VNCurUserRight* getCurUserRight();
    static VNDevForCMSLogins* getDevForCMSLogins();

    // These create and free model and device objects, which this layer cannot include; they
    // are defined with the users model (client/model/users), so callers link vn_model.
    //
    // Creates, when absent, the users model, the device-login device and the remembered
    // device logins; they live until destroyUserServices.
    static void createUserServices();
    // Loads the users model (InitData) when it exists.
    static void initUserServices();
    // Makes user (owned by the locator from now on; null clears) the current user and builds
    // its rights; the previous user and rights are freed after the new ones are in place.
    // Setting the current user again only rebuilds the rights.
    static void setCurUser(VNUser* user);
    // Fills the device-login device: address without spaces, port, user, password and the
    // login kind the address's form calls for. Nothing without a device-login device.
    static void fillDevParam(QString address, int port, QString user, QString password);
    // Frees the user services and the current user (program exit and tests).
    static void destroyUserServices();

    // A channel's display name: text 1161 and the number counted from 1 for an analog
    // channel, text 1162 and the number counted from 1 among the IP channels otherwise.
    // Empty (and logged) for a channel without device or before a name source is installed.
    static QString getChName(vnChannelData* channel);

    // Tree icons, loaded once by loadTreeIcons. Channel icon states: 0 offline, 1 online,
    // 2 online playing, 3 offline playing, 4 alarm, 6 asleep, 7 and 8 local recording online
    // and offline, 9 and 10 online and offline on an e-map, any other value alarm playing; a
    // non-zero ballType selects the dome-camera variant. Group status: 0 online, 1 offline,
    // any other value alarm. An empty icon (and a log line) before the icons are loaded.
    static QIcon getChIcon(bool online, int ballType);
    static QIcon getChIconForStatus(int state, int ballType);
    static QIcon getGrpIconForStatus(int status);
    // Creates the tree icons that do not exist yet; pathOf gives a picture name's resource
    // path (the widget kit's themed picture paths live above this layer).
    static void loadTreeIcons(const std::function<QString(const QString&)>& pathOf);

    static QIcon* vn_ChOnline;
    static QIcon* vn_ChOffline;
    static QIcon* vn_ChAlarm;
    static QIcon* vn_ChSleep;
    static QIcon* vn_ChOnlinePlay;
    static QIcon* vn_ChOfflinePlay;
    static QIcon* vn_ChAlarmPlay;
    static QIcon* vn_BallChOnline;
    static QIcon* vn_BallChOffline;
    static QIcon* vn_BallChAlarm;
    static QIcon* vn_BallChSleep;
    static QIcon* vn_BallChOnlinePlay;
    static QIcon* vn_BallChOfflinePlay;
    static QIcon* vn_BallChAlarmPlay;
    static QIcon* vn_GrpOnline;
    static QIcon* vn_GrpOffline;
    static QIcon* vn_GrpAlarm;
    static QIcon* vn_ChLocalRecOnline;
    static QIcon* vn_ChLocalRecOffline;
    static QIcon* vn_BallChLocalRecOnline;
    static QIcon* vn_BallChLocalRecOffline;
    static QIcon* vn_ChOnlineMap;
    static QIcon* vn_ChOfflineMap;
    static QIcon* vn_BallChOnlineMap;
    static QIcon* vn_BallChOfflineMap;
    static void setChannelNameSource(ChannelNameSource* source);

    static constexpr int kAnalogChannelTextId = 1161;
    static constexpr int kIpChannelTextId = 1162;

private:
    static VNUser* s_curUser;
    static VNCurUserRight* s_curUserRight;
    static VNStyleSheet* s_widgetStyleSheet;
    static VnSplashScreen* s_startSplash;
    static ChannelNameSource* s_channelNameSource;
};
