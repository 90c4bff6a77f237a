#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include "DevRemoteRights.h"
#include "VNNet.h"
#include "vnUpgrade.h"

class QDevDataEvent;
class QTimer;
class QWidget;
class VNDevParamWrap;
class VNDeviceUpdateWidget;
class FaceOperateObj;
class WaitingDialog;
class devBase;
class DevicePtzQueue;
class vnChannelData;

// The client's live representative of one configured device: its stored settings (one
// object per TDevice row), its login state and lock-out, its channels, rights and
// capabilities, and the glue that turns the device's asynchronous answers into updates of
// the shared models. Lives on the GUI thread for as long as the device is configured; the
// device list model owns the objects of account mode, the service locator the one of
// device-login mode. While logged in it owns one device facade; results reach it only as
// events posted by the facade, the parameter worker and the database worker.
//
// Pages read and write the fields directly, so they are public.
class DeviceIteminfo : public QObject
{
    Q_OBJECT
public:
    // Login status codes (m_loginStatus).
    enum LoginStatus {
        kStatusConnecting = 0,
        kStatusSuccess = 1,
        kStatusClose = 2,
        kStatusUnknownError = 3,
        kStatusUserLogined = 4,
        kStatusUserOrPasswordError = 5,
        kStatusUserNoRight = 6,
        kStatusIpFilter = 7,
        kStatusMaxUser = 8,
        kStatusUserDisabled = 9,
        kStatusForceChangePassword = 10,
        kStatusForceCloseBrowser = 11,
        kStatusForbiddenIp = 12,
        kStatusP2pMode = 13,
        kStatusRelayMode = 14,
    };
    // Connection states (m_connState).
    enum ConnState { kConnLoggedIn = 0, kConnLoggedOut = 1, kConnFailed = 2 };

    static constexpr int kWaitDialogLimitMs = 30000;
    static constexpr int kStatusQueryDelayMs = 3000;
    static constexpr int kLockTickMs = 1000;
    // Consecutive "close" reports that mark the device offline.
    static constexpr int kCloseReportsForOffline = 3;
    static constexpr const char* kFactoryPassword = "58274613";

    DeviceIteminfo(bool connect, QObject* parent);
    ~DeviceIteminfo() override;

    void CreateConnection();

    // Intervals of the busy-dialog limit, the delayed status query and the lock-out tick
    // (defaults above). Applied to timers made after the call and to running ones.
    void setTimerIntervals(int waitDialogLimitMs, int statusQueryDelayMs, int lockTickMs);

    // Login life.
    void login(bool queryAfterLogin);
    void logout();
    QString getDevLoginStatus();
    // The text of a login status code (the one table of them): a lock-out names its attempt
    // limit and the seconds left; an unknown code reads as connecting.
    static QString statusText(int code, const QString& loginLimit, const QString& lockSeconds);
    bool isNeedCloseAutoLogin();
    bool IsDefaultPwd();
    // Logged in and the link not lost since (a lost link is announced by linkLost).
    bool linkUp() const { return m_linkUp; }
    void resetP2PNet();
    // Sends one PTZ command text through this device's PTZ queue (m_ptzQueue) and returns
    // at once; onWorker (may be empty) is offered the device's result on the queue's worker,
    // and done gets it later on the GUI thread when onWorker did not take it. False, with
    // nothing sent, while the device has no facade.
    bool ptzRequest(const QByteArray& json, std::function<void(int result)> done,
                    std::function<bool(int result)> onWorker = {});
    // The operator asks for the device's upgrade information: ends the silent check, so the
    // answer is shown, not kept, sends the check again and shows the busy dialog until the
    // answer (or its time limit). The argument is not used.
    void upgradeDev(bool);
    // Shows a notice of newer firmware kept from the silent check and answers true; false
    // (nothing shown) when the operator already asked since, or nothing was kept.
    bool ishasUpgrade();
    // The operator's consent: the device upgrades itself, over FTP (command 320) or HTTP (361).
    void upgradeDevice(bool ftp);
    void delChannel(qulonglong chNo, bool& busy);
    void startDevLockTimedown();
    void stopDevLockTimedown();

