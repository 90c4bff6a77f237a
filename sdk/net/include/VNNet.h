#ifndef VN_NET_H
#define VN_NET_H

/*
 * Device network SDK: the flat C interface through which the client reaches the maker's
 * devices, with every record it passes and every record it puts on the wire.
 *
 * Threads: connection status and report callbacks run on the connection's own thread;
 * session callbacks run on the session's threads; asynchronous request callbacks run on
 * the connection thread; synchronous requests call their record callbacks on the caller's
 * thread before they return. All of these threads come from the player SDK's task pool.
 * A stop function blocks until the threads of the stopped object have ended, so a
 * callback must never stop (or wait for) the object that called it. Callbacks of
 * asynchronous requests (JSON, remote tests, device pictures) must not start or stop
 * asynchronous requests of the same connection, nor make a waiting request on it.
 *
 * Frame memory: the frame a data callback receives is valid only while the callback runs;
 * copy what you keep.
 *
 * LAN search: the search callback runs on the search task that ends last (a pool thread),
 * once per device and then once with null, never twice at once; a record is valid only
 * while the callback runs. VNNetSetNewDevInfoEx blocks its caller on threads of its own.
 *
 * Preview callbacks (data and status) may call VNNetGetPreviewBitRate, start previews and
 * stop previews of other streams on the same connection. They must not stop or start a
 * subscription of their own stream (nor two streams' callbacks stop each other's), and
 * must not stop or reset the connection. A preview without a status callback has its
 * statuses delivered to the connection's status callback, with the preview's user data,
 * on the preview's session thread rather than the connection's thread.
 *
 * Playback callbacks (data and status) run on the playback's receiving thread. A data
 * request (VNNetReqRecordData) made from inside the data callback is skipped: ask from
 * another thread, such as the player's message callback. VNNetReposRecordData and
 * VNNetReverseRecordData block until the device confirmed the new position (or the stream
 * closed), so they must not be called from a playback callback either.
 *
 * Wire mode: logins start scrambled (VNNetSetEncription(1), the default). A device whose
 * scrambler differs from this one answers nothing readable: call VNNetSetEncription(0)
 * before its connection starts.
 *
 * Records that travel on the wire are packed little-endian; records that only cross this
 * interface use natural alignment. Sizes and offsets are checked at compile time below.
 */

#include <stddef.h>
#include <stdint.h>

#include "VNExport.h"
#include "VNFrameHead.h"

/* ---------------------------------------------------------------------------------------
 * Status codes: the first argument of connection and session status callbacks.
 * ------------------------------------------------------------------------------------- */
enum VNNetStatusCode {
    VNNetMsgConnectStart = 0,
    VNNetMsgConnectSuccess = 1,
    VNNetMsgConnectFail = 2,
    VNNetMsgConnectClosed = 3,
    VNNetMsgConnectStop = 4,
    VNNetMsgLoginRequest = 100,
    VNNetMsgLoginSuccess = 101,
    VNNetMsgLoginUserLogined = 102,
    VNNetMsgLoginNoUserName = 103,
    VNNetMsgLoginPasswordError = 104,
    VNNetMsgLoginFail = 105,
    VNNetMsgLoginNoRight = 106,
    VNNetMsgIpFilter = 107,
    VNNetMsgOverMaxUser = 108,
    VNNetMsgLoginUserDisable = 110,
    VNNetMsgLoginForceChangePWD = 111,
    VNNetMsgLoginForceCloseBrowser = 112,
    VNNetMsgLoginForbidIP = 113,
    VNNetTypeP2P = 121,
    VNNetTypeP2PRelay = 122,
    VNNetTypeP2PLAN = 127,
    VNNetMsgAdminIsLogin = 150,
    VNNetMsgPreviewWaitLogin = 200,
    VNNetMsgPreviewOpenStream = 201,
    VNNetMsgPreviewOpenStreamSuccess = 202,
    VNNetMsgPreviewOpenStreamFail = 203,
    VNNetMsgPreviewStreamClosed = 204,
    VNNetMsgPreviewMaxPrevNumErr = 208,
    VNNetMsgPreviewNetworkFrameArrive = 209,
    VNNetMsgDownloadRecordClosed = 290,
    VNNetMsgDownloadRecordOK = 291,
    VNNetMsgDownloadRecordNoFile = 292,
    VNNetMsgDownloadRecordFail = 293,
    VNNetMsgDownloadRecordStoreFail = 294,
    VNNetMsgDownloadRecordPercent = 295,
    VNNetMsgRecordPlayClosed = 300,
    VNNetMsgRecordPlayNoData = 301,
    VNNetMsgRecordPlayWaitLogin = 302,
    VNNetMsgRecordPlayOpenStream = 303,
    VNNetMsgRecordPlayOpenStreamSuccess = 304,
    VNNetMsgRecordPlayOpenStreamFail = 305,
    VNNetMsgRecordPlayDevicePlayback = 306,
    VNNetMsgRecordPlayHDDFormat = 307,
    VNNetMsgNoBandWidth = 308,
    VNNetMsgNoPreviewAuth = 309,
    VNNetMsgRecordPlayIFrameEnd = 309,
    VNNetMsgNoPlaybackAuth = 310,
    VNNetMsgIsModifyHdd = 311,
    VNMetMsgPreviewActivateFaile = 323,
    VNNetMsgRecordPlayNetworkFrameArrive = 324,
    VNNetMsgOverMaxPlaybackNum = 325,
    VNNetMsgDualtalkClosed = 350,
    VNNetMsgRemoteUpgradeClosed = 390,
    VNNetMsgRemoteUpgradeOK = 391,
    VNNetMsgRemoteUpgradeReadFileFail = 392,
    VNNetMsgRemoteUpgradeInvalidFile = 393,
    VNNetMsgRemoteUpgradePercent = 394,
    VNNetMsgRemoteUpgradeVerError = 395,
    VNNetMsgRemoteUpgrading = 396,
    VNNetMsgRemoteUpgradeVerSame = 397,
    VNNetMsgRemoteUpgradeLanguageError = 398,
    VNNetMsgRemoteInUserInterface = 399,
    VNNetMsgRemoteUpgradeIPCPercent = 402,
    MsgRemoteUpgradeWriteFlashInProgress = 764
};

/* Codes without a name in the status table. */
#define VNNET_STATUS_PUSH_PARAM_OK 123u
#define VNNET_STATUS_PUSH_PARAM_FAIL 124u
#define VNNET_STATUS_SAVE_PASSWORD_OK 125u
#define VNNET_STATUS_SAVE_PASSWORD_FAIL 126u
#define VNNET_REPORT_NO_USER_NAME 60000u
/* The SDK's own error space: VNNetGetLastError reports errno values with one of these bits. */
#define VNNET_ERROR_BITS 0xE1010000u
#define VNNetEDualtalkBusy 0xE1010001u

/* Results of requests answered on the command connection. */
#define VNNET_RESULT_FAIL 0
#define VNNET_RESULT_OK 1
#define VNNET_RESULT_NO_RIGHT 2

/* ---------------------------------------------------------------------------------------
 * Callback types
 * ------------------------------------------------------------------------------------- */
struct SearchDevRsp;
struct RecordDayOutlineRsp;
struct RecordDetailRsp;
struct NewRecordDetailRsp;
struct QueryStatusCallbackInfo;
struct ThumbnailsDecode;
struct ChannelThumbnailsDecode;
struct VNNetPictureFrameInfo;
struct VNReportHeadOut;

/* The status code travels in the pointer-sized first argument. */
typedef void (*VNNetConnectionCallbackFun)(void* status, void* user);
typedef void (*VNNetAlarmRptCallbackFun)(uint16_t type, void* data, uint32_t size, void* user);
typedef void (*VNNetPreviewDataCallbackFun)(void* frame, uint32_t size, void* user);
typedef void (*VNNetPreviewStatusCallbackFun)(void* status, void* user);
typedef void (*VNNetSearchDevCallbackFun)(const struct SearchDevRsp* device, void* user);
typedef void (*VNNetQueryRecordDayOutlineCallbackFunEx)(struct RecordDayOutlineRsp* records, uint32_t count, void* user);
typedef void (*VNNetQueryRecordDetailCallbackFunEx)(struct RecordDetailRsp* records, uint32_t count, void* user);
typedef void (*VNNetNewQueryRecordDetailCallbackFunEx)(struct NewRecordDetailRsp* records, uint32_t count, void* user);
typedef void (*VNNetQueryRecordStatusCallbackFun)(struct QueryStatusCallbackInfo* info, void* user);
/* Returns non-zero when the consumer took the frame; a null frame of size 0 ends the data. */
typedef int (*VNNetRecordPlayDataCallbackFun)(void* frame, uint32_t size, void* user);
typedef void (*VNNetRecordStatusCallbackFun)(uint32_t status, void* user);
typedef void (*VNNetDualtalkDataCallbackFun)(void* frame, uint32_t size, void* user);
typedef void (*VNNetDualtalkStatusCallbackFun)(int32_t status, void* user);
/* progress: the percent for 394, the address of a channel progress record for 402, else 0. */
typedef void (*VNNetRemoteUpgradeCallbackFun)(uint32_t status, void* progress, void* user);
typedef void (*VNNetPlaybackThumbnailsCallbackFun)(struct ThumbnailsDecode* decode, void* user);
typedef void (*VNNetChannelThumbnailsCallbackFun)(struct ChannelThumbnailsDecode* decode, void* user);
typedef void (*VNNetTimingCallbackFun)(void* answer, void* user);
typedef void (*VNNetGetPictureDataCallbackFun)(struct VNNetPictureFrameInfo* picture, void* user);
typedef void (*VNNetGetPictureStatusCallbackFun)(void* status, void* user);
typedef void (*VNNetDownloadRecordStatusCallbackFun)(uint32_t status, uint32_t param, void* user);
typedef void (*VNNetDownloadRecordStatusCallbackExFun)(uint32_t status, uint32_t param, uint32_t fileIndex, void* user);
typedef void (*VNNetAlarmRequestInfoDataCallbackFun)(const char* data, int32_t size, const struct VNReportHeadOut* head, void* user);
typedef void (*VNNetAlarmParamInfoDataCallbackFun)(const char* json, int32_t size, void* user);
/* status 1: the parameter channel is open; 2: it has closed. */
typedef void (*VNNetAlarmRequestStatusCallbackFun)(void* status, void* user);
typedef void (*VNNetP2PProcessCallbackFun)(const char* json, void* user);

/* ---------------------------------------------------------------------------------------
 * Records on the wire (packed, little-endian)
 * ------------------------------------------------------------------------------------- */
#pragma pack(push, 1)

/* A calendar time as the devices send it. */
typedef struct DateTime {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t reserved;
} DateTime;

/* One device found by the LAN search; answers are cut or zero-filled to this size. */
typedef struct SearchDevRsp {
    char ip[16];
    uint8_t reserved0[36];
    char netmask[16];
    char gateway[16];
    char dns1[16];
    char dns2[16];
    int32_t mediaPort;
    int32_t webPort;
    int32_t netMode; /* 0 DHCP, 1 PPPoE, 2 static */
    char devType[28];
    uint64_t devTypeCode;
    char version[40];
    char devName[36];
    char mac[36];
    int32_t channelCount;
    uint8_t reserved1[2];
    char p2pId[72];
    int8_t analogChannelCount;
    uint8_t reserved2[93];
} SearchDevRsp;

/* Network settings change: the request of VNNetSetNewDevInfoEx and the body of message 13. */
typedef struct VNNetNewDevInfoParam {
    char tag[16];
    char userName[64];
    char password[64];
    uint8_t curIp[4];
    uint8_t newIp[4];
    uint8_t netmask[4];
    uint8_t gateway[4];
    uint8_t dns1[4];
    uint8_t dns2[4];
    char mac[40];
    uint64_t devTypeCode;
    int32_t mediaPort;
    int32_t webPort;
    uint8_t netMode;
    uint8_t option1;
    uint8_t option2;
    uint8_t pointToPoint;
    uint8_t reserved[516];
} VNNetNewDevInfoParam;

/* The older settings body (message 12) and the request of VNNetSetNewDevInfo. */
typedef struct VNNetOldDevInfo {
    char tag[16];
    char userName[10];
    char password[14];
    uint8_t curIp[4];
    uint8_t newIp[4];
    uint8_t netmask[4];
    uint8_t gateway[4];
    uint8_t dns1[4];
    uint8_t dns2[4];
    uint16_t mediaPort;
    uint16_t webPort;
    uint8_t netMode;
    uint8_t option1;
    uint8_t option2;
    uint8_t reserved;
    uint64_t devTypeCode;
    char mac[36];
} VNNetOldDevInfo;

