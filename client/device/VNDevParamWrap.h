#pragma once

#include "DevAlarmInfo.h"
#include "DevChnStatus.h"
#include "VNNet.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(DateTime)

// The capability and status object of one device, owned by its per-device object and living
// on the GUI thread. Each successful login hands it the device's login response; from then
// on it answers capability questions from that response, from the flags it derives once per
// login, from two edition flags of the settings and from a channel table that the device's
// status and alarm reports keep current. It decodes those reports and passes alarm states
// and channel states on with its signals.
//
// Alarm signals follow one rule for every form of report: the stored state byte is written
// on every report; the signals come on a change and on every repeated "on", never on a
// repeated "off" (repeated starts extend alarm linkage, repeated ends would only flood the
// alarm list).
class VNDevParamWrap : public QObject
{
    Q_OBJECT

public:
    // Source of "now" for JSON alarms; the default is the local clock.
    using Clock = std::function<QDateTime()>;

    static constexpr int kExpiryTickMs = 1000;
    static constexpr qint64 kJsonAlarmLifetimeSec = 36;
    // Channels that the status and alarm reports can address; a login response that claims
    // more gets this many records.
    static constexpr int kMaxChannels = 288;

    explicit VNDevParamWrap(QObject* parent = nullptr);
    ~VNDevParamWrap() override;

    VNDevParamWrap(const VNDevParamWrap&) = delete;
    VNDevParamWrap& operator=(const VNDevParamWrap&) = delete;

    // Takes the login response of a new login (devType 4 is an IP camera; vendorType 0 the
    // maker's own devices).
    void init(int devType, QJsonObject& loginRsp, int vendorType);

    // The clock and tick of the JSON-alarm expiry (defaults: local time, kExpiryTickMs).
    void setClock(Clock clock);
    void setExpiryInterval(int intervalMs);

    // Status input, all on the GUI thread. `data` is valid only during the call.
    void inputStrcut(int kind, char* data, int len);
    void setChStatus(char* json);
    void devAlaramProcess(QString kind, char* json);
    void chAlaramStatus(int code, VnNetAlarmRpt& rpt);
    void chAlaramStatus(int code, DevStatRpt& rpt);
    bool fillChAlaramStatus(int code, char state, int ch, unsigned flags);
    int refineAlarm(int code, unsigned flags);
    void updateAlarm(int ch, DevAlarmInfo& info);
    QString getDataTime(DateTime& t);
    void ipcStatusFill(char& out, unsigned state, unsigned enable);

    // Channel state.
    int getChState(int ch);
    int getRecordState(int ch);
    bool getRecFlag(int ch, int code);
    bool isDigtalChannel(int ch);
    int getDevUIType();
    // Read-only view of one channel record; null outside the table.
    const DevChnStatus* channelRecord(int ch) const;
    int channelRecordCount() const { return static_cast<int>(m_channels.size()); }

    // Capability predicates.
    bool isSupportDevTalk();
    bool isSupportChannelTalk(int ch);
    QString getDevTalkMode(int& mode, long long ch);
    bool isSupportFisheye(unsigned long long ch);
    bool isSupportFaceAlarm();
    bool isSupportFaceOperator();
    bool isSupportPicPlayBack();
    bool isSupportMainStream(unsigned long long ch);
    bool isSupportSubStream(unsigned long long ch);
    bool isSupportMobileStream(unsigned long long ch);
    bool isSupportAutoConnect(unsigned long long ch);
    bool isWirelessDev();
    bool isWirelessBattery();
    bool isSupportLightSetting(unsigned long long ch);
    bool isSupportHttpUpgrade();
    bool isSupportFtpUpgrade();
    bool isSupportPir();
    bool isLoadImage(unsigned long long ch);
    bool isIPCDevice();
    bool LostIoAlarm();
    bool isLimitPreviewMainStream(int& limit);
    bool isContentedControlBit(unsigned long long kind, unsigned long long bit);
    bool isSupportIOAlarm();
    bool isChSupportIOAlarm(int ch);
    bool isSupportRemoteLogOP();
    bool isSupportJsonQueryRemoteLog();
    bool isSupportIntelAnalysis();
    bool isSupportDevConfirmPermission();
    bool isSupportPTZCtr();
    bool isSupportPTZCtrForCh(unsigned long long ch);
    bool isSupportRemotePlaybackReverse();
    bool isUseHDAndSD();
    bool isIPCSupportSDCard();
    bool is5MPIPC();

