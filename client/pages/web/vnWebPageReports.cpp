#include "vnWebPageReports.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "VNNet.h"
#include "vnWebPage.h"
#include "vnWebView.h"

namespace {

constexpr int kLinkLoggedInState = 1;
constexpr unsigned kLinkStateMainType = 0;
constexpr unsigned kReportMainType = 3;
constexpr unsigned kFaceLinkMainType = 17;
constexpr quint16 kReportTypeChannelStatus = 190;
constexpr quint16 kReportTypeAllStatus = 610;
constexpr quint16 kReportTypeChannelInfo = 611;
// Device types whose reports carry more: type 3 gets the short channel status record, type 6
// the version keys of the all-status report.
constexpr int kReportShortStatusDeviceType = 3;
constexpr int kReportVersionKeysDeviceType = 6;
constexpr int kReportPagedChannelSlots = 256;
// The all-status report's playback state lies in a block VNNet.h leaves unnamed.
constexpr size_t kReportPlaybackStateOffset = 1960;

// Report 190 with alarm channels, 616 bytes.
struct ChnAlarmStatusRecord {
    uint32_t Channel;
    int32_t Status;
    DateTime AlarmTime;
    int8_t RecState;
    int8_t CurRecType;
    int8_t Schedule;
    int8_t RecEnable;
    uint32_t ProtocolType;
    uint32_t Abilities;
    uint8_t reserved28[64];
    uint32_t IPCDevTypeFlag;
    uint8_t reserved96;
    uint8_t InputNum;
    uint8_t OutputNum;
    uint8_t reserved99[453];
    uint8_t bChnMode;
    uint8_t reserved553[7];
    uint32_t AbilitiesEx;
    uint8_t u8WirelessIpcType;
    uint8_t reserved565[3];
    uint32_t AbilitiesArr[8];
    uint8_t reserved600[16];
};
static_assert(sizeof(ChnAlarmStatusRecord) == 616, "alarm-channel status record is 616 bytes");
static_assert(offsetof(ChnAlarmStatusRecord, Status) == 4, "Status at 4");
static_assert(offsetof(ChnAlarmStatusRecord, AlarmTime) == 8, "AlarmTime at 8");
static_assert(offsetof(ChnAlarmStatusRecord, RecState) == 16, "RecState at 16");
static_assert(offsetof(ChnAlarmStatusRecord, RecEnable) == 19, "RecEnable at 19");
static_assert(offsetof(ChnAlarmStatusRecord, ProtocolType) == 20, "ProtocolType at 20");
static_assert(offsetof(ChnAlarmStatusRecord, Abilities) == 24, "Abilities at 24");
static_assert(offsetof(ChnAlarmStatusRecord, IPCDevTypeFlag) == 92, "IPCDevTypeFlag at 92");
static_assert(offsetof(ChnAlarmStatusRecord, InputNum) == 97, "InputNum at 97");
static_assert(offsetof(ChnAlarmStatusRecord, OutputNum) == 98, "OutputNum at 98");
static_assert(offsetof(ChnAlarmStatusRecord, bChnMode) == 552, "bChnMode at 552");
static_assert(offsetof(ChnAlarmStatusRecord, AbilitiesEx) == 560, "AbilitiesEx at 560");
static_assert(offsetof(ChnAlarmStatusRecord, u8WirelessIpcType) == 564, "u8WirelessIpcType at 564");
static_assert(offsetof(ChnAlarmStatusRecord, AbilitiesArr) == 568, "AbilitiesArr at 568");

// Report 190 otherwise, 36 bytes.
struct ChnStatusRecord {
    uint32_t Channel;
    int32_t Status;
    DateTime AlarmTime;
    uint32_t ProtocolType;
    uint32_t Abilities;
    uint8_t reserved24[4];
    uint8_t IPCDevTypeFlag;
    uint8_t reserved29[7];
};
static_assert(sizeof(ChnStatusRecord) == 36, "short channel status record is 36 bytes");
static_assert(offsetof(ChnStatusRecord, AlarmTime) == 8, "AlarmTime at 8");
static_assert(offsetof(ChnStatusRecord, ProtocolType) == 16, "ProtocolType at 16");
static_assert(offsetof(ChnStatusRecord, Abilities) == 20, "Abilities at 20");
static_assert(offsetof(ChnStatusRecord, IPCDevTypeFlag) == 28, "IPCDevTypeFlag at 28");

// A record copied from the report: at most its size, the rest zero.
template <typename Record>
Record copyReportRecord(const void* data, quint64 size)
{
    Record record;
    std::memset(&record, 0, sizeof record);
    if (data != nullptr) {
        std::memcpy(&record, data, size_t(std::min<quint64>(size, sizeof record)));
    }
    return record;
}

Json::Value jsonUInt(uint32_t v) { return Json::Value(Json::UInt(v)); }
Json::Value jsonInt(int v) { return Json::Value(v); }

std::string reportTimeText(const DateTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d-%02d-%02d", int(t.year), int(t.month), int(t.day),
                  int(t.hour), int(t.minute), int(t.second));
    return text;
}