/* Body of every record query (message types 111 and 112). */
typedef struct RecordQueryReq {
    uint32_t channel; /* month query: channel mask word 0 */
    DateTime begin;
    DateTime end;
    uint32_t recordType;
    uint32_t channelMaskExt[7]; /* month query: mask words 1 to 7 */
    uint32_t reserved;
    uint8_t streamType;
    uint8_t option;
    uint16_t count;
    uint32_t extra;
    uint8_t extension[72];
} RecordQueryReq;

typedef struct RecordDayOutlineRsp {
    uint32_t StructSize;
    uint8_t deviceDate[3];
    uint8_t day; /* day of the month that holds recordings */
    uint8_t flags[4];
} RecordDayOutlineRsp;

typedef struct RecordDetailRsp {
    uint32_t StructSize;
    DateTime begin;
    DateTime end;
    uint32_t recordType;
    uint32_t size;
} RecordDetailRsp;

typedef struct NewRecordDetailRsp {
    uint32_t StructSize;
    DateTime begin;
    DateTime end;
    uint32_t recordType;
    uint32_t size;
    uint8_t extra[20]; /* used by the download and thumbnail sessions */
} NewRecordDetailRsp;

/* Body of a PTZ command (message type 101). */
typedef struct PTZControlReq {
    uint32_t channel;
    uint32_t flag;  /* moves: 0 start, 1 stop; presets: the 1-based preset number */
    uint32_t speed;
    uint32_t param[8];
} PTZControlReq;

/* Answer record of one playback thumbnail. */
typedef struct PlaybackThumbnailRsp {
    uint32_t size;
    uint32_t FrameSize; /* frame head plus picture bytes; 0 when there is no picture */
    uint8_t picType;    /* 1 JPEG, 2 PNG */
    uint8_t device0[55];
    NewRecordDetailRsp entry; /* the request entry it answers */
} PlaybackThumbnailRsp;

/* Answer record of one channel thumbnail. */
typedef struct ChannelThumbnailRsp {
    uint32_t size;
    uint8_t device0[8];
    uint32_t picSize;
    uint8_t device1;
    uint8_t picType; /* 2 PNG, anything else JPEG */
    uint8_t device2[22];
} ChannelThumbnailRsp;

/* Channel thumbnail request entry; its contents are the device's. */
typedef struct SnapPicForP2PReq {
    uint32_t structSize;
    uint8_t data[52];
} SnapPicForP2PReq;

/* The last eight bytes of a report frame's head. */
typedef struct VNReportHeadOut {
    uint8_t type; /* 0: snapshot report */
    uint8_t version;
    uint8_t reserved[6];
} VNReportHeadOut;

/* Reports read by the client. */
typedef struct VnNetAlarmRpt {
    uint32_t enableBits;
    uint32_t alarmBits;
    DateTime time;
    uint8_t reserved0[12];
    uint32_t enableExt[8];
    uint32_t alarmExt[8];
    uint8_t reserved1[8];
    uint32_t flags;
    uint8_t reserved2[512];
} VnNetAlarmRpt;

typedef struct DevStatRpt {
    int32_t channel;
    int32_t state;
    DateTime time;
    uint8_t reserved[8];
    uint32_t flags;
    uint8_t reserved1[8];
} DevStatRpt;

typedef struct HddStatusRpt {
    uint8_t HddStatus;
    uint8_t reserved[3];
    char HddSN[32];
    DateTime time;
} HddStatusRpt;

/* Per-channel progress of a camera upgrade through a recorder (status 402). */
typedef struct VNNetRemoteUpgradeChannelProgress {
    uint32_t size;
    uint32_t channel;
    uint8_t finished;
} VNNetRemoteUpgradeChannelProgress;

/* 40-byte head of a parameter import block; the file data follows it. */
typedef struct VNNetParamImportParam {
    uint32_t totalLength;
    uint32_t dataLength;
    uint8_t reserved[32];
} VNNetParamImportParam;

/* Body of the device's login answer (VNNetGetDevInfo copies it); unlisted bytes are the device's. */
typedef struct DevLoginRsp {
    uint32_t LowType;
    uint32_t HighType; /* bits 8-11: the device kind */
    char DevVer[36];
    char DeviceName[36];
    char MacAddr[36];
    uint32_t DeviceID;
    uint32_t UserSetRight;
    uint32_t PreviewChannel; /* bit c: channel c, channels 0-31 */
    uint32_t PlayBackChannel;
    uint32_t BackupChannel;
    uint32_t PtzControlChannel;
    uint8_t UserPreview;
    uint8_t UserPlayBack;
    uint8_t UserBackup;
    uint8_t UserPtzControl;
    uint8_t reserved144[16];
    uint32_t UserKey; /* the login identifier */
    uint16_t TotalFPS;
    uint8_t ChannelNum;
    uint8_t VideoFormat;
    uint8_t AlarmInNum;
    uint8_t AlarmOutNum;
    uint8_t AIAnalyzeCap;
    uint8_t AIAnalyzeChannels;
    uint8_t SerialNum;
    uint8_t ISAdmin;
    uint8_t AudioNum;
    uint8_t ResolutioFrameFix;
    uint8_t PreviewOff;
    uint8_t VideoCoverNum;
    uint8_t SupportSpot;
    uint8_t SubStreamMin;
    uint8_t SubStreamMax;
    uint8_t PlatformSupport;
    uint16_t ChnInfoSize; /* extension part of the answer, see VNNetGetDevInfoEx */
    uint8_t SubStreamRestrict;
    uint8_t DualtalkShowTag;
    uint8_t RouterShowTag;
    uint8_t LANShowTag;
    uint32_t PlatFormShowTag;
    char ProductName[24];
    uint32_t PlatFormSwitch;
    uint8_t VideoActivateSwitch;
    uint8_t MotionMode;
    uint8_t ResolutionMode;
    uint8_t HidePhonePage;
    uint8_t UpgradeType;
    uint8_t ElecLockFlag;
    uint16_t TotalFPS_960;
    uint32_t AbilityBits;  /* WifiStatus ... MainStreamMutex */
    uint8_t AbilityBits2;  /* NewAapterQTParamFlag ... MaintainUserEnabled */
    uint8_t MaxPOENum;
    uint8_t UiType;
    uint8_t ChipNum;
    uint32_t ProtocolType;
    uint8_t Flags240; /* bit 5 show version, bit 7 PPPoE */
    uint8_t reserved241[3];
    uint8_t Flags244; /* bits 0-3 hybrid recorder, bit 5 custom protocol */
    uint8_t AnalogChNum;
    uint8_t reserved246;
    uint8_t Flags247; /* bit 1 zero channel, bit 2 alarm-channel query, bit 3 coaxial, bits 4-7 eSATA */
    char P2PID[34];
    uint8_t PlaybackCapability;
    uint8_t PushType;
    uint8_t reserved284[2];
    uint8_t RemoteSearchLogFlag;
    uint8_t Flags287; /* bit 1 dome, bit 4 new e-mail test, bit 5 user-name flag */
    uint32_t PreviewChannel_EX[8]; /* word n, bit b: channel 32 + 32n + b */
    uint32_t PlayBackChannel_EX[8];
    uint32_t BackupChannel_EX[8];
    uint32_t PtzControlChannel_Ex[8];
    uint32_t PageControl;
    uint8_t isFishEye;
    uint8_t isSupportHard_dec;
    uint8_t curShowMode;
    uint8_t curStreamNum;
    uint8_t fishEyeflag;
    uint8_t reserved425[5];
    uint8_t PreviewNum;
    uint8_t DefualtStream;
    uint32_t PageControl2;
    uint32_t mixZoomPosition;
    uint32_t maxZoomPosition;
    uint32_t mixFocusPosition;
    uint32_t maxFocusPosition;
    uint8_t PTZVersion;
    uint8_t reserved453[7];
    uint8_t WizardFlag; /* bit 0 */
    uint8_t PirAreaMode;
    uint8_t TalkMode;
    uint8_t reserved463;
    uint32_t ControlBit;
    uint8_t reserved468[32];
    uint32_t ControlBit2;
    uint8_t reserved504[4];
    uint32_t AutoLogoutTime;
    uint8_t CloudVideoUploadLimit;
    uint8_t UserId;
    uint8_t reserved514[2];
    uint32_t PreviewCover[8];
    uint32_t PushInfoType;
    uint32_t ControlBitArr[8];
    uint32_t EncodeAbilities;
    char DeviceType[36];
    char SerialNumber[96];
    uint8_t CloudPicUploadLimit;
    uint8_t FtpVideoUploadLimit;
    uint8_t FtpPicUploadLimit;
    uint8_t reserved723[5];
    uint32_t IPCNetModes;
    uint8_t reserved732[500];
} DevLoginRsp;

/* Status of all channels (report 610). */
typedef struct DevAllStatusRpt {
    DateTime AlarmTime;
    uint32_t RecordEnable;
    uint32_t RecordStatus;
    uint32_t MotionEnable;
    uint32_t MotionStatus;
    uint32_t IOEnable;
    uint32_t IOStatus;
    uint32_t VLossStatus;
    uint8_t HddStatus[8];
    uint8_t reserved44[256];
    uint8_t RecordAllStatus[32];
    uint8_t FtpNewVersFlag;
    uint8_t reserved333[2];
    uint8_t zeroChSwitch;
    uint32_t AudioStatus;
    uint16_t FaceAlarmBits; /* bits 7-8: a camera's face alarm */
    uint8_t reserved342[2];
    uint32_t IntelligentChnStatus;
    uint32_t IntelligentChnStatusExt[6];
    uint32_t IntelligentStatus;
    uint32_t CameraCoverSwitch;
    uint32_t CameraCoverState;
    uint32_t MotionStatusExt[8];
    uint32_t IOStatusExt[8];
    uint8_t RecordAllStatusExt[8][32];
    uint32_t PIRStatusExt[8];
    uint32_t SmokeStatusExt[8];
    uint8_t PageIntelligentChn[128];
    uint8_t InputNum[256];
    uint8_t OutputNum[256];
    uint32_t PirEnable;
    uint32_t PirStatus;
    uint8_t reserved1416[577];
    uint8_t PageIntelligentChnExt[128];
    uint8_t reserved2121[3];
    uint32_t AlarmSwitch;
    uint8_t reserved2128[92];
} DevAllStatusRpt;

/* One channel's record inside the channel status report (611). */
typedef struct DevChnInfo {
    uint32_t LowType;
    uint32_t HighType;
    char CurChnName[20];
    int8_t CurChnState;
    int8_t RecState;
    int8_t CurRecType;
    int8_t MDState;
    int8_t IOState;
    int8_t VLossState;
    int8_t HddState;
    int8_t MDSchedule;
    int8_t AlarmSchedule;
    uint8_t ChannelNum;
    uint8_t IPCDevTypeFlag;
    uint8_t reserved39;
    uint32_t ProtocolType;
    uint32_t Abilities;
    char chnName_EX[128];
    int8_t chnMode;
    uint8_t u8WirelessIpcType;
    uint8_t reserved178[6];
    uint32_t AbilitiesEx;
    uint32_t AbilitiesArr[8];
} DevChnInfo;

typedef struct RemoteChnStatusRpt {
    int32_t size; /* size of one record; the records follow every `size` bytes */
    uint8_t reserved4[4];
    DevChnInfo info;
    uint8_t reserved228[84];
} RemoteChnStatusRpt;

/* Parameter type 524: the device's date, time, time zone and NTP server, 96 bytes. The
 * second lies before the minute. */
typedef struct VNNet_SysTemDateAndTime_s {
    char zone[16];
    uint8_t dateTimeType;   /* 0 manual, 1 NTP */
    uint8_t daylightSaving; /* non-zero is on */
    uint16_t zoneSource;    /* manual write: 1 this computer's clock and zone, 0 the record's own */
    uint32_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t second;
    uint8_t minute;
    uint8_t verodiStandard; /* 1 when the device answers "standard-verodi" */
    uint8_t ntpAddressType; /* 0 IPv4, 1 IPv6, 2 DNS name */
    uint8_t reserved31;
    char ntpAddress[64];
} VNNet_SysTemDateAndTime_s;

/* Parameter type 505: the login user's entry in the device's user list, 65 bytes. */
typedef struct VNNet_UserRecord_s {
    char user[32];
    char password[32];
    uint8_t administrator; /* 1 when the user's level is Administrator */
} VNNet_UserRecord_s;