    // Read directly by the remote-playback option panel.
    bool m_alarmInRange = true;
    bool m_lowType3120101 = false;
    bool m_lowType2120105 = false;

signals:
    void updateChState(int chNo, int type);
    void updateChAlaram(qulonglong chNo, int type, int state, DateTime AlarmTime);
    void updatePreviewAlarmPic(qulonglong chNo, int type, int state, DateTime AlarmTime);
    void updateFloodLight(QJsonObject val);
    void updatePTZIpcStat(QJsonObject val);
    void updateLoginForbidIP(QJsonObject val);
    void updateFishEyeIpcStatus(QJsonObject val);
    void updateDevLastRecord(QJsonObject val);
    void updateHddStatus(QJsonObject val);
    void updateClientAutoLogoutTime(QJsonObject val);
    void httpUgradeInfo(QJsonObject& val);
    void updateHddAlarm(int type, int state, DateTime AlarmTime);
    void updateJsonAlarmData(char* pbuf, int size);
    void videoLossReq(bool bLost, int chNo);
    void updateUpgradeStatus(QJsonObject val);
    void FtpNewVersFlagSig(quint8 b);
    void queryDevStatus();
    void hddAlaramSig(int);
    void GroupParamChanged(QJsonObject val);

private slots:
    void expireJsonAlarms();

private:
    // What storing one alarm report did.
    enum class AlarmStore { NotStored, RepeatedOff, Signal };

    // Alarm-state bytes of a record, by slot; kAlarmSlots slots in all.
    static constexpr int kAlarmSlots = 13;
    static int alarmSlot(int code);
    static uint8_t* alarmByte(DevChnStatus& record, int slot);

    AlarmStore storeAlarm(int code, uint8_t state, int ch, unsigned flags);
    // Closes the open JSON alarms for which `ends` is true: each is sent once more as off,
    // stamped with its report time moved on by the time since it was received.
    void closeJsonAlarms(const std::function<bool(const DevAlarmInfo&)>& ends);
    bool hasGetAlarmChns() const;
    void decodeAlarmReport(int kind, const char* data, int len);
    void decodeChannelStatus(const char* data, int len);
    void decodeAllStatus(const char* data, int len);
    void decodeChannelRecords(const char* data, int len);
    void decodeJsonReport(int kind, const char* data, int len);
    DevChnStatus* record(long long ch) const;

    int readInt(const char* key) const;
    uint32_t readUInt(const char* key) const;
    bool readBool(const char* key) const;
    long long controlBitArrayWord0() const;
    bool isDigital(unsigned long long ch) const;
    bool dravoEdition() const;
    bool torvaEdition() const;

    bool m_lowType2120901 = false;
    bool m_wireless = false;
    bool m_lowType120105 = false;
    bool m_lowType2120902 = false;
    bool m_lowType2120900 = false;
    bool m_battery = false;
    bool m_firstStatus = false;
    std::vector<std::unique_ptr<DevChnStatus>> m_channels;
    QJsonObject m_loginJson;
    int m_uiType = 3;
    int m_devType = 0;
    int m_vendorType = 0;
    // Open JSON alarms by (channel, alarm code): each kind of alarm of a channel opens and
    // closes on its own.
    QMap<QPair<int, int>, DevAlarmInfo> m_jsonAlarms;
    QTimer m_expiryTimer;
    Clock m_clock;
    // The state of the last stored alarm report per channel and slot, -1 before the first;
    // decides which reports are repeated "off"s.
    std::vector<std::array<int16_t, kAlarmSlots>> m_lastAlarm;
};