// Text up to the first zero byte, at most the field's size; bytes that are not UTF-8 become
// replacement characters, so the pages always get valid JSON text.
std::string channelNameText(const char* text, size_t capacity)
{
    size_t length = 0;
    while (length < capacity && text[length] != '\0') ++length;
    return QString::fromUtf8(text, int(length)).toStdString();
}

template <typename T, size_t N>
Json::Value jsonUIntArray(const T (&values)[N])
{
    Json::Value array(Json::arrayValue);
    for (const T v : values) array.append(jsonUInt(v));
    return array;
}

template <typename T, size_t N>
Json::Value jsonIntArray(const T (&values)[N], size_t count = N)
{
    Json::Value array(Json::arrayValue);
    for (size_t i = 0; i < count; ++i) array.append(jsonInt(i < N ? int(values[i]) : 0));
    return array;
}

Json::Value alarmChannelStatus(const ChnAlarmStatusRecord& r)
{
    Json::Value o(Json::objectValue);
    o["Channel"] = jsonUInt(r.Channel);
    o["Status"] = jsonInt(r.Status);
    o["AlarmTime"] = reportTimeText(r.AlarmTime);
    o["RecState"] = jsonInt(r.RecState);
    o["CurRecType"] = jsonInt(r.CurRecType);
    o["Schedule"] = jsonInt(r.Schedule);
    o["RecEnable"] = jsonInt(r.RecEnable);
    o["ProtocolType"] = jsonUInt(r.ProtocolType);
    o["Abilities"] = jsonUInt(r.Abilities);
    o["IPCDevTypeFlag"] = jsonUInt(r.IPCDevTypeFlag);
    o["InputNum"] = jsonInt(r.InputNum);
    o["OutputNum"] = jsonInt(r.OutputNum);
    o["bChnMode"] = jsonInt(r.bChnMode);
    o["AbilitiesEx"] = jsonUInt(r.AbilitiesEx);
    o["u8WirelessIpcType"] = jsonInt(r.u8WirelessIpcType);
    o["AbilitiesArr"] = jsonUIntArray(r.AbilitiesArr);
    return o;
}

Json::Value shortChannelStatus(const ChnStatusRecord& r)
{
    Json::Value o(Json::objectValue);
    o["Channel"] = jsonUInt(r.Channel);
    o["Status"] = jsonInt(r.Status);
    o["AlarmTime"] = reportTimeText(r.AlarmTime);
    o["ProtocolType"] = jsonUInt(r.ProtocolType);
    o["Abilities"] = jsonUInt(r.Abilities);
    o["IPCDevTypeFlag"] = jsonInt(r.IPCDevTypeFlag);
    return o;
}

}  // namespace

vnWebPageReports::vnWebPageReports(vnWebPage* page)
    : m_page(page)
{
}

int vnWebPageReports::linkStateSubType(int state)
{
    switch (state) {
    case 2: return 2;
    case 3: return 3;
    case 5: return 104;
    case 6: return 106;
    case 7: return 107;
    case 8: return 108;
    case 9: return 110;
    case 10: return 111;
    case 11: return 112;
    case 12: return 113;
    default: return -1;
    }
}

void vnWebPageReports::connectStatus(int state)
{
    if (state == kLinkLoggedInState) {
        m_page->LoginRspToWeb(true);
        return;
    }
    const int subType = linkStateSubType(state);
    if (subType < 0) {
        qDebug() << "web unprocess link state:" << state;
        return;
    }
    if (m_page->isReady()) {
        Json::Value none;
        m_page->sendMsgToWeb(unsigned(subType), kLinkStateMainType, none);
    }
}