/* Parameter type 502: device information, 620 bytes. */
typedef struct VNNet_DeviceInfo_s {
    uint32_t StructSize;
    char DeviceName[36];
    uint32_t DeviceID;
    uint8_t TvSystem;
    char DeviceType[36];
    char MacAddr[36];
    char SoftwareVer[36];
    char HardwareVer[36];
    char IEVer[36];
    char IpAddr[19];
    uint8_t reserved244[8];
    uint32_t WebPort;
    uint8_t reserved256[261];
    char SerialNumberEX[32];
    uint8_t reserved549[71];
} VNNet_DeviceInfo_s;

/* Parameter type 511: IPv4 network settings and ports, 280 bytes. Addresses are four
 * bytes, first byte first. */
typedef struct VNNet_NetworkInfo_s {
    uint32_t StructSize;
    uint8_t IPAddr[4];
    uint8_t NetMask[4];
    uint8_t GateWay[4];
    uint32_t Port;    /* RTSP port */
    uint32_t WebPort; /* HTTP port */
    uint8_t NetworkMode; /* 1 fixed address, 0 DHCP */
    uint8_t UseUPNP;
    uint16_t MobilePort;
    uint8_t dns1[4];
    uint8_t dns2[4];
    uint8_t reserved36[232];
    uint8_t EnableDHCP; /* 1 DHCP, 0 fixed address */
    uint8_t reserved269[11];
} VNNet_NetworkInfo_s;

/* One offered resolution of a stream encoding record, with its frame-rate range and the
 * bit-rate choices allowed with it (bit i: entry i of the bit-rate table). */
typedef struct VNNetNew_ResolutionRateRange_t {
    uint8_t FrameRateMin;
    uint8_t FrameRateMax;
    uint8_t Reserved[2];
    uint16_t ResolutionWidth;
    uint16_t ResolutionHight;
    uint32_t BitrateRange;
} VNNetNew_ResolutionRateRange_t;

/* Stream encoding record of the main, sub and mobile streams (parameter types 570-572). */
typedef struct VNNetNew_StreamEncodeSet_t {
    uint32_t StructSize;
    uint8_t Reserved0[4];
    uint8_t BitRateMode;
    uint8_t Bitrate;
    uint16_t CustomBitrate; /* kbit/s */
    uint8_t BitrateType;
    uint8_t VideoQuality;
    uint8_t AudioSwitch;
    uint8_t Num; /* valid entries of Resolution */
    uint8_t IFrameInterval;
    uint8_t Fps;
    uint8_t ResolutionsetIndex;
    uint8_t HaveAudio;
    VNNetNew_ResolutionRateRange_t Resolution[8];
    uint8_t VideoSwitch;
    uint8_t AudioEncType;
    uint8_t VideoEncType;
    uint8_t ProfileLevel; /* bits 4-7: supported H.264 profiles; bits 0-3: the current one */
    uint8_t UsedEncType;
    uint8_t AMRSwitch;
    uint8_t SoleResolutionMode;
    uint8_t Flags;
    uint8_t Reserved1[8];
} VNNetNew_StreamEncodeSet_t;

/* Parameter type 508: one channel's colour values, 24 bytes. */
typedef struct VNNet_SoleColorSet_t {
    uint32_t StructSize;
    uint32_t Channel; /* channel selector */
    uint8_t Chroma;
    uint8_t Brightness;
    uint8_t contrast;
    uint8_t saturation;
    uint8_t RestoreDefault; /* 1 asks the device to restore its default colours */
    uint8_t Sharpness;
    uint16_t Flags;
    uint8_t Gamma;
    uint8_t Chroma2;
    uint8_t Brightness2;
    uint8_t contrast2;
    uint8_t saturation2;
    uint8_t Sharpness2;
    uint8_t Reserved22[2];
} VNNet_SoleColorSet_t;

/* Parameter type 587: one channel's camera image modes, 104 bytes. */
typedef struct VNNetNew_CameraSet_t {
    uint32_t StructSize;
    uint32_t Channel; /* channel selector */
    uint8_t IRCutMode; /* 0 on, 1 off, 2 auto */
    uint8_t IRCutDelay;
    uint8_t IRCutSensitive;
    uint8_t Mirror;
    uint8_t Flip;
    uint8_t Rotate;
    uint8_t BackLightMode; /* 0 off, 1 on */
    uint8_t BackLightLevel;
    uint8_t R3dnrMode;
    uint8_t R3dnrThreshTarget;
    uint8_t DwdrMode; /* 0 off, 1 on */
    uint8_t DwdrStrength;
    uint8_t GainControlMode;
    uint8_t WBMode; /* 0 auto, 1 manual */
    uint8_t Rgain;
    uint8_t Ggain;
    uint8_t Bgain;
    uint8_t ShutterMode;
    uint8_t Reserved26;
    uint8_t AgcMode;
    int32_t eShutterSpeed;
    uint8_t FlickerCtrl;
    uint8_t DefogMode;
    uint8_t DefogStrength;
    uint8_t IRISMode;
    uint8_t autoFocus;
    uint8_t LEDEnable;
    uint8_t StartHour;
    uint8_t StartMinute;
    uint8_t StartSecond;
    uint8_t Reserved41;
    uint8_t EndHour;
    uint8_t EndMinute;
    uint8_t EndSecond;
    uint8_t Reserved45;
    uint8_t HideRotate;
    uint8_t GainSwitch;
    uint8_t ColorGain;
    uint8_t BrightGain;
    uint8_t R2dnrMode;
    uint8_t DefogFakeLottery;
    uint8_t Reserved52[2];
    uint8_t BackLightZone;
    uint8_t AntiShakeEnable;
    uint8_t AntiShakeLevel;
    uint8_t AntiShakeLevelFlag;
    uint8_t BackLightLevelCheck;
    uint8_t WDRFlag;
    uint8_t HLCSwitch;
    uint8_t HLCStrength;
    uint8_t IRLEDBrightness;
    uint8_t IRLEDStrength;
    uint8_t IRLEDStrengthEx;
    uint8_t IRLEDNum;
    uint8_t Reserved66[38];
} VNNetNew_CameraSet_t;

/* Parameter type 516: one channel's motion alarm, 440 bytes. The detection area holds the
 * cell bits row by row, eight cells per byte, the first cell in bit 0. */
typedef struct VNNetMotionAlarmSet_t {
    uint32_t StructSize;
    uint32_t ChannelMask;
    uint8_t Sensitivity; /* level 0 (least) to 7 (most sensitive) */
    uint8_t ChnSwitch;
    uint8_t SendEmail;
    uint8_t BuzzerMooTime;
    uint32_t RecordChannel;
    uint8_t RecordDelayTime;
    uint8_t Record;
    uint8_t ShowMessage;
    uint8_t FullScreen;
    uint8_t RegionSetting[32];
    uint8_t MbRow; /* cell rows */
    uint8_t MbCol; /* cell columns */
    uint8_t AlarmOut;
    uint8_t AlarmOutTime;
    uint8_t AlarmOutManager[16];
    uint8_t BlockRegion[200];
    uint8_t FtpLink;
    uint8_t PushSwitch;
    uint8_t WirelessAlarmSensor;
    uint8_t LlluminationRing;
    uint8_t AudioAlert;
    uint8_t AudioSelect;
    uint8_t AlarmDurationTime;
    uint8_t CloudNotify;
    uint8_t Pirflag;
    uint8_t SensitivityExNight;
    uint8_t onlySDexit;
    uint8_t sendToFTP;
    uint8_t LightLinkage;
    uint8_t LoudSpeaker;
    uint8_t Distance;
    uint8_t PageBit;
    uint8_t FtpVideoLink;
    uint8_t CloudPicUpload;
    uint8_t CloudVideoUpload;
    uint8_t FTPUpload;
    uint8_t Reserved292[2];
    uint8_t Snapshot;
    uint8_t Reserved295[17];
    uint32_t RecordChannel_EX[8];
    uint8_t AlarmOutManagerEx[96];
} VNNetMotionAlarmSet_t;
/* Parameter type 573: the per-channel live settings, 1552 bytes; the ONVIF SDK maps its
 * channel-name and date-time overlays. Positions are pixels of the reference frame. */
typedef struct VNNetNew_SoleLivingset_t {
    uint32_t StructSize;
    uint8_t Reserved4[4];
    uint16_t ChnNamePos_X;
    uint16_t ChnNamePos_Y;
    uint16_t DateTimePos_X;
    uint16_t DateTimePos_Y;
    char ChnName[40];
    uint8_t ChnNameFlag;     /* 1: the channel-name overlay is shown */
    uint8_t PreviewTimeFlag; /* 1: the date-time overlay is shown */
    uint8_t TimeMode : 4;    /* 0 "HH:mm:ss", 1 "hh:mm:ss tt" */
    uint8_t DateMode : 4;    /* 0 "MM/dd/yyyy", 1 "yyyy-MM-dd", 2 "dd/MM/yyyy", 3 "yyyy/MM/dd" */
    uint8_t Reserved59[205];
    char MulitRowOsdContent[11][64]; /* on a read: the date formats the camera offers */
    uint8_t Reserved968[584];
} VNNetNew_SoleLivingset_t;

#pragma pack(pop)

/* ---------------------------------------------------------------------------------------
 * Records that cross the interface (natural alignment)
 * ------------------------------------------------------------------------------------- */

/* Login request of VNNetConnectionStartEx. */
typedef struct VNNetConnectionParam {
    const char* address;
    uint32_t port; /* above 65535 the start fails */
    const char* user;
    const char* password;
    uint64_t notifyHandle;
    uint32_t reserved;
    void* userData;
    uint8_t autoReconnect;
    VNNetAlarmRptCallbackFun reportCallback;
    uint8_t alarmSubscribe;
    VNNetConnectionCallbackFun statusCallback;
    int32_t connectionType; /* 0 direct TCP; others P2P or lookup */
    const char* server;
    uint8_t loginOption;
    uint8_t oemType;
} VNNetConnectionParam;

/* The older login request of VNNetConnectionStart: VNNetConnectionParam without its last
 * four fields, which count as zero. */
typedef struct VNNetOldConnectionParam {
    const char* address;
    uint32_t port;
    const char* user;
    const char* password;
    uint64_t notifyHandle;
    uint32_t reserved;
    void* userData;
    uint8_t autoReconnect;
    VNNetAlarmRptCallbackFun reportCallback;
    uint8_t alarmSubscribe;
    VNNetConnectionCallbackFun statusCallback;
} VNNetOldConnectionParam;

/* Request of VNNetInitLog: path, the thirteen area switches, the log directory. */
typedef struct VNNetInitLogParam {
    char logPath[256];
    uint8_t enableNetErr;
    uint8_t enableBroadcastStatus;
    uint8_t enableConnStatus;
    uint8_t enableLoginStatus;
    uint8_t enableMsgStatus;
    uint8_t enablePreviewStatus;
    uint8_t enableFrameData;
    uint8_t enableRecordPlayStatus;
    uint8_t enableDualtalkStatus;
    uint8_t enableDownloadRecordStatus;
    uint8_t enableRemoteUpgradeStatus;
    uint8_t enableRemoteParamImportStatus;
    uint8_t enableP2PStatus;
    const char* directory;
} VNNetInitLogParam;

typedef struct VNNetP2PServerInfo {
    char mainAddress[128];
    uint32_t mainPort;
    char subAddress[128];
    uint32_t subPort;
    uint8_t reserved[256];
} VNNetP2PServerInfo;

typedef struct VNNetPreviewParam {
    uint32_t channel;
    uint8_t streamType; /* 0 main, 1 sub, 2 mobile */
    uint8_t content;
    uint8_t timePosition;
    uint32_t protocol; /* 1 UDP, anything else TCP */
    uint8_t autoReconnect;
    VNNetPreviewDataCallbackFun dataCallback;
    void* userData;
    void* reserved; /* the ONVIF preview puts its native view here */
    uint32_t reserved1;
    VNNetPreviewStatusCallbackFun statusCallback;
} VNNetPreviewParam;

typedef struct VNNetSearchDevParam {
    VNNetSearchDevCallbackFun callback;
    void* userData;
    int8_t oemType;
    char startAddress[64];
    char stopAddress[64];
} VNNetSearchDevParam;

/* Record search */
typedef struct QueryStatusCallbackInfo {
    uint8_t noRight; /* 1: the device refused the query for lack of rights */
    uint8_t reserved[255];
} QueryStatusCallbackInfo;

typedef struct VNNetQueryRecordParam {
    uint32_t subType; /* 101 day detail, 102 month outline */
    RecordQueryReq body;
    void (*detailCallback)(struct RecordDetailRsp* record, void* user);
    void (*outlineCallback)(struct RecordDayOutlineRsp* record, void* user);
    void* userData;
} VNNetQueryRecordParam;