    // Channels.
    int getChState(int chNo);
    void updateChannelsStates(int chNo, int type, bool online);
    void getChsForDev(QList<vnChannelData*>& out, int chNo);
    void updateGroupChannels(int chNum, int analogNum);
    void queryChName(bool pull);
    void updateChNameByDev();
    void setChname(QList<vnChannelData*> chs);
    bool isConflict(QString p2pId, bool& update);

    // Rights, face requests and mobile-device answers.
    // The login answer's rights of the kinds asked for (DevRemoteRights::Kinds); the others
    // stay empty.
    DevRemoteRights getDevRemoteRights(int kinds = DevRemoteRights::kAll);
    bool sendFaceParam(const char* data, int len);
    static void UsbQueryCallBack(const char* data, int len, void* user);
    static void UsbSetCallBack(bool, const char* data, int len, void* user);

    // Small queries.
    bool isP2pLogin();
    bool isIPCDevice();
    bool isSupportVideoZoom();
    vnChannelData* getDevRemoteChannel(int index);
    static bool AscendingtoData(const DeviceIteminfo* a, const DeviceIteminfo* b);
    static bool DescendingtoData(const DeviceIteminfo* a, const DeviceIteminfo* b);

    // Stored settings and state, in the order of the device table and the runtime.
    int LoginType = 0;
    int m_oemIndex = 0;
    int FactoryType = 0;
    int IDType = 0;
    int m_devType = -1;
    int m_connState = -1;
    int m_loginStatus = 0;
    int m_previewLimit = 0;
    bool m_hasP2PId = false;
    bool m_isOnline = false;
    bool encode = true;
    bool IsVirtualDevice = false;
    bool m_queryAfterLogin = false;
    bool m_wasOnline = false;
    bool m_limitMainStream = false;
    bool m_facePageOpen = false;
    bool m_offlineShown = true;
    // The logged-in link is up: its first "close" report announces the loss (linkLost).
    bool m_linkUp = false;
    bool SupportFaceOP = false;
    bool m_supportPicPlayback = false;
    quint64 ID = 0;
    quint64 GroupID = 0;
    quint32 ChannelNum = 0;
    int AnalogNum = 0;
    quint16 Port = 0;
    int m_devSeq = 0;
    QString Name;
    QString Address;
    QString EquipmentType;
    QString AgreementType;
    QString User;
    QString Password;
    QString DeviceID;
    QString m_ddnsServer;
    QString P2PID;
    QString m_lastLoginTime;
    devBase* m_dev = nullptr;
    // The device's PTZ commands in the order given, on a worker of their own (a child).
    DevicePtzQueue* m_ptzQueue = nullptr;
    VNDevParamWrap* m_paramWrap = nullptr;
    FaceOperateObj* m_faceOperate = nullptr;
    QJsonObject m_loginRsp;
    // The face session's last state report ({"status": "success"} once it is open); empty
    // while no session runs.
    QJsonObject m_faceLinkStatus;
    void* m_faceAlarmHandle = nullptr;
    void* m_faceParamHandle = nullptr;
    void* m_talkHandle = nullptr;
    QMap<qint64, QJsonObject> m_faceGroups;
    QList<vnChannelData*> m_channels;
    // Library face names to their face ids, as the device's last list of faces gave them.
    QMap<QString, qint64> m_faceGroupNames;
    int m_upgradeState = 0;
    // The row's check box in the device list (a Qt::CheckState).
    int m_nCheckState = 0;
    QPointer<WaitingDialog> m_waitDialog;
    QTimer* m_waitTimer = nullptr;
    QTimer* m_statusTimer = nullptr;
    QTimer* m_lockTimer = nullptr;
    void* m_upgradeHandle = nullptr;
    vnUpgrade m_upgrade;
    int m_relayMode = 0;
    bool m_faceGroupsReceived = false;
    QList<vnChannelData*> m_newChannels;
    // Channel batches handed to the channel table, oldest first; its answers arrive in the
    // order the batches were queued, each answer settles the oldest batch.
    QList<QList<vnChannelData*>> m_storingChannels;
    QList<vnChannelData*> m_treeChannels;
    int m_closeCount = 0;
    QJsonDocument m_chInfoDoc;
    bool m_pullChNames = false;
    QList<vnChannelData*> m_pushChannels;
    QString m_loginLimit;
    QString m_lockSeconds;