bool vnWebPageReports::reportToJson(quint16 type, const void* data, quint32 size, bool alarmChannels,
                                    int deviceType, int channelCount, Json::Value& out)
{
    switch (type) {
    case kReportTypeChannelStatus: out = report190ToJson(data, size, alarmChannels, deviceType); return true;
    case kReportTypeAllStatus: out = report610ToJson(data, size, deviceType); return true;
    case kReportTypeChannelInfo: out = report611ToJson(data, size, channelCount); return true;
    default: return false;
    }
}

void vnWebPageReports::AlarmRpt(quint16 type, const void* data, quint32 size)
{
    Json::Value report;
    if (!reportToJson(type, data, size, m_page->alarmChannels(), m_page->deviceType(), m_page->channelCount(),
                      report)) {
        return;
    }
    // A report that comes before the pages logged in is dropped, not kept for later.
    if (m_page->isReady()) {
        m_page->sendMsgToWeb(type, kReportMainType, report);
    }
}

Json::Value vnWebPageReports::faceLinkMessage(const QJsonObject& val)
{
    Json::Value data(Json::objectValue);
    data["ConStatus"] = val.value("status").toString() == QLatin1String("success");
    Json::Value message(Json::objectValue);
    message["MainType"] = Json::UInt(kFaceLinkMainType);
    message["SubType"] = Json::UInt(0);
    message["Data"] = data;
    return message;
}

void vnWebPageReports::faceLinkStatusRsp(const QJsonObject& val)
{
    Json::Value message = faceLinkMessage(val);
    m_page->view()->sendMsg(message);
}

Json::Value vnWebPageReports::report190ToJson(const void* data, quint32 size, bool alarmChannels, int deviceType)
{
    if (alarmChannels) {
        return alarmChannelStatus(copyReportRecord<ChnAlarmStatusRecord>(data, size));
    }
    const ChnStatusRecord record = copyReportRecord<ChnStatusRecord>(data, size);
    if (deviceType != kReportShortStatusDeviceType) {
        return Json::Value();
    }
    Json::Value wrapped(Json::objectValue);
    wrapped["Data"] = shortChannelStatus(record);
    return wrapped;
}

Json::Value vnWebPageReports::report610ToJson(const void* data, quint32 size, int deviceType)
{
    const DevAllStatusRpt report = copyReportRecord<DevAllStatusRpt>(data, size);
    Json::Value o = ChnStatusRptToJson(&report);
    if (deviceType == kReportVersionKeysDeviceType) {
        o["OldVer"] = true;
        o["NewVer"] = true;
        o["DevType"] = true;
        o["VersFlag"] = jsonInt(report.FtpNewVersFlag);
    }
    return o;
}