typedef struct VNNetQueryRecordParamEx {
    uint32_t subType;
    RecordQueryReq body;
    void (*detailCallback)(struct RecordDetailRsp* record, void* user);
    void (*outlineCallback)(struct RecordDayOutlineRsp* record, void* user);
    void* userData;
    uint8_t streamType;
    VNNetQueryRecordStatusCallbackFun statusCallback;
    uint32_t extra;
} VNNetQueryRecordParamEx;

typedef struct VNNetRecordByMonthParam {
    uint32_t channelMask[8];
    uint32_t recordType;
    uint8_t streamType;
    uint8_t reserved[6];
    uint8_t option;
    uint8_t extension[72];
    DateTime begin;
    DateTime end;
    void (*outlineCallback)(struct RecordDayOutlineRsp* record, void* user);
    void* userData;
    VNNetQueryRecordDayOutlineCallbackFunEx outlineCallbackEx;
    VNNetQueryRecordStatusCallbackFun statusCallback;
    uint32_t extra;
} VNNetRecordByMonthParam;

typedef struct VNNetRecordByDayParam {
    uint32_t channel;
    uint32_t recordType;
    uint8_t streamType;
    uint8_t reserved[6];
    uint8_t option;
    uint8_t extension[72];
    DateTime begin;
    DateTime end;
    uint32_t mode; /* 1, 2 per record; 3, 4 whole array */
    /* Called through the type of the mode's form, which the function must have:
     * 1 void (*)(struct RecordDetailRsp*, void*), 2 void (*)(struct NewRecordDetailRsp*, void*),
     * 3 VNNetQueryRecordDetailCallbackFunEx, 4 VNNetNewQueryRecordDetailCallbackFunEx. */
    void* callback;
    void* userData;
    VNNetQueryRecordStatusCallbackFun statusCallback;
    uint32_t extra;
    uint16_t count;
} VNNetRecordByDayParam;

/* Parameter records */
typedef struct VNNetQueryParamParam {
    uint32_t type;
    void* request;
    uint32_t recordSize;
    void (*recordCallback)(void* record, void* user);
    uint32_t elementSize;
    void (*elementCallback)(void* element, void* user);
    void* userData;
    uint32_t timeoutMs; /* 0: 25000 */
} VNNetQueryParamParam;

typedef struct VNNetQueryParamParamEx {
    uint32_t type;
    void* request;
    void* recordBuffer;
    uint32_t recordSize;
    void* elementBuffer;
    uint32_t elementSize;
    uint32_t elementCapacity;
    uint32_t timeoutMs;
} VNNetQueryParamParamEx;

typedef struct VNNetQueryTemporaryParamParam {
    uint32_t mainType;
    uint32_t subType;
    void* request;
    void* recordBuffer;
    uint32_t requestSize;
    uint32_t recordSize;
    void (*recordCallback)(void* record, void* user);
    uint32_t elementSize;
    void (*elementCallback)(void* element, void* user);
    void* userData;
} VNNetQueryTemporaryParamParam;

typedef struct VNNetSetParamParam {
    uint32_t type;
    void* record;
    void* list;
    uint32_t count;
    uint32_t timeoutMs;
} VNNetSetParamParam;

typedef struct VNNetSetParamParamEx {
    uint32_t msgType;
    uint32_t subType;
    void* record;
    uint32_t rawSize;
    void* list;
    uint32_t count;
    uint8_t build;
} VNNetSetParamParamEx;

/* Commands */
typedef struct VNNetSimpleCmdParam {
    uint32_t msgType;
    uint32_t subType;
    void* record;
} VNNetSimpleCmdParam;

typedef struct VNNetReqControlParam {
    uint32_t msgType;
    uint32_t subType;
    void* body;
    uint32_t bodySize;
    void* answer;
    uint32_t answerSize;
    uint32_t timeoutMs;
} VNNetReqControlParam;

typedef void (*VNNetJsonAnswerCallback)(const char* text, uint32_t size, void* user);

typedef struct VNNetQueryParamJsonParam {
    uint32_t msgType; /* 429 for JSON parameters */
    const char* json;
    uint32_t size;
    VNNetJsonAnswerCallback callback;
    void* userData;
} VNNetQueryParamJsonParam;

/* Answer of an asynchronous JSON write: accepted is 1 when the device acknowledged with 0. */
typedef void (*VNNetJsonResultCallback)(int accepted, const char* text, uint32_t size, void* user);

typedef struct VNNetSetParamJsonParam {
    uint32_t msgType;
    const char* json;
    uint32_t size;
    VNNetJsonResultCallback callback;
    void* userData;
    uint8_t singleAnswer;
} VNNetSetParamJsonParam;

typedef struct VNNetAsyncQueryParamJsonParam {
    uint32_t msgType;
    const char* json;
    uint32_t size;
    VNNetJsonAnswerCallback callback;
    void* userData;
    uint8_t singleAnswer;
} VNNetAsyncQueryParamJsonParam;

typedef struct VNNetRemoteTestParam {
    uint32_t msgType; /* 723: parameter-test form */
    void* body;
    uint32_t bodySize;
    void* userData;
    /* type: the answer's message type, or 367 / 723 for those tests */
    void (*callback)(uint32_t type, void* answer, uint32_t size, void* user);
} VNNetRemoteTestParam;

typedef struct VNNetQueryOrDelPictureParam {
    uint32_t subType; /* 104 query, 105 delete */
    RecordQueryReq body;
    void (*listCallback)(struct RecordDetailRsp* record, void* user);
    void (*deleteCallback)(uint32_t ackFlag, void* body);
    void* userData;
} VNNetQueryOrDelPictureParam;

/* One-shot transfers and connections */
typedef struct VNNetDevCaptureParam {
    uint32_t channel;
    uint8_t reserved[12];
    char path[260];
    uint8_t reserved1[4];
    uint64_t option; /* the client sends 8 */
} VNNetDevCaptureParam;

typedef struct VNNetQueryLogParam {
    const void* criteria; /* 24 bytes */
    void* userData;
    void (*callback)(void* data, uint32_t size, void* user);
} VNNetQueryLogParam;

typedef struct VNNetExportBackupParam {
    void* userData;
    void (*callback)(void* data, uint32_t size, void* user);
} VNNetExportBackupParam;

/* Request of VNNetStartSendPushParam and VNNetStartSavePasword. */
typedef struct VNNetOneShotConnectionParam {
    const char* address;
    uint32_t port;
    int32_t connectionType;
    const char* server;
    void* userData;
    VNNetConnectionCallbackFun statusCallback;
    const void* data;
    uint32_t size;
} VNNetOneShotConnectionParam;

/* Sessions */
typedef struct VNNetRecordPlayParam {
    uint32_t channel;
    uint32_t recordType;
    DateTime begin;
    DateTime end;
    VNNetRecordPlayDataCallbackFun dataCallback;
    VNNetRecordStatusCallbackFun statusCallback;
    void* userData;
    void* reserved;
    uint32_t reserved1;
    uint8_t streamType;
    uint8_t control;
    uint8_t startMark0;
    uint8_t startMark1;
    uint32_t extra;
    uint8_t reserved2[64];
} VNNetRecordPlayParam;

typedef struct VNNetDualtalkParam {
    VNNetDualtalkDataCallbackFun dataCallback;
    void* userData;
    void* reserved;
    uint32_t reserved1;
    uint8_t channelTalk;
    uint8_t fullDuplex;
    uint8_t analogAudio;
    uint32_t channel;
    VNNetDualtalkStatusCallbackFun statusCallback;
    uint8_t reserved2[64];
} VNNetDualtalkParam;

typedef struct VNNetRemoteUpgradeParam {
    const char* path;
    VNNetRemoteUpgradeCallbackFun callback;
    void* userData;
    uint32_t fileType; /* 3 to 7 */
    uint32_t channelMask;
    uint32_t pauseMs;
    uint32_t unused;
    uint32_t channelMaskExt[8];
} VNNetRemoteUpgradeParam;

typedef struct VNNetPlaybackThumbnailsParam {
    struct NewRecordDetailRsp* list_param;
    int32_t list_param_size;
    VNNetPlaybackThumbnailsCallbackFun callback;
    void* userData;
    const char* folder;
    uint32_t picType;
} VNNetPlaybackThumbnailsParam;

typedef struct VNNetChannelThumbnailsParam {
    struct SnapPicForP2PReq* list_param;
    int32_t list_param_size;
    VNNetChannelThumbnailsCallbackFun callback;
    void* userData;
    const char* folder;
    uint32_t picType;
} VNNetChannelThumbnailsParam;

typedef struct ThumbnailsDecode {
    struct PlaybackThumbnailRsp* rsp;
    void* frame; /* VNFrameHead, then the picture bytes */
    uint32_t status;
    const char* path;
} ThumbnailsDecode;

typedef struct ChannelThumbnailsDecode {
    struct ChannelThumbnailRsp* rsp;
    uint32_t status;
    const char* path;
    uint8_t reserved[16];
} ChannelThumbnailsDecode;

typedef struct VNNetTimingParam {
    VNNetTimingCallbackFun callback;
    void* userData;
    void* request; /* first i32: the block's own length */
} VNNetTimingParam;

typedef struct VNNetGetPictureParam {
    void* request; /* first u32: its length, at most 64 */
    VNNetGetPictureDataCallbackFun dataCallback;
    VNNetGetPictureStatusCallbackFun statusCallback;
    void* userData;
} VNNetGetPictureParam;

typedef struct VNNetPictureFrameInfo {
    void* picture;
    uint32_t length;
    uint32_t kind; /* 5 when the frame's codec is 5, else 1 */
    uint64_t timeStamp;
    uint8_t reserved[64];
} VNNetPictureFrameInfo;

typedef struct VNNetDownloadByFileParam {
    uint32_t channel;
    uint8_t kind;
    uint32_t listKind; /* 1: RecordDetailRsp entries, 2: NewRecordDetailRsp entries */
    void* list;
    char* paths; /* 512 bytes per entry */
    int32_t count;
    VNNetDownloadRecordStatusCallbackExFun statusCallback;
    void* userData;
    int32_t splitMiB;
    void* specialBackup; /* 512 bytes or null */
    uint32_t passOn;
} VNNetDownloadByFileParam;

typedef struct VNNetDownloadByTimeParam {
    uint32_t channel;
    uint32_t recordType;
    uint8_t kind;
    DateTime begin;
    DateTime end;
    char path[256];
    uint32_t endPackets;
    uint64_t totalSize;
    VNNetDownloadRecordStatusCallbackExFun statusCallback;
    void* userData;
    int32_t splitMiB;
    void* specialBackup;
    uint32_t passOn;
} VNNetDownloadByTimeParam;

typedef struct VNNetDownloadRecordParam {
    uint32_t channel;
    struct RecordDetailRsp* record;
    void* target; /* one 264-byte target entry */
    VNNetDownloadRecordStatusCallbackFun statusCallback;
    void* userData;
} VNNetDownloadRecordParam;

typedef struct VNNetDownloadRecordParamEx {
    uint32_t channel;
    struct RecordDetailRsp* list;
    void* targets; /* 264 bytes each */
    uint32_t count;
    uint8_t singleSpan;
    uint8_t longHead;
    VNNetDownloadRecordStatusCallbackExFun statusCallback;
    void* userData;
} VNNetDownloadRecordParamEx;

typedef struct VNNetNewDownloadRecordParamEx {
    uint32_t channel;
    struct RecordDetailRsp* list;
    void* targets; /* 584 bytes each */
    uint32_t count;
    uint8_t singleSpan;
    uint8_t longHead;
    uint32_t passOn;
    uint8_t reserved[252];
    VNNetDownloadRecordStatusCallbackExFun statusCallback;
    void* userData;
} VNNetNewDownloadRecordParamEx;

/* Download target entries: the short one, and the long one with a private-file password. */
typedef struct VNNetDownloadTarget {
    char path[260];
    uint32_t value;
} VNNetDownloadTarget;

typedef struct VNNetDownloadTargetEx {
    char path[260];
    uint32_t value;
    char password[320];
} VNNetDownloadTargetEx;

typedef struct VNNetAlarmRequestInfoParam {
    VNNetAlarmRequestInfoDataCallbackFun dataCallback;
    VNNetAlarmRequestStatusCallbackFun statusCallback;
    void* userData;
} VNNetAlarmRequestInfoParam;

typedef struct VNNetAlarmParamInfoParam {
    VNNetAlarmParamInfoDataCallbackFun dataCallback;
    VNNetAlarmRequestStatusCallbackFun statusCallback;
    void* userData;
} VNNetAlarmParamInfoParam;