    static QStringList s_devtype;
    static QStringList s_vendertype;
    static int Sortline;
    static bool b_supportFaceAlarm;

signals:
    void updateChannelNumAndDevType(DeviceIteminfo* dev, bool changed);
    void sendConnectStatus(int status, bool secondLogin);
    void webConnectstatus(int status);
    void updateListItemIcon(int chNo);
    void AlarmRptSgl(quint16 type, void* data, quint32 len);
    void openPreviewForDevLogin(int chNo);
    void DevLogout(qulonglong id, int chNo);
    // The logged-in link was lost (the device stopped answering, or the link closed), once
    // per loss and before the reconnection's outcome is known.
    void linkLost(qulonglong id);
    void upgradeByDevLogin(QJsonObject obj);
    void upgradeStateChanged(DeviceIteminfo* dev);
    void updateProcessBar(QJsonObject obj);
    void ftpUpgrade(quint8 b);
    void updateFloodLightBtnStatus(QJsonObject obj);
    void FtpUpgradeData(QJsonObject obj);
    void devLoginCancel(void* dev);
    void faceLinkStatus(QJsonObject obj);
    void faceWebParam(QDevDataEvent* e);
    void supportFaceAlarm();
    void AttendanceSearchFail();
    void ParseUsbJsonData(bool bStatus);
    void SetUsbJsonData(bool bSuccess);
    void UpdataDevLogin(int status, qulonglong id);

public slots:
    void queryDevStatusReq();
    void updateDevLoginStatus(QJsonObject obj);
    void updateGroupParamReq(QJsonObject obj);
    // An HTTP upgrade notice ("OldVersion", "NewVersion", "model", "message"): closes the busy
    // dialog; in a device login the title bar takes it; during the silent check a notice of
    // newer firmware is kept and lights the row; otherwise the upgrade dialog shows it.
    void recvUpgradeInfo(QJsonObject notice);
    // An FTP upgrade notice (see vnUpgrade::analysisData), kept or shown as the HTTP one.
    void recvFtpUpgradeInfo(QJsonObject notice);

protected:
    void customEvent(QEvent* e) override;

private slots:
    void addChAlaram(qulonglong ChNo, int msg, int state, DateTime AlarmTime);
    void addHddAlarm(QJsonObject Data);
    void startWaitForDialg(QWidget* pParent = nullptr);
    void stopWaitForDialg();
    void queryDevInfo(bool& update);

private:
    void setUpgradeState(int state);
    void onChState(int chNo, int type);
    void onPreviewAlarmPic(qulonglong chNo, int type, int state, DateTime AlarmTime);
    void onHddAlarm(int type, int state, DateTime AlarmTime);
    void onJsonAlarmData(char* pbuf, int size);
    void onVideoLoss(bool bLost, int chNo);
    void onLockTick();
    void onStatusQuery();

    void handleConnectReport(QDevDataEvent* e);
    void loginSucceeded();
    void loginFailed(const QString& status);
    void handleAlarmReport(QEvent* e);
    void handleQueryAnswer(QDevDataEvent* e);
    void handleSetAnswer(QDevDataEvent* e);
    void handleStoredChannels(QEvent* e);
    void handleFaceAlarmData(QDevDataEvent* e);
    void handleFaceSession(QDevDataEvent* e);
    void handleRemoteTest(QDevDataEvent* e);
    void handleJsonAlarm(QDevDataEvent* e);
    void handleDeviceInfoAnswer(const QString& text);
    void closeWaitDialog();
    // Runs the upgrade dialog around content, modally, and destroys it.
    void runUpgradeDialog(VNDeviceUpdateWidget* content);
    // Requests to the parameter worker, which runs them with the facade's device handle.
    void postWorkerSimple(int subType);
    void postWorkerQuery(int message, const QString& request);
    QString loginRequestText() const;
    static int statusCodeFor(const QString& status);


    int m_waitDialogLimitMs = kWaitDialogLimitMs;
    int m_statusQueryDelayMs = kStatusQueryDelayMs;
    int m_lockTickMs = kLockTickMs;
};