Json::Value vnWebPageReports::report611ToJson(const void* data, quint32 size, int channelCount)
{
    Json::Value array(Json::arrayValue);
    if (data == nullptr) {
        size = 0;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint32_t elementSize = 0;
    if (size > 0) {
        std::memcpy(&elementSize, bytes, std::min<size_t>(size, sizeof elementSize));
    }
    // Element offsets are reckoned in 64 bits and checked against the report's length: an
    // element size of 2^32 - 1 or a large channel count never wraps back into the report,
    // and what lies past its end reads as zero.
    const quint64 reportBytes = size;
    const quint64 copyBytes = std::min<quint64>(elementSize, sizeof(RemoteChnStatusRpt));
    for (int channel = 0; channel < channelCount; ++channel) {
        RemoteChnStatusRpt slot;
        std::memset(&slot, 0, sizeof slot);
        const quint64 offset = quint64(channel) * elementSize;
        if (offset < reportBytes) {
            std::memcpy(&slot, bytes + offset, size_t(std::min(copyBytes, reportBytes - offset)));
        }
        array.append(RemoteChnStatusRptToJson(slot.info));
    }
    return array;
}

Json::Value vnWebPageReports::ChnStatusRptToJson(const DevAllStatusRpt* report)
{
    Json::Value o(Json::objectValue);
    if (report == nullptr) {
        return o;
    }
    const DevAllStatusRpt& r = *report;
    uint8_t playbackState = 0;
    std::memcpy(&playbackState, reinterpret_cast<const unsigned char*>(report) + kReportPlaybackStateOffset, 1);
    o["AlarmTime"] = reportTimeText(r.AlarmTime);
    o["RecordEnable"] = jsonUInt(r.RecordEnable);
    o["RecordStatus"] = jsonUInt(r.RecordStatus);
    o["MotionEnable"] = jsonUInt(r.MotionEnable);
    o["MotionStatus"] = jsonUInt(r.MotionStatus);
    o["IOEnable"] = jsonUInt(r.IOEnable);
    o["IOStatus"] = jsonUInt(r.IOStatus);
    o["VLossStatus"] = jsonUInt(r.VLossStatus);
    o["HddStatus"] = jsonIntArray(r.HddStatus);
    o["RecordAllStatus"] = jsonIntArray(r.RecordAllStatus);
    o["FtpNewVersFlag"] = jsonInt(r.FtpNewVersFlag);
    o["zeroChSwitch"] = jsonInt(r.zeroChSwitch);
    o["AudioStatus"] = jsonUInt(r.AudioStatus);
    o["IntelligentChnStatus"] = jsonUInt(r.IntelligentChnStatus);
    o["IntelligentChnStatusExt"] = jsonUIntArray(r.IntelligentChnStatusExt);
    o["IntelligentStatus"] = jsonUInt(r.IntelligentStatus);
    o["CameraCoverSwitch"] = jsonUInt(r.CameraCoverSwitch);
    o["CameraCoverState"] = jsonUInt(r.CameraCoverState);
    o["MotionStatusExt"] = jsonUIntArray(r.MotionStatusExt);
    o["IOStatusExt"] = jsonUIntArray(r.IOStatusExt);
    Json::Value recordExt(Json::arrayValue);
    for (const auto& row : r.RecordAllStatusExt) recordExt.append(jsonIntArray(row));
    o["RecordAllStatusExt"] = recordExt;
    o["PIRStatusExt"] = jsonUIntArray(r.PIRStatusExt);
    o["SmokeStatusExt"] = jsonUIntArray(r.SmokeStatusExt);
    // The pages read 256 slots of the two paged-channel arrays; the device fills 128.
    o["PageIntelligentChn"] = jsonIntArray(r.PageIntelligentChn, kReportPagedChannelSlots);
    o["InputNum"] = jsonIntArray(r.InputNum);
    o["OutputNum"] = jsonIntArray(r.OutputNum);
    o["PirEnable"] = jsonUInt(r.PirEnable);
    o["PirStatus"] = jsonUInt(r.PirStatus);
    o["PlaybackState"] = jsonInt(playbackState);
    o["PageIntelligentChnExt"] = jsonIntArray(r.PageIntelligentChnExt, kReportPagedChannelSlots);
    return o;
}

Json::Value vnWebPageReports::RemoteChnStatusRptToJson(const DevChnInfo& info)
{
    Json::Value o(Json::objectValue);
    o["DevTypeL"] = jsonUInt(info.LowType);
    o["DevTypeH"] = jsonUInt(info.HighType);
    o["CurChnName"] = channelNameText(info.CurChnName, sizeof info.CurChnName);
    o["CurChnState"] = jsonInt(info.CurChnState);
    o["RecState"] = jsonInt(info.RecState);
    o["CurRecType"] = jsonInt(info.CurRecType);
    o["MDState"] = jsonInt(info.MDState);
    o["IOState"] = jsonInt(info.IOState);
    o["VLossState"] = jsonInt(info.VLossState);
    o["HddState"] = jsonInt(info.HddState);
    o["MDSchedule"] = jsonInt(info.MDSchedule);
    o["AlarmSchedule"] = jsonInt(info.AlarmSchedule);
    o["ChannelNum"] = jsonInt(info.ChannelNum);
    o["IPCDevTypeFlag"] = jsonInt(info.IPCDevTypeFlag);
    o["ProtocolType"] = jsonUInt(info.ProtocolType);
    o["Abilities"] = jsonUInt(info.Abilities);
    o["chnMode"] = jsonInt(info.chnMode);
    o["u8WirelessIpcType"] = jsonInt(info.u8WirelessIpcType);
    o["AbilitiesEx"] = jsonUInt(info.AbilitiesEx);
    o["AbilitiesArr"] = jsonUIntArray(info.AbilitiesArr);
    return o;
}