typedef struct VNNetAlarmParamJson {
    const char* param;
    int32_t param_size;
} VNNetAlarmParamJson;

/* ---------------------------------------------------------------------------------------
 * Library state and log
 * ------------------------------------------------------------------------------------- */

/* Sets the log switches and opens the log file; does nothing while a log file is open. */
VN_API void VNNetInitLog(const VNNetInitLogParam* param);
/* The calling thread's errno when it carries one of the bits VNNET_ERROR_BITS, else 0. */
VN_API uint32_t VNNetGetLastError(void);
/* Non-zero: logins that start afterwards begin in the scrambled wire mode. */
VN_API void VNNetSetEncription(uint8_t enable);

/* ---------------------------------------------------------------------------------------
 * Library
 * ------------------------------------------------------------------------------------- */

/* Clears the P2P and log-directory stores and reads the log configuration; returns 1. */
VN_API int32_t VNNetInit(void);
/* Closes the log file and ends the P2P companion link. */
VN_API void VNNetRelease(void);
/* Working directory of the P2P companion programs (at most 259 characters are kept). */
VN_API void VNNetInitDR2PPath(const char* path);
VN_API void VNNetInitP2PServerInfo(const VNNetP2PServerInfo* info);
/* Receives the companion link's state as JSON: {"status":"success"} or {"status":"fail"}.
 * Called on the companion link's receive thread. Returns 0. */
VN_API int32_t VNNetRegisterP2PProcessCallback(VNNetP2PProcessCallbackFun callback, void* user);
VN_API int32_t VNNetInitP2P(void);
VN_API int32_t VNNetCheckP2POnlineStatus(void* request);
VN_API void VNNetP2PEnterBackgroundDestroy(void);

/* ---------------------------------------------------------------------------------------
 * Connections. A handle is the connection's address; the stop function frees it.
 * ------------------------------------------------------------------------------------- */

/* Starts a connection (resolve, connect, log in, keep alive, reconnect); null when the
 * request is null, the port is above 65535 or the connection thread cannot start. */
VN_API void* VNNetConnectionStartEx(const VNNetConnectionParam* param);
VN_API void* VNNetConnectionStart(const VNNetOldConnectionParam* param);
/* Stops the connection, waits for its thread, frees it and sets *handle to null. No
 * callback of the connection runs once it returns. Never call it from such a callback. */
VN_API void VNNetConnectionStop(void** handle);
/* Stops the connection and starts it again from the request it was started with. */
VN_API uint8_t VNNetResetConnection(void* handle);
/* The address and port for the next connect; 0 when the handle or the address is null. */
VN_API uint8_t VNNetSetIPAndPort(void** handle, const char* address, uint16_t port);
VN_API uint8_t VNNetSetAutoReconect(void* handle, uint8_t on);
/* The login answer without its extension part (1), or 0 when not logged in. */
VN_API uint8_t VNNetGetDevInfo(void* handle, void* buffer, uint32_t length);
/* The extension part of the login answer (its length at offset 182). */
VN_API uint8_t VNNetGetDevInfoEx(void* handle, void* buffer, uint32_t length);

/* ---------------------------------------------------------------------------------------
 * Live preview. The handle is the caller's subscription to the connection's one session of
 * that stream; callbacks come on the session's thread. Stop every preview before its
 * connection, and never from one of the preview's own callbacks.
 * ------------------------------------------------------------------------------------- */

/* Joins the running session of the same stream (and asks the device for a key frame) or
 * starts one; null when an argument is null or the session cannot start. */
VN_API void* VNNetStartPreview(void* connection, const VNNetPreviewParam* param);
/* Ends the subscription (the session with its last one) and sets *handle to null. No
 * callback of the subscription runs once it returns. */
VN_API void VNNetStopPreview(void* connection, void** handle);
/* Bits per second received since the previous call; 0 for null arguments. */
VN_API uint64_t VNNetGetPreviewBitRate(void* connection, void* handle);

/* ---------------------------------------------------------------------------------------
 * Commands on the logged-in command connection.
 * ------------------------------------------------------------------------------------- */

/* Sends the request's type and sub type with its framed record (its first u32 is its
 * size; null sends no body) and does not wait; 1 sent, 0 not (null arguments, not logged
 * in, link lost). */
VN_API int32_t VNNetSimpleCmd(void* handle, const VNNetSimpleCmdParam* param);

/* Waiting requests: 1 answered with AckFlag 0, 0 otherwise (PTZ: 2 when refused with 50). */
VN_API int32_t VNNetReqControl(void* handle, VNNetReqControlParam* param);
VN_API int32_t VNNetPTZControl(void* handle, uint32_t command, PTZControlReq* request);
VN_API int32_t VNNetQueryParamJson(void* handle, const VNNetQueryParamJsonParam* param);
VN_API int32_t VNNetSetParamJson(void* handle, const VNNetSetParamJsonParam* param);
/* Sent without waiting: 1 sent, 0 not. */
VN_API int32_t VNNetForceIFrame(void* handle, uint32_t channel, uint8_t streamType);
VN_API void VNNetAlarmSubscribe(void* handle, uint8_t on);
/* Asynchronous requests: the request id (the Seq sent), or 0. */
VN_API uint32_t VNNetAsyncStartQueryParamJson(void* handle, const VNNetAsyncQueryParamJsonParam* param);
VN_API void VNNetAsyncStopQueryParamJson(void* handle, uint32_t id);
VN_API uint32_t VNNetAsyncStartSetParamJson(void* handle, const VNNetSetParamJsonParam* param);
VN_API void VNNetAsyncStopSetParamJson(void* handle, uint32_t id);
VN_API int32_t VNNetRemoteTest(void* handle, const VNNetRemoteTestParam* param);
VN_API uint32_t VNNetRemoteTestEx(void* handle, const VNNetRemoteTestParam* param);
VN_API void VNNetRemoteTestStopEx(void* handle, const VNNetRemoteTestParam* param, uint32_t id);
VN_API uint32_t VNNetQueryOrDelPicture(void* handle, const VNNetQueryOrDelPictureParam* param);
VN_API void VNNetQueryOrDelPictureStop(void* handle, uint32_t id);

/* ---------------------------------------------------------------------------------------
 * One-shot transfers on a temporary socket of their own, and one-shot connections.
 * ------------------------------------------------------------------------------------- */
VN_API int32_t VNNetCapture(void* handle, const VNNetDevCaptureParam* param);
VN_API int32_t VNNetQueryLog(void* handle, const VNNetQueryLogParam* param);
VN_API int32_t VNNetRemoteParamImportNew(void* handle, const VNNetParamImportParam* param);
VN_API int32_t VNNetExportBackupNew(void* handle, const VNNetExportBackupParam* param);
/* Inert: always 0. */
VN_API int32_t VNNetRemoteParamImport(void* handle, const void* param);
VN_API int32_t VNNetExportBackup(void* handle, const void* param);
/* A connection that delivers one block instead of logging in and reports 123/124 (push)
 * or 125/126 (password); null only for a null request. */
VN_API void* VNNetStartSendPushParam(const VNNetOneShotConnectionParam* param);
VN_API void VNNetStopSendPushParam(void** handle);
VN_API void* VNNetStartSavePasword(const VNNetOneShotConnectionParam* param);
VN_API void VNNetStopSavePasword(void** handle);

/* ---------------------------------------------------------------------------------------
 * Sessions: start functions return the session handle or null; stop functions take the
 * address of the handle, wait until the session's tasks have ended, free it and clear it.
 * ------------------------------------------------------------------------------------- */
/* Older playback request: the newer one's fields up to and including startMark1. */
VN_API void* VNNetStartRecordPlay(void* connection, const VNNetRecordPlayParam* param);
VN_API void* VNNetStartRecordPlayEx(void* connection, const VNNetRecordPlayParam* param);
VN_API void* VNNetStartCaptureIFrame(void* connection, const VNNetRecordPlayParam* param);
VN_API void VNNetStopRecordPlay(void** handle);
VN_API void VNNetStopCaptureIFrame(void** handle);
VN_API void VNNetReqRecordData(void* handle);
/* span: begin and end of the new position */
VN_API void VNNetReposRecordData(void* handle, const DateTime* span);
VN_API void VNNetReposIFrameData(void* handle, const DateTime* span);
VN_API void VNNetReverseRecordData(void* handle, const DateTime* span, int32_t mode);
VN_API void VNNetReqRecordPlayCtrol(void* handle, uint32_t control);
VN_API void VNNetReplayRecordData(void* handle);
VN_API void VNNetReplayIFrameData(void* handle);
VN_API void* VNNetStartDualtalk(void* connection, const VNNetDualtalkParam* param);
VN_API void VNNetSendDualtalkData(void* handle, const void* frame);
VN_API void VNNetStopDualtalk(void** handle);
/* Older upgrade request: the newer one's fields up to and including channelMask. */
VN_API void* VNNetStartRemoteUpgrade(void* connection, const void* param);
VN_API void* VNNetStartRemoteUpgradeEx(void* connection, const VNNetRemoteUpgradeParam* param);
VN_API void VNNetStopRemoteUpgrade(void** handle);
VN_API void* VNNetStartGetPlaybackThumbnails(void* connection, const VNNetPlaybackThumbnailsParam* param);
VN_API void VNNetStopGetPlaybackThumbnails(void** handle);
VN_API void* VNNetStartGetChannelThumbnails(void* connection, const VNNetChannelThumbnailsParam* param);
VN_API void VNNetStopGetChannelThumbnails(void** handle);
VN_API void* VNNetStartTiming(void* connection, const VNNetTimingParam* param);
VN_API void VNNetStopTiming(void** handle);
VN_API void* VNNetAsyncCapture(void* connection, const VNNetDevCaptureParam* param);
VN_API void VNNetStopCapture(void** handle);
VN_API void* VNNetStartGetPicture(void* connection, const VNNetGetPictureParam* param);
VN_API void VNNetStopGetPicture(void** handle);
VN_API void* VNNetStartDownloadRecord(void* connection, const VNNetDownloadRecordParam* param);
VN_API void* VNNetStartDownloadRecordEx(void* connection, const VNNetDownloadRecordParamEx* param);
VN_API void* VNNetStartDownloadPictureEx(void* connection, const VNNetDownloadRecordParamEx* param);
VN_API void* VNNetStartNewDownloadRecordEx(void* connection, const VNNetNewDownloadRecordParamEx* param);
VN_API void VNNetStopDownloadRecord(void** handle);
VN_API void VNNetStopDownloadPicture(void** handle);
VN_API void* VNNetStartDownloadByFile(void* connection, const VNNetDownloadByFileParam* param);
VN_API void* VNNetStartDownloadByTime(void* connection, const VNNetDownloadByTimeParam* param);
VN_API void VNNetStopDownloadFile(void** handle);
VN_API void* VNNetStartAlarmRequestInfo(void* connection, const VNNetAlarmRequestInfoParam* param);
VN_API void VNNetStopAlarmRequestInfo(void** handle);
VN_API void* VNNetStartAlarmParamInfo(void* connection, const VNNetAlarmParamInfoParam* param);
VN_API void VNNetSendAlarmParamJson(void* handle, const VNNetAlarmParamJson* json);
VN_API void VNNetStopAlarmParamInfo(void** handle);

/* ---------------------------------------------------------------------------------------
 * Record search on the logged-in command connection. Synchronous forms wait up to 20 s
 * and call their per-record callback on the caller's thread (each record, then a null
 * record as the end mark); they return 1 parsed, 2 refused for lack of rights, 0 otherwise.
 * Asynchronous forms return a request id (0: not sent); their answer comes once, on the
 * connection's thread, and a callback there must not start or stop queries of the same
 * connection nor wait for a synchronous one.
 * ------------------------------------------------------------------------------------- */

