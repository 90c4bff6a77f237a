#pragma once

#include <QDateTime>
#include <QIcon>
#include <QObject>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

struct DateTime;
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
class MainWindow;
class VNApplyToDeviceModel;
class VNAttendanceDetailTableModel;
class VNAttendanceTableModel;
class VNChannelAlarmConfigTable;
class VNCruisePlans;
class VNEMapsModel;
class VNFaceConfigDateBaseModel;
class VNFaceConfigModel;
class VNLocalRecordFileInfosMng;
class VNOnlineDevicesModel;
class VNRepeatVisitorsTableModel;
class VnSplashScreen;
class localrecordscheduleModelMng;
class vnChannelAlarm;
class vnLocalTreeModel;

// Registry of the client's shared models and services. Holds the login type that decides
// between the account folders and the device folders of the settings.
//
// The registry is static; one object, made by the start-up, parents most shared models and
// receives the database loads of the start-up. Its creation and event members build models
// of every layer, so they are defined with the start-up (client/app), not here.
class Model_ServiceLocator : public QObject
{
public:
    explicit Model_ServiceLocator(QObject* parent = nullptr);
    ~Model_ServiceLocator() override;

    // Creates the shared services not created yet: the device list, the tree, the online
    // and e-map models only after a local-account login, then the others and the icons.
    void createServices();
    // Starts the database loads of the services that exist; each reports back by an event.
    void initServices();

    // Adds the columns older databases lack (TEmapObject.picType, TDevice.AnalogNum) on the
    // database thread, and waits.
    static void repairDB();
    // The Name column of the row with that ID in table; empty when there is none, for a
    // table name that is not a plain identifier, or without a database.
    static QString getNameByID(QString table, qint64 id);

    static QString getPlaybackVideoPath();
    static void setPlaybackVideoPath(QString path);

    // Created by createServices; the four models of a local-account login stay null after a
    // login straight to one device.
    static VNOnlineDevicesModel* vn_onlineModel;
    static VNEMapsModel* vn_eMapModel;
    static VNCruisePlans* vn_cruisePlans;
    static VNLocalRecordFileInfosMng* vn_LocalRecFiles;
    static localrecordscheduleModelMng* vn_LocalrecSchMng;
    static vnLocalTreeModel* vn_LocalTreeModel;
    static VnSplashScreen* vn_SplashScreen;
    static VNOnlineDevicesModel* getDevOnlineModel();
    static VNEMapsModel* getEmapmodel();
    static VNCruisePlans* getCruisePlans();
    static VNLocalRecordFileInfosMng* getLocalRecFiles();
    static localrecordscheduleModelMng* getLocalRecSchMng();
    static vnLocalTreeModel* getLocalTreeModel();

    // Made on first request from any thread, without parent, and freed at program exit;
    // null after that. A model is handed out only once it is fully built.
    static VNAttendanceTableModel* getAttendModel();
    static VNAttendanceDetailTableModel* getAttendanceDetailModel();
    static VNFaceConfigModel* getFaceConfigModel();
    static VNFaceConfigDateBaseModel* getFaceConfigDataBaseModel();
    static VNApplyToDeviceModel* getApplyToDeviceModel();
    static VNRepeatVisitorsTableModel* getVNRepeatVisitorsTableModel();

    // 0 after a login with a local account, non-zero after a login straight to one device.
    static int vn_nLoginType;
    // Set by the title bar's logout before it starts the shut-down, which then closes without
    // asking; false at program start.
    static bool s_simpleLogout;

    // The main window, stored once by main right after building it; null before and after.
    // A second window does not replace the first; null clears it (the window's own end).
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
    // The add-device dialog's rule that derives a login type from a typed address (the
    // dialog lives above this layer; start-up installs it). Without it fillDevParam tells
    // addresses from P2P identifiers by a small rule of its own.
    using DeviceLoginTypeRule = void (*)(bool& isAddress, int& loginType, int& port, QString& ddnsHost,
                                         QString text);
    static void setDeviceLoginTypeRule(DeviceLoginTypeRule rule);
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

    // The packed date and time of device alarms and record searches from a local time in the
    // form "yyyy-MM-dd hh:mm:ss". A text of another form gives year, month and day 0 and 255
    // in hour, minute and second.
    static DateTime getDateTime(QString text);
    // The local date and time of a packed record; invalid for impossible fields.
    static QDateTime getQDateTime(DateTime value);

    // E-map colour icons: 1 green, 2 gray, 3 black, 4 yellow, 5 blue, 6 white, any other
    // value red. An empty icon (and a log line) before loadLookupPictures.
    static QIcon getColorIcon(int colour);
    // Copies of the pictures drawn over live video; a picture's index is what the video
    // windows pick it by. Decoded on the first call after loadLookupPictures (GUI thread).
    static QList<QImage> getPicList();
    static QList<QImage> getDravoPicList();
    // Resource path of a preset screen layout's icon and of its tour icon; empty outside
    // 0-17 or before loadLookupPictures.
    static QString getViewPicPath(int layout);
    static QString getViewPicPathEx(int layout);
    // Creates the colour icons that do not exist yet and keeps pathOf for the layout icon paths
    // and the drawing pictures; pathOf gives a picture name's resource path, as for
    // loadTreeIcons.
    static void loadLookupPictures(const std::function<QString(const QString&)>& pathOf);

    // Vendor type of a channel's device (0 own, 1 "hik", 2 "dh", 3 ONVIF), 4 without channel
    // or device; whether that device supports video zoom, false without channel or device.
    // Defined with the device tree (client/model/devicetree), so callers link vn_model.
    static int getChFactoryType(vnChannelData* channel);
    static bool isSupportVideoZoom(vnChannelData* channel);
    // Vendor type of a record file from the last "_"-separated piece of its path: 1 when it
    // contains "hik", 2 when it contains "dh", else 0; 4 when no file exists there.
    static int getFileFactoryType(QString path);
    // Size limit of one record file in MB, from file/MaxSize.
    static int getVideoMaxSize();

    static QIcon* vn_RedColorIcon;
    static QIcon* vn_GreenColorIcon;
    static QIcon* vn_GrayColorIcon;
    static QIcon* vn_BlackColorIcon;
    static QIcon* vn_YellowColorIcon;
    static QIcon* vn_BlueColorIcon;
    static QIcon* vn_WhiteColorIcon;
    static QList<QImage> vn_PicForPreviewDraw;
    static QList<QImage> vn_PicFordravoDraw;

    static constexpr int kFactoryOwn = 0;
    static constexpr int kFactoryHik = 1;
    static constexpr int kFactoryDh = 2;
    static constexpr int kFactoryOnvif = 3;
    static constexpr int kFactoryNone = 4;

    static constexpr int kAnalogChannelTextId = 1161;
    static constexpr int kIpChannelTextId = 1162;

protected:
    // The database loads of initServices (types 1030 to 1049, operation 3); 1049 finishes
    // the start-up once the main window is set.
    void customEvent(QEvent* event) override;

private:
    // The alarm linkage store and its table, owned by this object.
    vnChannelAlarm* m_pChannelAlarm = nullptr;
    VNChannelAlarmConfigTable* m_pAlarmConfigTable = nullptr;
    qint64 m_nLoadStartMs = 0;
    static QString s_playbackVideoPath;
    static VNUser* s_curUser;
    static VNCurUserRight* s_curUserRight;
    static VNStyleSheet* s_widgetStyleSheet;
    static ChannelNameSource* s_channelNameSource;
    static DeviceLoginTypeRule s_deviceLoginTypeRule;
    static std::function<QString(const QString&)> s_picturePath;
};