VN_API int32_t VNNetQueryRecord(void* handle, const VNNetQueryRecordParam* param);
VN_API int32_t VNNetQueryRecordEx(void* handle, const VNNetQueryRecordParamEx* param);
/* As VNNetQueryRecordEx with the newer answer layout (NewRecordDetailRsp for day details). */
VN_API int32_t VNNetNewQueryRecordEx(void* handle, const VNNetQueryRecordParamEx* param);
VN_API int32_t VNNetSyncQueryRecordFileByMonth(void* handle, const VNNetRecordByMonthParam* param);
/* Modes 1 and 2 only; other modes return 0 without sending. */
VN_API int32_t VNNetSyncQueryRecordFileByDay(void* handle, const VNNetRecordByDayParam* param);
VN_API uint32_t VNNetAsyncQueryRecord(void* handle, const VNNetQueryRecordParam* param);
VN_API uint32_t VNNetAsyncQueryRecordEx(void* handle, const VNNetQueryRecordParamEx* param);
/* Needs the per-record or the whole-array callback (the per-record one wins); 0 without both. */
VN_API uint32_t VNNetAsyncQueryRecordFileByMonth(void* handle, const VNNetRecordByMonthParam* param);
VN_API uint32_t VNNetAsyncQueryRecordFileByDay(void* handle, const VNNetRecordByDayParam* param);
/* Forget the query with this id: once they return, none of its callbacks starts. */
VN_API void VNNetAsyncQueryRecordStop(void* handle, uint32_t id);
VN_API void VNNetAsyncQueryRecordFileStop(void* handle, uint32_t id);

/* ---------------------------------------------------------------------------------------
 * Parameter records: synchronous, callbacks on the caller's thread before the return.
 * Each record starts with its own u32 size; the caller's sizes are what it receives (zero
 * filled or cut). Results: 1 done, 2 refused for lack of rights, 0 otherwise (elements
 * delivered before a 0 are not to be trusted).
 * ------------------------------------------------------------------------------------- */

VN_API int32_t VNNetQueryParam(void* handle, const VNNetQueryParamParam* param);
/* The same with the caller's message type (217: factory defaults). */
VN_API int32_t VNNetQueryDefaultParam(void* handle, const VNNetQueryParamParam* param, uint32_t msgType);
VN_API int32_t VNNetQueryParamEx(void* handle, const VNNetQueryParamParamEx* param);
VN_API int32_t VNNetQueryDefaultParamEx(void* handle, const VNNetQueryParamParamEx* param, uint32_t msgType);
/* Any main and sub type, the request sent as given, 30 s. With a record buffer the record
 * size must be given (0 answers 0 for a non-zero sub type). */
VN_API int32_t VNNetQueryTemporaryParam(void* handle, const VNNetQueryTemporaryParamParam* param);
VN_API int32_t VNNetSetParam(void* handle, const VNNetSetParamParam* param);
VN_API int32_t VNNetSetParamEx(void* handle, const VNNetSetParamParamEx* param);

/* ---------------------------------------------------------------------------------------
 * LAN search and network settings change (UDP port 9333, no connection needed)
 * ------------------------------------------------------------------------------------- */

/* Asks every device on the local networks to describe itself and returns at once; the
 * callback gets each device once (by MAC), then a null record. Null request: nothing. */
VN_API void VNNetSearchDev(const VNNetSearchDevParam* param);
/* The same for every address from the start to the stop address; a stop below the start
 * or an address that is not a dotted IPv4 text gives only the null record. */
VN_API void VNNetSearchDevPoint2Point(const VNNetSearchDevParam* param);
/* Sends new network settings on every local interface and waits for the answers:
 * 1 when any device acknowledged, 0 otherwise (also for a null request). */
VN_API uint8_t VNNetSetNewDevInfoEx(const VNNetNewDevInfoParam* param);
/* The older request, converted into the newer one; null request: 0. */
VN_API uint8_t VNNetSetNewDevInfo(const VNNetOldDevInfo* param);
/* Kept for callers of older versions: they do nothing. */
VN_API int32_t VNNetSetDevInfo(void);
VN_API int32_t VNNetHttpReqDevStart(void);
VN_API void VNNetHttpReqDev(void);
VN_API void VNNetHttpReqDevStop(void);

/* ---------------------------------------------------------------------------------------
 * Layout checks
 * ------------------------------------------------------------------------------------- */
#ifdef __cplusplus
#define VNNET_CHECK(cond, msg) static_assert(cond, msg)
#else
#define VNNET_CHECK(cond, msg) _Static_assert(cond, msg)
#endif

VNNET_CHECK(sizeof(DateTime) == 8, "DateTime is 8 bytes");
VNNET_CHECK(sizeof(QueryStatusCallbackInfo) == 256, "query status block is 256 bytes");
VNNET_CHECK(sizeof(VNNet_SysTemDateAndTime_s) == 96, "date-and-time record is 96 bytes");
VNNET_CHECK(offsetof(VNNet_SysTemDateAndTime_s, dateTimeType) == 16, "date-time type at 16");
VNNET_CHECK(offsetof(VNNet_SysTemDateAndTime_s, zoneSource) == 18, "zone source at 18");
VNNET_CHECK(offsetof(VNNet_SysTemDateAndTime_s, year) == 20, "year at 20");
VNNET_CHECK(offsetof(VNNet_SysTemDateAndTime_s, second) == 27, "second at 27");
VNNET_CHECK(offsetof(VNNet_SysTemDateAndTime_s, minute) == 28, "minute at 28");
VNNET_CHECK(offsetof(VNNet_SysTemDateAndTime_s, ntpAddress) == 32, "NTP address at 32");
VNNET_CHECK(sizeof(VNNet_UserRecord_s) == 65, "user record is 65 bytes");
VNNET_CHECK(offsetof(VNNet_UserRecord_s, administrator) == 64, "administrator flag at 64");
VNNET_CHECK(sizeof(VNNet_DeviceInfo_s) == 620, "device information record is 620 bytes");
VNNET_CHECK(offsetof(VNNet_DeviceInfo_s, DeviceName) == 4, "DeviceName at 4");
VNNET_CHECK(offsetof(VNNet_DeviceInfo_s, MacAddr) == 81, "MacAddr at 81");
VNNET_CHECK(offsetof(VNNet_DeviceInfo_s, SoftwareVer) == 117, "SoftwareVer at 117");
VNNET_CHECK(offsetof(VNNet_DeviceInfo_s, HardwareVer) == 153, "HardwareVer at 153");
VNNET_CHECK(offsetof(VNNet_DeviceInfo_s, IpAddr) == 225, "IpAddr at 225");
VNNET_CHECK(offsetof(VNNet_DeviceInfo_s, WebPort) == 252, "WebPort at 252");
VNNET_CHECK(offsetof(VNNet_DeviceInfo_s, SerialNumberEX) == 517, "SerialNumberEX at 517");
VNNET_CHECK(sizeof(VNNet_NetworkInfo_s) == 280, "network record is 280 bytes");
VNNET_CHECK(offsetof(VNNet_NetworkInfo_s, IPAddr) == 4, "IPAddr at 4");
VNNET_CHECK(offsetof(VNNet_NetworkInfo_s, NetMask) == 8, "NetMask at 8");
VNNET_CHECK(offsetof(VNNet_NetworkInfo_s, GateWay) == 12, "GateWay at 12");
VNNET_CHECK(offsetof(VNNet_NetworkInfo_s, Port) == 16, "Port at 16");
VNNET_CHECK(offsetof(VNNet_NetworkInfo_s, WebPort) == 20, "WebPort at 20");
VNNET_CHECK(offsetof(VNNet_NetworkInfo_s, NetworkMode) == 24, "NetworkMode at 24");
VNNET_CHECK(offsetof(VNNet_NetworkInfo_s, dns1) == 28, "dns1 at 28");
VNNET_CHECK(offsetof(VNNet_NetworkInfo_s, EnableDHCP) == 268, "EnableDHCP at 268");
VNNET_CHECK(sizeof(VNNetNew_ResolutionRateRange_t) == 12, "resolution entry is 12 bytes");
VNNET_CHECK(offsetof(VNNetNew_ResolutionRateRange_t, FrameRateMax) == 1, "FrameRateMax at 1");
VNNET_CHECK(offsetof(VNNetNew_ResolutionRateRange_t, ResolutionWidth) == 4, "ResolutionWidth at 4");
VNNET_CHECK(offsetof(VNNetNew_ResolutionRateRange_t, ResolutionHight) == 6, "ResolutionHight at 6");
VNNET_CHECK(offsetof(VNNetNew_ResolutionRateRange_t, BitrateRange) == 8, "BitrateRange at 8");
VNNET_CHECK(sizeof(VNNetNew_StreamEncodeSet_t) == 132, "stream encoding record is 132 bytes");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, BitRateMode) == 8, "BitRateMode at 8");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, CustomBitrate) == 10, "CustomBitrate at 10");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, BitrateType) == 12, "BitrateType at 12");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, VideoQuality) == 13, "VideoQuality at 13");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, Num) == 15, "Num at 15");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, IFrameInterval) == 16, "IFrameInterval at 16");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, Fps) == 17, "Fps at 17");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, ResolutionsetIndex) == 18, "ResolutionsetIndex at 18");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, Resolution) == 20, "entries at 20");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, VideoSwitch) == 116, "VideoSwitch at 116");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, ProfileLevel) == 119, "ProfileLevel at 119");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, UsedEncType) == 120, "UsedEncType at 120");
VNNET_CHECK(offsetof(VNNetNew_StreamEncodeSet_t, Reserved1) == 124, "reserved tail at 124");

VNNET_CHECK(sizeof(VNNet_SoleColorSet_t) == 24, "colour record is 24 bytes");
VNNET_CHECK(offsetof(VNNet_SoleColorSet_t, Chroma) == 8, "Chroma at 8");
VNNET_CHECK(offsetof(VNNet_SoleColorSet_t, Brightness) == 9, "Brightness at 9");
VNNET_CHECK(offsetof(VNNet_SoleColorSet_t, contrast) == 10, "contrast at 10");
VNNET_CHECK(offsetof(VNNet_SoleColorSet_t, saturation) == 11, "saturation at 11");
VNNET_CHECK(offsetof(VNNet_SoleColorSet_t, Sharpness) == 13, "Sharpness at 13");
VNNET_CHECK(offsetof(VNNet_SoleColorSet_t, Flags) == 14, "colour flags at 14");
VNNET_CHECK(offsetof(VNNet_SoleColorSet_t, Gamma) == 16, "Gamma at 16");
VNNET_CHECK(sizeof(VNNetNew_CameraSet_t) == 104, "camera image record is 104 bytes");
VNNET_CHECK(offsetof(VNNetNew_CameraSet_t, IRCutMode) == 8, "IRCutMode at 8");
VNNET_CHECK(offsetof(VNNetNew_CameraSet_t, BackLightMode) == 14, "BackLightMode at 14");
VNNET_CHECK(offsetof(VNNetNew_CameraSet_t, DwdrMode) == 18, "DwdrMode at 18");
VNNET_CHECK(offsetof(VNNetNew_CameraSet_t, WBMode) == 21, "WBMode at 21");
VNNET_CHECK(offsetof(VNNetNew_CameraSet_t, eShutterSpeed) == 28, "eShutterSpeed at 28");
VNNET_CHECK(offsetof(VNNetNew_CameraSet_t, StartHour) == 38, "start time at 38");
VNNET_CHECK(offsetof(VNNetNew_CameraSet_t, EndHour) == 42, "end time at 42");
VNNET_CHECK(offsetof(VNNetNew_CameraSet_t, BackLightZone) == 54, "BackLightZone at 54");
VNNET_CHECK(offsetof(VNNetNew_CameraSet_t, IRLEDNum) == 65, "IRLEDNum at 65");
VNNET_CHECK(sizeof(VNNetMotionAlarmSet_t) == 440, "motion alarm record is 440 bytes");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, Sensitivity) == 8, "Sensitivity at 8");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, ChnSwitch) == 9, "ChnSwitch at 9");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, RecordChannel) == 12, "RecordChannel at 12");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, RegionSetting) == 20, "RegionSetting at 20");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, MbRow) == 52, "MbRow at 52");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, MbCol) == 53, "MbCol at 53");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, AlarmOutManager) == 56, "AlarmOutManager at 56");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, BlockRegion) == 72, "BlockRegion at 72");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, FtpLink) == 272, "FtpLink at 272");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, Pirflag) == 280, "Pirflag at 280");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, Snapshot) == 294, "Snapshot at 294");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, RecordChannel_EX) == 312, "RecordChannel_EX at 312");
VNNET_CHECK(offsetof(VNNetMotionAlarmSet_t, AlarmOutManagerEx) == 344, "AlarmOutManagerEx at 344");
VNNET_CHECK(sizeof(VNNetNew_SoleLivingset_t) == 1552, "live settings record is 1552 bytes");
VNNET_CHECK(offsetof(VNNetNew_SoleLivingset_t, ChnNamePos_X) == 8, "ChnNamePos_X at 8");
VNNET_CHECK(offsetof(VNNetNew_SoleLivingset_t, ChnNamePos_Y) == 10, "ChnNamePos_Y at 10");
VNNET_CHECK(offsetof(VNNetNew_SoleLivingset_t, DateTimePos_X) == 12, "DateTimePos_X at 12");
VNNET_CHECK(offsetof(VNNetNew_SoleLivingset_t, DateTimePos_Y) == 14, "DateTimePos_Y at 14");
VNNET_CHECK(offsetof(VNNetNew_SoleLivingset_t, ChnName) == 16, "ChnName at 16");
VNNET_CHECK(offsetof(VNNetNew_SoleLivingset_t, ChnNameFlag) == 56, "ChnNameFlag at 56");
VNNET_CHECK(offsetof(VNNetNew_SoleLivingset_t, PreviewTimeFlag) == 57, "PreviewTimeFlag at 57");
VNNET_CHECK(offsetof(VNNetNew_SoleLivingset_t, Reserved59) == 59, "time and date modes share byte 58");
VNNET_CHECK(offsetof(VNNetNew_SoleLivingset_t, MulitRowOsdContent) == 264, "MulitRowOsdContent at 264");
VNNET_CHECK(offsetof(DateTime, month) == 2, "DateTime month at 2");
VNNET_CHECK(offsetof(DateTime, second) == 6, "DateTime second at 6");

VNNET_CHECK(sizeof(SearchDevRsp) == 448, "SearchDevRsp is 448 bytes");
VNNET_CHECK(offsetof(SearchDevRsp, netmask) == 52, "netmask at 52");
VNNET_CHECK(offsetof(SearchDevRsp, gateway) == 68, "gateway at 68");
VNNET_CHECK(offsetof(SearchDevRsp, dns1) == 84, "dns1 at 84");
VNNET_CHECK(offsetof(SearchDevRsp, dns2) == 100, "dns2 at 100");
VNNET_CHECK(offsetof(SearchDevRsp, mediaPort) == 116, "media port at 116");
VNNET_CHECK(offsetof(SearchDevRsp, webPort) == 120, "web port at 120");
VNNET_CHECK(offsetof(SearchDevRsp, netMode) == 124, "network mode at 124");
VNNET_CHECK(offsetof(SearchDevRsp, devType) == 128, "device type at 128");
VNNET_CHECK(offsetof(SearchDevRsp, devTypeCode) == 156, "device type code at 156");
VNNET_CHECK(offsetof(SearchDevRsp, version) == 164, "version at 164");
VNNET_CHECK(offsetof(SearchDevRsp, devName) == 204, "name at 204");
VNNET_CHECK(offsetof(SearchDevRsp, mac) == 240, "MAC at 240");
VNNET_CHECK(offsetof(SearchDevRsp, channelCount) == 276, "channel count at 276");
VNNET_CHECK(offsetof(SearchDevRsp, p2pId) == 282, "P2P id at 282");
VNNET_CHECK(offsetof(SearchDevRsp, analogChannelCount) == 354, "analog count at 354");

VNNET_CHECK(sizeof(VNNetNewDevInfoParam) == 744, "VNNetNewDevInfoParam is 744 bytes");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, userName) == 16, "user at 16");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, password) == 80, "password at 80");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, curIp) == 144, "current address at 144");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, newIp) == 148, "new address at 148");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, netmask) == 152, "netmask at 152");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, gateway) == 156, "gateway at 156");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, dns1) == 160, "dns1 at 160");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, dns2) == 164, "dns2 at 164");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, mac) == 168, "MAC at 168");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, devTypeCode) == 208, "type code at 208");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, mediaPort) == 216, "media port at 216");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, webPort) == 220, "web port at 220");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, netMode) == 224, "network mode at 224");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, pointToPoint) == 227, "point to point at 227");
VNNET_CHECK(offsetof(VNNetNewDevInfoParam, reserved) == 228, "reserved at 228");

VNNET_CHECK(sizeof(VNNetOldDevInfo) == 116, "VNNetOldDevInfo is 116 bytes");
VNNET_CHECK(offsetof(VNNetOldDevInfo, userName) == 16, "user at 16");
VNNET_CHECK(offsetof(VNNetOldDevInfo, password) == 26, "password at 26");
VNNET_CHECK(offsetof(VNNetOldDevInfo, curIp) == 40, "addresses at 40");
VNNET_CHECK(offsetof(VNNetOldDevInfo, dns1) == 56, "dns1 at 56");
VNNET_CHECK(offsetof(VNNetOldDevInfo, dns2) == 60, "dns2 at 60");
VNNET_CHECK(offsetof(VNNetOldDevInfo, mediaPort) == 64, "media port at 64");
VNNET_CHECK(offsetof(VNNetOldDevInfo, webPort) == 66, "web port at 66");
VNNET_CHECK(offsetof(VNNetOldDevInfo, netMode) == 68, "network mode at 68");
VNNET_CHECK(offsetof(VNNetOldDevInfo, devTypeCode) == 72, "type code at 72");
VNNET_CHECK(offsetof(VNNetOldDevInfo, mac) == 80, "MAC at 80");

VNNET_CHECK(sizeof(RecordQueryReq) == 136, "RecordQueryReq is 136 bytes");
VNNET_CHECK(offsetof(RecordQueryReq, begin) == 4, "begin at 4");
VNNET_CHECK(offsetof(RecordQueryReq, end) == 12, "end at 12");
VNNET_CHECK(offsetof(RecordQueryReq, recordType) == 20, "record type at 20");
VNNET_CHECK(offsetof(RecordQueryReq, channelMaskExt) == 24, "mask words at 24");
VNNET_CHECK(offsetof(RecordQueryReq, reserved) == 52, "reserved at 52");
VNNET_CHECK(offsetof(RecordQueryReq, streamType) == 56, "stream type at 56");
VNNET_CHECK(offsetof(RecordQueryReq, option) == 57, "option at 57");
VNNET_CHECK(offsetof(RecordQueryReq, count) == 58, "count at 58");
VNNET_CHECK(offsetof(RecordQueryReq, extra) == 60, "extra at 60");
VNNET_CHECK(offsetof(RecordQueryReq, extension) == 64, "extension at 64");

VNNET_CHECK(sizeof(RecordDayOutlineRsp) == 12, "RecordDayOutlineRsp is 12 bytes");
VNNET_CHECK(offsetof(RecordDayOutlineRsp, day) == 7, "day at 7");
VNNET_CHECK(sizeof(RecordDetailRsp) == 28, "RecordDetailRsp is 28 bytes");
VNNET_CHECK(offsetof(RecordDetailRsp, begin) == 4, "begin at 4");
VNNET_CHECK(offsetof(RecordDetailRsp, end) == 12, "end at 12");
VNNET_CHECK(offsetof(RecordDetailRsp, recordType) == 20, "type at 20");
VNNET_CHECK(offsetof(RecordDetailRsp, size) == 24, "size at 24");
VNNET_CHECK(sizeof(NewRecordDetailRsp) == 48, "NewRecordDetailRsp is 48 bytes");
VNNET_CHECK(offsetof(NewRecordDetailRsp, extra) == 28, "further fields at 28");

VNNET_CHECK(sizeof(PTZControlReq) == 44, "PTZControlReq is 44 bytes");
VNNET_CHECK(offsetof(PTZControlReq, speed) == 8, "speed at 8");
VNNET_CHECK(offsetof(PTZControlReq, param) == 12, "parameters at 12");

VNNET_CHECK(sizeof(PlaybackThumbnailRsp) == 112, "PlaybackThumbnailRsp is 112 bytes");
VNNET_CHECK(offsetof(PlaybackThumbnailRsp, FrameSize) == 4, "FrameSize at 4");
VNNET_CHECK(offsetof(PlaybackThumbnailRsp, picType) == 8, "picture type at 8");
VNNET_CHECK(offsetof(PlaybackThumbnailRsp, entry) == 64, "entry at 64");
VNNET_CHECK(offsetof(PlaybackThumbnailRsp, entry.begin) == 68, "start time at 68");
VNNET_CHECK(offsetof(PlaybackThumbnailRsp, entry.end) == 76, "end time at 76");
VNNET_CHECK(sizeof(ChannelThumbnailRsp) == 40, "ChannelThumbnailRsp is 40 bytes");
VNNET_CHECK(offsetof(ChannelThumbnailRsp, picSize) == 12, "picSize at 12");
VNNET_CHECK(offsetof(ChannelThumbnailRsp, picType) == 17, "picture type at 17");
VNNET_CHECK(sizeof(SnapPicForP2PReq) == 56, "SnapPicForP2PReq is 56 bytes");
VNNET_CHECK(sizeof(VNReportHeadOut) == 8, "VNReportHeadOut is 8 bytes");

VNNET_CHECK(sizeof(VnNetAlarmRpt) == 616, "VnNetAlarmRpt is 616 bytes");
VNNET_CHECK(offsetof(VnNetAlarmRpt, alarmBits) == 4, "alarm bits at 4");
VNNET_CHECK(offsetof(VnNetAlarmRpt, time) == 8, "time at 8");
VNNET_CHECK(offsetof(VnNetAlarmRpt, enableExt) == 28, "enable words at 28");
VNNET_CHECK(offsetof(VnNetAlarmRpt, alarmExt) == 60, "alarm words at 60");
VNNET_CHECK(offsetof(VnNetAlarmRpt, flags) == 100, "flag bits at 100");
VNNET_CHECK(sizeof(DevStatRpt) == 36, "DevStatRpt is 36 bytes");
VNNET_CHECK(offsetof(DevStatRpt, time) == 8, "time at 8");
VNNET_CHECK(offsetof(DevStatRpt, flags) == 24, "flags at 24");
VNNET_CHECK(sizeof(HddStatusRpt) == 44, "HddStatusRpt is 44 bytes");
VNNET_CHECK(offsetof(HddStatusRpt, HddSN) == 4, "HddSN at 4");
VNNET_CHECK(offsetof(HddStatusRpt, time) == 36, "time at 36");
VNNET_CHECK(sizeof(VNNetParamImportParam) == 40, "import block head is 40 bytes");

VNNET_CHECK(sizeof(VNNetP2PServerInfo) == 520, "VNNetP2PServerInfo is 520 bytes");
VNNET_CHECK(offsetof(VNNetInitLogParam, enableNetErr) == 256, "switches at 256");
VNNET_CHECK(offsetof(VNNetInitLogParam, enableP2PStatus) == 268, "last switch at 268");

VNNET_CHECK(sizeof(VNNetDevCaptureParam) == 288, "VNNetDevCaptureParam is 288 bytes");
VNNET_CHECK(offsetof(VNNetDevCaptureParam, path) == 16, "path at 16");
VNNET_CHECK(offsetof(VNNetDevCaptureParam, option) == 280, "option at its natural place");

VNNET_CHECK(sizeof(VNNetPictureFrameInfo) == 88, "VNNetPictureFrameInfo is 88 bytes");

VNNET_CHECK(offsetof(VNNetDownloadRecordParam, record) == 8, "record at 8");
VNNET_CHECK(offsetof(VNNetDownloadRecordParam, target) == 16, "target at 16");
VNNET_CHECK(offsetof(VNNetDownloadRecordParam, statusCallback) == 24, "callback at 24");
VNNET_CHECK(offsetof(VNNetDownloadRecordParam, userData) == 32, "user data at 32");
VNNET_CHECK(offsetof(VNNetDownloadRecordParamEx, list) == 8, "list at 8");
VNNET_CHECK(offsetof(VNNetDownloadRecordParamEx, targets) == 16, "targets at 16");
VNNET_CHECK(offsetof(VNNetDownloadRecordParamEx, count) == 24, "count at 24");
VNNET_CHECK(offsetof(VNNetDownloadRecordParamEx, singleSpan) == 28, "single span at 28");
VNNET_CHECK(offsetof(VNNetDownloadRecordParamEx, longHead) == 29, "long head at 29");
VNNET_CHECK(offsetof(VNNetDownloadRecordParamEx, statusCallback) == 32, "callback at 32");
VNNET_CHECK(offsetof(VNNetDownloadRecordParamEx, userData) == 40, "user data at 40");
VNNET_CHECK(sizeof(VNNetNewDownloadRecordParamEx) == 304, "VNNetNewDownloadRecordParamEx is 304 bytes");
VNNET_CHECK(offsetof(VNNetNewDownloadRecordParamEx, list) == 8, "list at 8");
VNNET_CHECK(offsetof(VNNetNewDownloadRecordParamEx, targets) == 16, "targets at 16");
VNNET_CHECK(offsetof(VNNetNewDownloadRecordParamEx, count) == 24, "count at 24");
VNNET_CHECK(offsetof(VNNetNewDownloadRecordParamEx, singleSpan) == 28, "single span at 28");
VNNET_CHECK(offsetof(VNNetNewDownloadRecordParamEx, longHead) == 29, "long head at 29");
VNNET_CHECK(offsetof(VNNetNewDownloadRecordParamEx, passOn) == 32, "pass-on value at 32");
VNNET_CHECK(offsetof(VNNetNewDownloadRecordParamEx, statusCallback) == 288, "callback at 288");
VNNET_CHECK(offsetof(VNNetNewDownloadRecordParamEx, userData) == 296, "user data at 296");
VNNET_CHECK(sizeof(VNNetDownloadTarget) == 264, "target entry is 264 bytes");
VNNET_CHECK(sizeof(VNNetDownloadTargetEx) == 584, "long target entry is 584 bytes");

VNNET_CHECK(sizeof(DevLoginRsp) == 1232, "DevLoginRsp is 1232 bytes");
VNNET_CHECK(offsetof(DevLoginRsp, DevVer) == 8, "version at 8");
VNNET_CHECK(offsetof(DevLoginRsp, DeviceName) == 44, "name at 44");
VNNET_CHECK(offsetof(DevLoginRsp, MacAddr) == 80, "MAC at 80");
VNNET_CHECK(offsetof(DevLoginRsp, DeviceID) == 116, "device id at 116");
VNNET_CHECK(offsetof(DevLoginRsp, UserSetRight) == 120, "rights at 120");
VNNET_CHECK(offsetof(DevLoginRsp, PtzControlChannel) == 136, "PTZ mask at 136");
VNNET_CHECK(offsetof(DevLoginRsp, UserPreview) == 140, "user rights at 140");
VNNET_CHECK(offsetof(DevLoginRsp, UserKey) == 160, "login identifier at 160");
VNNET_CHECK(offsetof(DevLoginRsp, TotalFPS) == 164, "total rate at 164");
VNNET_CHECK(offsetof(DevLoginRsp, ChannelNum) == 166, "channel count at 166");
VNNET_CHECK(offsetof(DevLoginRsp, PlatformSupport) == 181, "platform support at 181");
VNNET_CHECK(offsetof(DevLoginRsp, ChnInfoSize) == 182, "channel information size at 182");
VNNET_CHECK(offsetof(DevLoginRsp, PlatFormShowTag) == 188, "platform page tag at 188");
VNNET_CHECK(offsetof(DevLoginRsp, ProductName) == 192, "product name at 192");
VNNET_CHECK(offsetof(DevLoginRsp, PlatFormSwitch) == 216, "platform switch at 216");
VNNET_CHECK(offsetof(DevLoginRsp, ElecLockFlag) == 225, "lock flag at 225");
VNNET_CHECK(offsetof(DevLoginRsp, TotalFPS_960) == 226, "rate at 960 lines at 226");
VNNET_CHECK(offsetof(DevLoginRsp, AbilityBits) == 228, "capability word at 228");
VNNET_CHECK(offsetof(DevLoginRsp, AbilityBits2) == 232, "capability byte at 232");
VNNET_CHECK(offsetof(DevLoginRsp, ChipNum) == 235, "chip count at 235");
VNNET_CHECK(offsetof(DevLoginRsp, ProtocolType) == 236, "protocol type at 236");
VNNET_CHECK(offsetof(DevLoginRsp, Flags240) == 240, "flags at 240");
VNNET_CHECK(offsetof(DevLoginRsp, Flags244) == 244, "flags at 244");
VNNET_CHECK(offsetof(DevLoginRsp, AnalogChNum) == 245, "analog count at 245");
VNNET_CHECK(offsetof(DevLoginRsp, Flags247) == 247, "flags at 247");
VNNET_CHECK(offsetof(DevLoginRsp, P2PID) == 248, "P2P id at 248");
VNNET_CHECK(offsetof(DevLoginRsp, PlaybackCapability) == 282, "playback capability at 282");
VNNET_CHECK(offsetof(DevLoginRsp, RemoteSearchLogFlag) == 286, "log search flag at 286");
VNNET_CHECK(offsetof(DevLoginRsp, PreviewChannel_EX) == 288, "extended masks at 288");
VNNET_CHECK(offsetof(DevLoginRsp, PlayBackChannel_EX) == 320, "extended playback masks at 320");
VNNET_CHECK(offsetof(DevLoginRsp, BackupChannel_EX) == 352, "extended backup masks at 352");
VNNET_CHECK(offsetof(DevLoginRsp, PtzControlChannel_Ex) == 384, "extended PTZ masks at 384");
VNNET_CHECK(offsetof(DevLoginRsp, PageControl) == 416, "page control at 416");
VNNET_CHECK(offsetof(DevLoginRsp, isFishEye) == 420, "fisheye at 420");
VNNET_CHECK(offsetof(DevLoginRsp, fishEyeflag) == 424, "fisheye flag at 424");
VNNET_CHECK(offsetof(DevLoginRsp, PreviewNum) == 430, "preview count at 430");
VNNET_CHECK(offsetof(DevLoginRsp, PageControl2) == 432, "second page control at 432");
VNNET_CHECK(offsetof(DevLoginRsp, mixZoomPosition) == 436, "zoom at 436");
VNNET_CHECK(offsetof(DevLoginRsp, maxFocusPosition) == 448, "focus at 448");
VNNET_CHECK(offsetof(DevLoginRsp, PTZVersion) == 452, "PTZ version at 452");
VNNET_CHECK(offsetof(DevLoginRsp, WizardFlag) == 460, "wizard flag at 460");
VNNET_CHECK(offsetof(DevLoginRsp, TalkMode) == 462, "talk mode at 462");
VNNET_CHECK(offsetof(DevLoginRsp, ControlBit) == 464, "control bits at 464");
VNNET_CHECK(offsetof(DevLoginRsp, ControlBit2) == 500, "second control bits at 500");
VNNET_CHECK(offsetof(DevLoginRsp, AutoLogoutTime) == 508, "auto-logout time at 508");
VNNET_CHECK(offsetof(DevLoginRsp, UserId) == 513, "user id at 513");
VNNET_CHECK(offsetof(DevLoginRsp, PreviewCover) == 516, "cover words at 516");
VNNET_CHECK(offsetof(DevLoginRsp, PushInfoType) == 548, "push information type at 548");
VNNET_CHECK(offsetof(DevLoginRsp, ControlBitArr) == 552, "control bit array at 552");
VNNET_CHECK(offsetof(DevLoginRsp, EncodeAbilities) == 584, "encoding abilities at 584");
VNNET_CHECK(offsetof(DevLoginRsp, DeviceType) == 588, "device type at 588");
VNNET_CHECK(offsetof(DevLoginRsp, SerialNumber) == 624, "serial number at 624");
VNNET_CHECK(offsetof(DevLoginRsp, CloudPicUploadLimit) == 720, "upload limits at 720");
VNNET_CHECK(offsetof(DevLoginRsp, IPCNetModes) == 728, "network modes at 728");

VNNET_CHECK(sizeof(DevAllStatusRpt) == 2220, "DevAllStatusRpt is 2220 bytes");
VNNET_CHECK(offsetof(DevAllStatusRpt, RecordEnable) == 8, "RecordEnable at 8");
VNNET_CHECK(offsetof(DevAllStatusRpt, VLossStatus) == 32, "VLossStatus at 32");
VNNET_CHECK(offsetof(DevAllStatusRpt, HddStatus) == 36, "HddStatus at 36");
VNNET_CHECK(offsetof(DevAllStatusRpt, RecordAllStatus) == 300, "RecordAllStatus at 300");
VNNET_CHECK(offsetof(DevAllStatusRpt, FtpNewVersFlag) == 332, "FtpNewVersFlag at 332");
VNNET_CHECK(offsetof(DevAllStatusRpt, zeroChSwitch) == 335, "zeroChSwitch at 335");
VNNET_CHECK(offsetof(DevAllStatusRpt, AudioStatus) == 336, "AudioStatus at 336");
VNNET_CHECK(offsetof(DevAllStatusRpt, FaceAlarmBits) == 340, "face alarm word at 340");
VNNET_CHECK(offsetof(DevAllStatusRpt, IntelligentChnStatus) == 344, "IntelligentChnStatus at 344");
VNNET_CHECK(offsetof(DevAllStatusRpt, IntelligentChnStatusExt) == 348, "IntelligentChnStatusExt at 348");
VNNET_CHECK(offsetof(DevAllStatusRpt, IntelligentStatus) == 372, "IntelligentStatus at 372");
VNNET_CHECK(offsetof(DevAllStatusRpt, CameraCoverSwitch) == 376, "CameraCoverSwitch at 376");
VNNET_CHECK(offsetof(DevAllStatusRpt, CameraCoverState) == 380, "CameraCoverState at 380");
VNNET_CHECK(offsetof(DevAllStatusRpt, MotionStatusExt) == 384, "MotionStatusExt at 384");
VNNET_CHECK(offsetof(DevAllStatusRpt, IOStatusExt) == 416, "IOStatusExt at 416");
VNNET_CHECK(offsetof(DevAllStatusRpt, RecordAllStatusExt) == 448, "RecordAllStatusExt at 448");
VNNET_CHECK(offsetof(DevAllStatusRpt, PIRStatusExt) == 704, "PIRStatusExt at 704");
VNNET_CHECK(offsetof(DevAllStatusRpt, SmokeStatusExt) == 736, "SmokeStatusExt at 736");
VNNET_CHECK(offsetof(DevAllStatusRpt, PageIntelligentChn) == 768, "PageIntelligentChn at 768");
VNNET_CHECK(offsetof(DevAllStatusRpt, InputNum) == 896, "InputNum at 896");
VNNET_CHECK(offsetof(DevAllStatusRpt, OutputNum) == 1152, "OutputNum at 1152");
VNNET_CHECK(offsetof(DevAllStatusRpt, PirEnable) == 1408, "PirEnable at 1408");
VNNET_CHECK(offsetof(DevAllStatusRpt, PirStatus) == 1412, "PirStatus at 1412");
VNNET_CHECK(offsetof(DevAllStatusRpt, PageIntelligentChnExt) == 1993, "PageIntelligentChnExt at 1993");
VNNET_CHECK(offsetof(DevAllStatusRpt, AlarmSwitch) == 2124, "AlarmSwitch at 2124");

VNNET_CHECK(sizeof(DevChnInfo) == 220, "DevChnInfo through its ability array");
VNNET_CHECK(offsetof(DevChnInfo, CurChnName) == 8, "channel name at 8");
VNNET_CHECK(offsetof(DevChnInfo, CurChnState) == 28, "channel state at 28");
VNNET_CHECK(offsetof(DevChnInfo, AlarmSchedule) == 36, "alarm schedule at 36");
VNNET_CHECK(offsetof(DevChnInfo, ChannelNum) == 37, "channel count at 37");
VNNET_CHECK(offsetof(DevChnInfo, IPCDevTypeFlag) == 38, "camera type flag at 38");
VNNET_CHECK(offsetof(DevChnInfo, ProtocolType) == 40, "protocol type at 40");
VNNET_CHECK(offsetof(DevChnInfo, Abilities) == 44, "abilities at 44");
VNNET_CHECK(offsetof(DevChnInfo, chnName_EX) == 48, "extended name at 48");
VNNET_CHECK(offsetof(DevChnInfo, chnMode) == 176, "channel mode at 176");
VNNET_CHECK(offsetof(DevChnInfo, u8WirelessIpcType) == 177, "wireless type at 177");
VNNET_CHECK(offsetof(DevChnInfo, AbilitiesEx) == 184, "extended abilities at 184");
VNNET_CHECK(offsetof(DevChnInfo, AbilitiesArr) == 188, "ability array at 188");
VNNET_CHECK(sizeof(RemoteChnStatusRpt) == 312, "RemoteChnStatusRpt is 312 bytes");
VNNET_CHECK(offsetof(RemoteChnStatusRpt, info) == 8, "DevChnInfo at 8");
VNNET_CHECK(offsetof(RemoteChnStatusRpt, info.CurChnState) == 36, "channel state at 36");
VNNET_CHECK(offsetof(RemoteChnStatusRpt, info.IPCDevTypeFlag) == 46, "camera type flag at 46");
VNNET_CHECK(offsetof(RemoteChnStatusRpt, info.ProtocolType) == 48, "protocol type at 48");
VNNET_CHECK(offsetof(RemoteChnStatusRpt, info.chnName_EX) == 56, "128-byte block at 56");
VNNET_CHECK(offsetof(RemoteChnStatusRpt, info.chnMode) == 184, "channel mode at 184");
VNNET_CHECK(offsetof(RemoteChnStatusRpt, info.AbilitiesEx) == 192, "extended abilities at 192");

#undef VNNET_CHECK

#endif
