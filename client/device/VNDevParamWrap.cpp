/*
 * Keeps the last login response and one status record per channel, turns the device's binary and
 * JSON reports into changes of those records, and emits signals about them. init comes first,
 * since it sizes the record table against which channel numbers are checked. After that,
 * inputStrcut picks a decoder by report kind, while setChStatus and devAlaramProcess take JSON
 * text. Alarm reports of both forms go through storeAlarm, which tells whether listeners need a
 * signal. The capability predicates read login fields, and many also a record's Abilities bits, so
 * their answers can change as reports arrive.
 */
#include "VNDevParamWrap.h"

#include "IsDigtalChannel.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <limits>

Q_LOGGING_CATEGORY(lcDevParam, "vn.device.param")

namespace {

constexpr int kIpCameraType = 4;
constexpr int kNetworkRecorderType = 3;
constexpr int kHybridType = 6;
// Offline is nonzero too, so a channel's state has to be compared with kOnline, not tested for
// zero.
constexpr int8_t kOnline = 2;
constexpr int8_t kOffline = -1;

// Device alarm codes.
constexpr int kAlarmPir = 187;
constexpr int kAlarmVideoLoss = 189;
constexpr int kAlarmMotion = 191;
constexpr int kAlarmIo = 192;
constexpr int kAlarmVideoHide = 207;
constexpr int kAlarmIntelManage = 251;
constexpr int kAlarmChannelMode = 259;
// Has the same number as kRptHddStatus: the report kind chooses the decoder, while this code goes
// out with updateHddAlarm.
constexpr int kAlarmDisk = 213;

// Report kinds.
constexpr int kRptLoginForbid = 113;
constexpr int kRptChannelStatus = 190;
constexpr int kRptUpgradeProgress = 203;
constexpr int kRptDiscard1 = 205;
constexpr int kRptDiscard2 = 206;
constexpr int kRptRecordStatus = 212;
constexpr int kRptHddStatus = 213;
constexpr int kRptFishEye = 252;
constexpr int kRptPtz = 253;
constexpr int kRptParamChanged = 257;
constexpr int kRptFloodLight = 258;
constexpr int kRptAutoLogout = 275;
constexpr int kRptJsonAlarm = 287;
constexpr int kRptAllStatus = 610;
constexpr int kRptChannelRecords = 611;
constexpr int kRptHttpUpgrade = 615;
constexpr int kRptLastRecord = 616;

// Fixed copy sizes of the reports that are decoded from a zero-filled copy.
constexpr int kLongAlarmBytes = 616;
constexpr int kShortAlarmBytes = 36;
constexpr int kLoginForbidBytes = 528;
constexpr int kUpgradeBytes = 4;
constexpr int kHddStatusBytes = 44;
constexpr int kFishEyeBytes = 16;
constexpr int kPtzBytes = 56;
constexpr int kParamChangedBytes = 140;
constexpr int kFloodLightBytes = 72;
constexpr int kAutoLogoutBytes = 616;
constexpr int kAllStatusBytes = 2220;
constexpr int kHttpUpgradeBytes = 320;
constexpr int kLastRecordBytes = 32;
// Reports are copied byte for byte into these structs, so the compiler's layout has to match the
// device's. A changed field type or packing then stops the build here instead of shifting the
// fields after it.
static_assert(sizeof(VnNetAlarmRpt) == kLongAlarmBytes, "long alarm report");
static_assert(sizeof(DevStatRpt) == kShortAlarmBytes, "short alarm report");
static_assert(sizeof(DevAllStatusRpt) == kAllStatusBytes, "all-channel status report");
static_assert(sizeof(HddStatusRpt) == kHddStatusBytes, "disk status report");
static_assert(offsetof(DevStatRpt, flags) == 24, "DevStatRpt flags at 24");
static_assert(offsetof(VnNetAlarmRpt, flags) == 100, "VnNetAlarmRpt flags at 100");
static_assert(offsetof(VnNetAlarmRpt, alarmExt) == 60, "VnNetAlarmRpt alarm words at 60");
// Each word array spans 32 bytes, 8 words of 32 channels: 384 + 32 = 416 and 416 + 32 = 448. The
// record states take one byte per channel instead, with 704 - 448 = 256 bytes up to the next
// pinned field.
static_assert(offsetof(DevAllStatusRpt, MotionStatusExt) == 384, "MotionStatusExt at 384");
static_assert(offsetof(DevAllStatusRpt, IOStatusExt) == 416, "IOStatusExt at 416");
static_assert(offsetof(DevAllStatusRpt, RecordAllStatusExt) == 448, "RecordAllStatusExt at 448");
static_assert(offsetof(DevAllStatusRpt, PIRStatusExt) == 704, "PIRStatusExt at 704");
static_assert(offsetof(DevAllStatusRpt, PirEnable) == 1408, "PirEnable at 1408");
static_assert(offsetof(DevAllStatusRpt, PirStatus) == 1412, "PirStatus at 1412");

// Status of one channel (190), read in place. Newer layout (devices with "GetAlarmChns").
constexpr int k190Channel = 0;
constexpr int k190Status = 4;
constexpr int k190NewRecState = 16;
constexpr int k190NewRecEnable = 19;
constexpr int k190NewAbilities = 24;
// The last field read is the 4-byte abilities word at 24, so 28 bytes are enough. A later field
// added to the decoder has to raise this bound, because the report is read in place without a
// padded copy.
constexpr int k190NewMinBytes = k190NewAbilities + 4;
// Older layout.
constexpr int k190OldAbilities = 20;
constexpr int k190OldMinBytes = k190OldAbilities + 4;

// Channel status records (611), read in place; each record begins with its own size.
constexpr int k611CurChnState = offsetof(RemoteChnStatusRpt, info) + offsetof(DevChnInfo, CurChnState);
constexpr int k611Abilities = offsetof(RemoteChnStatusRpt, info) + offsetof(DevChnInfo, Abilities);
constexpr int k611ChnMode = offsetof(RemoteChnStatusRpt, info) + offsetof(DevChnInfo, chnMode);
// chnMode is the field furthest into the record that is read, one byte at 184, so a record has to
// hold at least 185 bytes.
constexpr int k611MinRecordBytes = k611ChnMode + 1;
static_assert(k611CurChnState == 36 && k611Abilities == 52 && k611ChnMode == 184, "611 record layout");

// Channels covered by the first status word of the reports; the rest come in word arrays.
constexpr int kFirstWordChannels = 32;
// Eight words of 32 bits cover channels 32 to 287; channelBit reads a channel beyond them as
// clear.
constexpr int kExtWords = 8;

// Model numbers of the login response.
constexpr uint32_t kWirelessHighType = 0x564E0305;
// Low model numbers within these bounds, both included, count as wireless whatever the high number
// is.
constexpr uint32_t kWirelessRangeLow = 0x2000000;
constexpr uint32_t kWirelessRangeHigh = 0x5FFFFFF;
constexpr int kAlarmInMax = 16;
constexpr uint32_t kPageControlStreamChoice = 0x800;

// Abilities bits of a channel record.
constexpr uint32_t kAbMobileStream = 1u << 2;
constexpr uint32_t kAbAlarmInput = 1u << 9;
constexpr uint32_t kAbPtz = 1u << 10;
constexpr uint32_t kAbFisheye = 1u << 19;
constexpr uint32_t kAbBattery = 1u << 25;
constexpr uint32_t kAbLight = 1u << 26;
constexpr uint32_t kAbHalfDuplexTalk = 1u << 28;
constexpr uint32_t kAbTalk = 1u << 29;

// Slots of the alarm-state bytes.
enum Slot {
    // Slot numbers index both a record's alarm bytes (through alarmByte) and the last reported
    // states in m_lastAlarm, so a new slot needs a place in both. Five named slots and eight from
    // kSlotExtFirst make 13.
    kSlotVideoLoss = 0,
    kSlotChnMode,
    kSlotMotion,
    kSlotIo,
    kSlotPir,
    kSlotExtFirst // eight bytes: 272/861, 207, 218, 215, 216, 248, 249, 250
};
// The position here fixes the byte: 218 is at index 2, so it uses slot 5 + 2 = 7 and
// alarmStates[2]. Reordering moves states to other bytes. 861 is not listed because alarmSlot
// gives it the slot of 272.
constexpr int kExtCodes[] = {272, 207, 218, 215, 216, 248, 249, 250};

// Reads through a byte pointer, so the field may sit at any alignment in the report and the result
// does not depend on the host's byte order.
uint32_t le32(const char* p)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(p));
}

int32_t le32s(const char* p)
{
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(p));
}

uint16_t le16(const char* p)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(p));
}

// Plain char may be signed; the cast makes byte 0xFF read as 255 instead of -1.
uint8_t u8(const char* p)
{
    return static_cast<uint8_t>(*p);
}

// A text field of `width` bytes: up to its first zero byte, never past the field.
QString fieldText(const char* p, int width)
{
    return QString::fromUtf8(p, static_cast<int>(qstrnlen(p, static_cast<uint>(width))));
}

// Bit c of a channel bit set: word 0 for channels 0-31, then word (c - 32) / 32 of `ext`.
bool channelBit(uint32_t first, const uint32_t* ext, long long c)
{
    // The channel must not be negative, as it is used as a shift count.
    if (c < kFirstWordChannels) {
        return ((first >> c) & 1u) != 0;
    }
    // Channel 100 leaves 68: word 68 / 32 = 2, bit 68 % 32 = 4. Channel 287 is the last one with a
    // word, leaving 255: word 7, bit 31.
    const long long rest = c - kFirstWordChannels;
    if (rest / 32 >= kExtWords) {
        return false;
    }
    return ((ext[rest / 32] >> (rest % 32)) & 1u) != 0;
}

DateTime toDateTime(const QDateTime& t)
{
    // Zeroed first, so anything in the struct that is not assigned below goes out as 0.
    // Milliseconds and the time zone are dropped.
    DateTime d{};
    const QDate date = t.date();
    const QTime time = t.time();
    d.year = static_cast<uint16_t>(date.year());
    d.month = static_cast<uint8_t>(date.month());
    d.day = static_cast<uint8_t>(date.day());
    d.hour = static_cast<uint8_t>(time.hour());
    d.minute = static_cast<uint8_t>(time.minute());
    d.second = static_cast<uint8_t>(time.second());
    return d;
}

// A JSON number that is a whole number within [lo, hi].
bool wholeNumber(const QJsonValue& v, double lo, double hi, double& out)
{
    // out is written only on success, so a caller's preset value survives a refusal. 3.0 passes,
    // while 3.5, the text "3" and a missing key do not.
    if (!v.isDouble()) {
        return false;
    }
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) {
        return false;
    }
    out = d;
    return true;
}

// A missing key, a fraction, a text or a number outside the signed 32-bit range reads as 0, so
// callers cannot tell these from a real 0.
int jsonInt(const QJsonValue& v)
{
    double d = 0;
    return wholeNumber(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), d)
               ? static_cast<int>(d)
               : 0;
}

// Negative values in the signed range wrap as their two's complement; others read 0.
uint32_t jsonUInt(const QJsonValue& v)
{
    double d = 0;
    if (!wholeNumber(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max(), d)) {
        return 0;
    }
    // The step through int64_t gives negative values a defined result: -1 becomes 4294967295,
    // whereas converting a negative double straight to an unsigned type is undefined.
    return static_cast<uint32_t>(static_cast<int64_t>(d));
}

long long jsonInt64(const QJsonValue& v)
{
    double d = 0;
    // The largest double below 2^63: larger values do not convert.
    return wholeNumber(v, -9223372036854775808.0, 9223372036854774784.0, d) ? static_cast<long long>(d) : 0;
}

QDateTime localNow()
{
    return QDateTime::currentDateTime();
}

} // namespace

VNDevParamWrap::VNDevParamWrap(QObject* parent) : QObject(parent), m_clock(localNow)
{
    // Lets DateTime travel as a signal argument over queued connections, which copy arguments by
    // their registered type.
    qRegisterMetaType<DateTime>("DateTime");
    // The timer is only set up here; init starts it, for a vendor type other than 0.
    m_expiryTimer.setInterval(kExpiryTickMs);
    connect(&m_expiryTimer, &QTimer::timeout, this, &VNDevParamWrap::expireJsonAlarms);
}

VNDevParamWrap::~VNDevParamWrap() = default;

void VNDevParamWrap::setClock(Clock clock)
{
    // An empty clock falls back to local time, so m_clock can be called without a check.
    m_clock = clock ? std::move(clock) : Clock(localNow);
}

void VNDevParamWrap::setExpiryInterval(int intervalMs)
{
    m_expiryTimer.setInterval(intervalMs);
}

// ---------------------------------------------------------------------------------------
// Login response

void VNDevParamWrap::init(int devType, QJsonObject& loginRsp, int vendorType)
{
    // Alarms the last login left open end with it, on the channels they were opened on.
    closeJsonAlarms([](const DevAlarmInfo&) { return true; });
    // Everything below describes this login only: what an earlier login reported does not
    // survive into it.
    m_lowType2120901 = false;
    m_lowType3120101 = false;
    m_lowType2120105 = false;
    m_wireless = false;
    m_lowType120105 = false;
    m_lowType2120902 = false;
    m_lowType2120900 = false;
    m_battery = false;
    // Lets the first all-channel status after this login send video-loss requests; decodeAllStatus
    // clears it.
    m_firstStatus = true;
    // From here on the predicates answer for the new login. The open alarms had to be closed
    // before this, since storeAlarm judges a video loss by the device type and channel counts
    // stored here.
    m_devType = devType;
    m_loginJson = loginRsp;
    m_vendorType = vendorType;
    m_uiType = readInt("UiType");

    const int n = readInt("ChannelNum");
    const int a = readInt("AnalogChNum");
    const uint32_t h = static_cast<uint32_t>(readInt("HighType"));
    const uint32_t l = static_cast<uint32_t>(readInt("LowType"));

    bool wirelessByModel = false;
    // The table applies only under this high number, and the low number then sets at most one
    // flag.
    if (h == kWirelessHighType) {
        struct Row {
            uint32_t low;
            bool VNDevParamWrap::*flag;
            bool wireless;
        };
        static const Row rows[] = {
            {0x2120105, &VNDevParamWrap::m_lowType2120105, true},
            {0x2120901, &VNDevParamWrap::m_lowType2120901, true},
            {0x3120101, &VNDevParamWrap::m_lowType3120101, true},
            {0x120105, &VNDevParamWrap::m_lowType120105, false},
            {0x2120902, &VNDevParamWrap::m_lowType2120902, true},
            {0x2120900, &VNDevParamWrap::m_lowType2120900, true},
        };
        for (const Row& row : rows) {
            if (row.low == l) {
                this->*row.flag = true;
                wirelessByModel = row.wireless;
                break;
            }
        }
    }
    // Three ways lead to wireless: a table row marked so, a low number in the range under any high
    // number, or 0x120105, which lies below the range and is therefore tested by its flag.
    if (wirelessByModel) {
        m_wireless = true;
    } else if ((l >= kWirelessRangeLow && l <= kWirelessRangeHigh) || m_lowType120105) {
        m_wireless = true;
    }
    if (m_lowType2120900 || m_lowType3120101) {
        m_battery = true;
    }

    const int alarmIn = readInt("AlarmInNum");
    // Holds for 1 to 16 inputs; 0, a negative number or 17 clears it.
    m_alarmInRange = alarmIn >= 1 && alarmIn <= kAlarmInMax;

    // Too large a count is cut to kMaxChannels and a negative one gives an empty table. Code that
    // reads ChannelNum from the JSON still sees the number as sent.
    if (n > kMaxChannels) {
        qCWarning(lcDevParam) << "login response claims" << n << "channels; keeping" << kMaxChannels;
    }
    // One record per channel of this login, each offline until a report says otherwise; the
    // alarm bounds follow the table, so a channel beyond this login's count names nothing.
    const size_t records = static_cast<size_t>(std::max(0, std::min(n, kMaxChannels)));
    m_channels.resize(std::min(m_channels.size(), records));
    m_lastAlarm.resize(m_channels.size());
    while (m_channels.size() < records) {
        m_channels.push_back(std::make_unique<DevChnStatus>());
        std::array<int16_t, kAlarmSlots> unknown;
        // -1 matches no state byte (0 to 255), so the first report for a slot is passed on as a
        // signal even when it says off.
        unknown.fill(-1);
        m_lastAlarm.push_back(unknown);
    }
    // With 16 channels, all 16 analog, the channels start online without a report; with 8 of 16
    // analog they start offline. The test for 0 keeps a response with neither count from passing
    // as equal. An IP camera starts online whatever its counts.
    const bool allOnline = (a == n && a != 0) || m_devType == kIpCameraType;
    for (const std::unique_ptr<DevChnStatus>& record : m_channels) {
        record->CurChnState = allOnline ? kOnline : kOffline;
    }

    if (m_vendorType == 0) {
        const bool pageChoice = m_loginJson.contains(QStringLiteral("PageControl")) &&
                                (static_cast<uint32_t>(readInt("PageControl")) & kPageControlStreamChoice) != 0;
        if (pageChoice || Model_ServiceLocator::vn_nLoginType == 0) {
            if (VNAppSettings* settings = Model_ServiceLocator::getSettings()) {
                settings->m_playbackStreamChoice = true;
            }
        }
    }
    // Starting an active QTimer restarts its interval, so a repeated login leaves a running timer
    // alone.
    if (m_vendorType != 0 && !m_expiryTimer.isActive()) {
        m_expiryTimer.start();
    }
}

int VNDevParamWrap::readInt(const char* key) const
{
    return jsonInt(m_loginJson.value(QLatin1String(key)));
}

uint32_t VNDevParamWrap::readUInt(const char* key) const
{
    return jsonUInt(m_loginJson.value(QLatin1String(key)));
}

// Accepts both forms a flag may have in the response: true, or a number other than 0. A text or a
// missing key reads false.
bool VNDevParamWrap::readBool(const char* key) const
{
    const QJsonValue v = m_loginJson.value(QLatin1String(key));
    if (v.isBool()) {
        return v.toBool();
    }
    return v.isDouble() && v.toDouble() != 0.0;
}

// Serves the predicates that test a bit of the first array element. A missing, non-array or empty
// value reads 0, so they answer false.
long long VNDevParamWrap::controlBitArrayWord0() const
{
    const QJsonValue v = m_loginJson.value(QLatin1String("ControlBitArray"));
    if (!v.isArray() || v.toArray().isEmpty()) {
        return 0;
    }
    return jsonInt64(v.toArray().at(0));
}

// Without a settings object the answer is false, so rules bound to an edition do not apply.
bool VNDevParamWrap::dravoEdition() const
{
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    return settings != nullptr && settings->isDravoEdition();
}

bool VNDevParamWrap::torvaEdition() const
{
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    return settings != nullptr && settings->isTorvaEdition();
}

// Bounds check for channel numbers: a negative one or one past the table gives null, which the
// caller has to handle. The record stays owned by m_channels and lasts until init drops the
// channel; as records are held by unique_ptr, growing the table does not move them.
DevChnStatus* VNDevParamWrap::record(long long ch) const
{
    if (ch < 0 || ch >= static_cast<long long>(m_channels.size())) {
        return nullptr;
    }
    return m_channels[static_cast<size_t>(ch)].get();
}

const DevChnStatus* VNDevParamWrap::channelRecord(int ch) const
{
    return record(ch);
}

// The counts come from the login JSON at each call, not from the table, which may hold fewer
// channels than ChannelNum says.
bool VNDevParamWrap::isDigital(unsigned long long ch) const
{
    return IsDigtalChannel(m_devType, static_cast<unsigned>(readInt("ChannelNum")),
                           static_cast<unsigned>(readInt("AnalogChNum")), ch);
}

// ---------------------------------------------------------------------------------------
// Channel state

int VNDevParamWrap::getChState(int ch)
{
    // A channel without a record answers -1, the same value as kOffline.
    const DevChnStatus* r = record(ch);
    return r != nullptr ? r->CurChnState : -1;
}

int VNDevParamWrap::getRecordState(int ch)
{
    const DevChnStatus* r = record(ch);
    return r != nullptr ? r->RecState : -1;
}

bool VNDevParamWrap::getRecFlag(int ch, int code)
{
    const DevChnStatus* r = record(ch);
    if (r == nullptr) {
        return false;
    }
    switch (code) {
    case kAlarmMotion:
        // Only the exact value 1 counts: storeAlarm keeps the reported byte as it came, so a state
        // of 2 answers false.
        return r->motionState == 1;
    case kAlarmIo:
        return r->ioState == 1;
    case kAlarmPir:
        return r->pirState == 1;
    default:
        return false;
    }
}

bool VNDevParamWrap::isDigtalChannel(int ch)
{
    return isDigital(static_cast<unsigned long long>(static_cast<long long>(ch)));
}

int VNDevParamWrap::getDevUIType()
{
    return m_uiType;
}

// ---------------------------------------------------------------------------------------
// Capability predicates

bool VNDevParamWrap::isSupportDevTalk()
{
    return readInt("DualtalkShowTag") != 0;
}

// An IP camera answers by its login flag. On other devices an analog channel can talk only in talk
// mode 4 and below the audio count: with 8 analog channels and AudioNum 4, channels 0 to 3 can and
// 4 to 7 cannot. Later channels answer by either of their two talk bits.
bool VNDevParamWrap::isSupportChannelTalk(int ch)
{
    if (m_devType == kIpCameraType) {
        return readInt("DualtalkShowTag") != 0;
    }
    const int analog = readInt("AnalogChNum");
    if (ch < analog && readInt("TalkMode") == 4 && ch < readInt("AudioNum")) {
        return true;
    }
    if (ch < analog) {
        return false;
    }
    const DevChnStatus* r = record(ch);
    return r != nullptr && (r->Abilities & (kAbHalfDuplexTalk | kAbTalk)) != 0;
}

// mode starts as the login's TalkMode, and the half-duplex bit of a channel from the analog count
// on overrides it: with TalkMode 4 and 8 analog channels, channel 10 with bit 28 set gives mode 1
// and "half duplex". Without that bit, a mode other than 0, 3 and 4 gives an empty text, except on
// an IP camera, which returns early.
QString VNDevParamWrap::getDevTalkMode(int& mode, long long ch)
{
    mode = readInt("TalkMode");
    QString text;
    if (mode == 0 || mode == 3) {
        text = QStringLiteral("old mode");
    } else if (mode == 4) {
        text = QStringLiteral("analogue audio");
    } else if (m_devType == kIpCameraType) {
        return mode == 1 ? QStringLiteral("half duplex") : QStringLiteral("full duplex");
    }
    const DevChnStatus* r = record(ch);
    if (ch >= readInt("AnalogChNum") && r != nullptr && (r->Abilities & kAbHalfDuplexTalk) != 0) {
        mode = 1;
        text = QStringLiteral("half duplex");
    }
    return text;
}

bool VNDevParamWrap::isSupportFisheye(unsigned long long ch)
{
    if (m_devType == kIpCameraType) {
        const QJsonValue fishEye = m_loginJson.value(QLatin1String("FishEye"));
        return fishEye.isObject() && jsonInt(fishEye.toObject().value(QLatin1String("isFishEye"))) != 0;
    }
    // The clamp keeps the cast to a signed type within range: a channel above LLONG_MAX becomes
    // LLONG_MAX, which is past the table, and record answers null.
    const DevChnStatus* r = record(static_cast<long long>(std::min<unsigned long long>(ch, LLONG_MAX)));
    return r != nullptr && (r->Abilities & kAbFisheye) != 0;
}

bool VNDevParamWrap::isSupportFaceAlarm()
{
    return (controlBitArrayWord0() & 0x40) != 0;
}

bool VNDevParamWrap::isSupportFaceOperator()
{
    return (controlBitArrayWord0() & 0x80) != 0;
}

bool VNDevParamWrap::isSupportPicPlayBack()
{
    return (controlBitArrayWord0() & 0x800) != 0;
}

bool VNDevParamWrap::isSupportMainStream(unsigned long long)
{
    return true;
}

bool VNDevParamWrap::isSupportSubStream(unsigned long long)
{
    return true;
}

bool VNDevParamWrap::isSupportMobileStream(unsigned long long ch)
{
    if (m_devType == kIpCameraType) {
        // The bit is inverted: set means the camera has no mobile stream, so a response without
        // PageControl2 counts as having one.
        return (readInt("PageControl2") & 0x40) == 0;
    }
    const DevChnStatus* r = record(static_cast<long long>(std::min<unsigned long long>(ch, LLONG_MAX)));
    return isDigital(ch) && r != nullptr && (r->Abilities & kAbMobileStream) != 0;
}

// A battery channel is judged by its chnMode, a byte that both the channel records report and
// alarm code 259 write, so the answer can change while logged in. A channel without the battery
// bit follows the device: wireless means no.
bool VNDevParamWrap::isSupportAutoConnect(unsigned long long ch)
{
    if (m_devType == kIpCameraType) {
        return true;
    }
    const DevChnStatus* r = record(static_cast<long long>(std::min<unsigned long long>(ch, LLONG_MAX)));
    if (r == nullptr) {
        return false;
    }
    if ((r->Abilities & kAbBattery) != 0) {
        return r->chnMode != 0;
    }
    return !m_wireless;
}

bool VNDevParamWrap::isWirelessDev()
{
    return m_wireless;
}

bool VNDevParamWrap::isWirelessBattery()
{
    return m_battery;
}

bool VNDevParamWrap::isSupportLightSetting(unsigned long long ch)
{
    if (m_devType == kIpCameraType) {
        return (static_cast<uint32_t>(readInt("PageControl2")) & 0x8000000u) != 0;
    }
    const DevChnStatus* r = record(static_cast<long long>(std::min<unsigned long long>(ch, LLONG_MAX)));
    return r != nullptr && (r->Abilities & kAbLight) != 0;
}

bool VNDevParamWrap::isSupportHttpUpgrade()
{
    const bool yes = (readUInt("ControlBit") & 0x2000000u) != 0;
    if (yes) {
        qCDebug(lcDevParam) << "support http upgrade";
    }
    return yes;
}

bool VNDevParamWrap::isSupportFtpUpgrade()
{
    const bool yes = readInt("RemoteFtpUpgradeSupport") != 0 && readInt("ISAdmin") != 0;
    if (yes) {
        qCDebug(lcDevParam) << "support ftp upgrade";
    }
    return yes;
}

// The edition chooses the bit. PageControl2 = 0x20 answers true under torvaEdition, and under
// dravoEdition on a network recorder whose low model number is not 0x3120101. In the other cases
// bit 12 (0x1000) decides, so the same word answers false.
bool VNDevParamWrap::isSupportPir()
{
    const uint32_t p = readUInt("PageControl2");
    constexpr uint32_t kPirBit5 = 0x20;
    constexpr uint32_t kPirBit12 = 0x1000;
    if (torvaEdition()) {
        return (p & kPirBit5) != 0;
    }
    if (dravoEdition() && m_devType == kNetworkRecorderType && !m_lowType3120101) {
        return (p & kPirBit5) != 0;
    }
    return (p & kPirBit12) != 0;
}

// Grounds that hold for the whole device are tested first, and for these the channel number plays
// no part, even one without a record. Otherwise a channel has to be digital and have the battery
// bit. The 0x3120101 rule is bound to an edition, the 0x2120901 rule is not.
bool VNDevParamWrap::isLoadImage(unsigned long long ch)
{
    if ((readUInt("ControlBit") & 0x1u) != 0) {
        qCDebug(lcDevParam) << "00support Wireless device load image";
        return true;
    }
    const uint32_t h = readUInt("HighType");
    const uint32_t l = readUInt("LowType");
    if (dravoEdition() && h == kWirelessHighType && l == 0x3120101) {
        qCDebug(lcDevParam) << "11support Wireless device load image";
        return true;
    }
    if (h == kWirelessHighType && l == 0x2120901) {
        return true;
    }
    if (!isDigital(ch)) {
        return false;
    }
    const DevChnStatus* r = record(static_cast<long long>(std::min<unsigned long long>(ch, LLONG_MAX)));
    return r != nullptr && (r->Abilities & kAbBattery) != 0;
}

bool VNDevParamWrap::isIPCDevice()
{
    return m_devType == kIpCameraType;
}

bool VNDevParamWrap::LostIoAlarm()
{
    return readInt("AlarmInNum") == 0;
}

// limit is written either way. PreviewNum 0 returns false with the channel count as limit;
// PreviewNum 4 returns true with limit 4.
bool VNDevParamWrap::isLimitPreviewMainStream(int& limit)
{
    const int p = readInt("PreviewNum");
    if (p == 0) {
        limit = readInt("ChannelNum");
        return false;
    }
    limit = p;
    return true;
}

// Kinds 0 to 3 name one 32-bit word of the response, and kind 4 the array, whose bits are counted
// on across its elements. Another kind answers false.
bool VNDevParamWrap::isContentedControlBit(unsigned long long kind, unsigned long long bit)
{
    static const char* const kWordKeys[] = {"ControlBit", "ControlBit2", "PageControl", "PageControl2"};
    if (kind < 4) {
        // Shifting a 32-bit word by 32 or more is undefined, so such a bit is refused first.
        if (bit > 31) {
            return false;
        }
        const uint32_t word = static_cast<uint32_t>(readInt(kWordKeys[kind]));
        return ((word >> bit) & 1u) != 0;
    }
    if (kind == 4) {
        const QJsonValue v = m_loginJson.value(QLatin1String("ControlBitArray"));
        if (!v.isArray()) {
            return false;
        }
        const QJsonArray array = v.toArray();
        // Bit 41 is in element 41 / 32 = 1, at bit 41 % 32 = 9. An index past the array answers
        // false, so a short array means the feature is absent.
        const unsigned long long index = bit / 32;
        if (index >= static_cast<unsigned long long>(array.size())) {
            return false;
        }
        const uint32_t word = jsonUInt(array.at(static_cast<int>(index)));
        return ((word >> (bit % 32)) & 1u) != 0;
    }
    return false;
}

// The device's own inputs settle it; without them, the channels from the analog count on are
// searched for the alarm-input bit. As Abilities is filled by reports, the answer can turn true
// some time after login.
bool VNDevParamWrap::isSupportIOAlarm()
{
    if (readInt("AlarmInNum") != 0) {
        return true;
    }
    // A negative analog count would otherwise start the index below 0.
    const long long first = std::max(0, readInt("AnalogChNum"));
    for (long long ch = first; ch < static_cast<long long>(m_channels.size()); ++ch) {
        if ((m_channels[static_cast<size_t>(ch)]->Abilities & kAbAlarmInput) != 0) {
            return true;
        }
    }
    return false;
}

bool VNDevParamWrap::isChSupportIOAlarm(int ch)
{
    // The unsigned comparison also turns away a negative channel: with AlarmInNum 4, channels 0 to
    // 3 pass, while -1 becomes 4294967295 and fails.
    if (static_cast<unsigned>(ch) < static_cast<unsigned>(readInt("AlarmInNum"))) {
        return true;
    }
    const DevChnStatus* r = record(ch);
    if (ch < readInt("AnalogChNum") || r == nullptr) {
        return false;
    }
    return (r->Abilities & kAbAlarmInput) != 0;
}

bool VNDevParamWrap::isSupportRemoteLogOP()
{
    return readBool("RemoteSearchLogFlag") && (readUInt("UserSetRight") & 0x10u) != 0;
}

bool VNDevParamWrap::isSupportJsonQueryRemoteLog()
{
    return isContentedControlBit(4, 23);
}

bool VNDevParamWrap::isSupportIntelAnalysis()
{
    return isContentedControlBit(3, 3);
}

bool VNDevParamWrap::isSupportDevConfirmPermission()
{
    // Bit 41 is in the second array element, so a response whose array has one element answers
    // false.
    return isContentedControlBit(4, 41);
}

// The response names what is hidden, so a missing flag counts as PTZ being supported.
bool VNDevParamWrap::isSupportPTZCtr()
{
    return !readBool("PtzHiddenFlag");
}

bool VNDevParamWrap::isSupportPTZCtrForCh(unsigned long long ch)
{
    if (m_devType == kIpCameraType) {
        return isSupportPTZCtr();
    }
    const DevChnStatus* r = record(static_cast<long long>(std::min<unsigned long long>(ch, LLONG_MAX)));
    return r != nullptr && (r->Abilities & kAbPtz) != 0;
}

bool VNDevParamWrap::isSupportRemotePlaybackReverse()
{
    if (m_devType == kIpCameraType) {
        return false;
    }
    return isContentedControlBit(1, 1);
}

// The excluded models are pairs of high and low number: 0x140700 is excluded under 0x564E0609 but
// not under 0x564E0605, while 0x140500 is excluded under both. A new exclusion therefore has to go
// under its own high number.
bool VNDevParamWrap::isUseHDAndSD()
{
    if (m_devType != kHybridType || !dravoEdition()) {
        return false;
    }
    const uint32_t h = static_cast<uint32_t>(readInt("HighType"));
    const uint32_t l = static_cast<uint32_t>(readInt("LowType"));
    if (h == 0x564E0609 && (l == 0x140700 || l == 0x110900 || l == 0x140500)) {
        return false;
    }
    if (h == 0x564E0605 && (l == 0x140500 || l == 0x120900 || l == 0x110700)) {
        return false;
    }
    return true;
}

bool VNDevParamWrap::isIPCSupportSDCard()
{
    if (m_devType == kIpCameraType) {
        return isContentedControlBit(0, 2);
    }
    return true;
}

bool VNDevParamWrap::is5MPIPC()
{
    return m_devType == kIpCameraType && static_cast<uint32_t>(readInt("HighType")) == 0x564E0406 &&
           readInt("LowType") == 0xD0000;
}

// ---------------------------------------------------------------------------------------
// Alarm states

int VNDevParamWrap::refineAlarm(int code, unsigned flags)
{
    // Only code 251 is refined; for another code the flags play no part.
    if (code != kAlarmIntelManage) {
        return code;
    }
    static const struct {
        unsigned bit;
        int code;
    } kRefine[] = {{0x8, 215},  {0x20, 216},  {0x40, 218}, {0x80, 248},
                   {0x100, 249}, {0x200, 250}, {0x400, 272}, {0x800, 207}};
    // The first row whose bit is set wins, so flags 0x28 give 215, although 0x20 alone would give
    // 216. With none of these bits set the code stays 251, for which alarmSlot has no slot, and
    // storeAlarm then stores nothing.
    for (const auto& r : kRefine) {
        if ((flags & r.bit) != 0) {
            return r.code;
        }
    }
    return code;
}

int VNDevParamWrap::alarmSlot(int code)
{
    switch (code) {
    case kAlarmVideoLoss:
        return kSlotVideoLoss;
    case kAlarmChannelMode:
        return kSlotChnMode;
    case kAlarmMotion:
        return kSlotMotion;
    case kAlarmIo:
        return kSlotIo;
    case kAlarmPir:
        return kSlotPir;
    // 861 shares the slot of 272, so a state reported under one code overwrites the other's and
    // counts as its last report.
    case 861:
        return kSlotExtFirst;
    default:
        break;
    }
    for (int i = 0; i < 8; ++i) {
        if (kExtCodes[i] == code) {
            return kSlotExtFirst + i;
        }
    }
    return -1;
}

// slot has to be a result of alarmSlot other than -1. The default branch does no check: slot 5
// gives alarmStates[0] and slot 12 alarmStates[7], but a number outside the slots would point
// outside the array.
uint8_t* VNDevParamWrap::alarmByte(DevChnStatus& r, int slot)
{
    switch (slot) {
    case kSlotVideoLoss:
        return &r.vLossState;
    case kSlotChnMode:
        return &r.chnMode;
    case kSlotMotion:
        return &r.motionState;
    case kSlotIo:
        return &r.ioState;
    case kSlotPir:
        return &r.pirState;
    default:
        return &r.alarmStates[slot - kSlotExtFirst];
    }
}

// Stores one state and tells the caller what to announce. NotStored means there is no record or
// slot for it, RepeatedOff that the slot's last report already said off, and Signal covers the
// rest, a repeated on included. The comparison is with m_lastAlarm, not with the record's byte,
// which decodeAllStatus also writes without touching m_lastAlarm.
VNDevParamWrap::AlarmStore VNDevParamWrap::storeAlarm(int code, uint8_t state, int ch, unsigned flags)
{
    DevChnStatus* r = record(ch);
    if (r == nullptr) {
        return AlarmStore::NotStored;
    }
    // Video loss is kept for analog channels only, as in decodeAllStatus.
    if (code == kAlarmVideoLoss && isDigtalChannel(ch)) {
        return AlarmStore::NotStored;
    }
    const int slot = alarmSlot(code == kAlarmIntelManage ? refineAlarm(code, flags) : code);
    if (slot < 0) {
        return AlarmStore::NotStored;
    }
    *alarmByte(*r, slot) = state;
    // Held in 16 bits, so -1 for nothing reported yet stays apart from state 255.
    int16_t& last = m_lastAlarm[static_cast<size_t>(ch)][static_cast<size_t>(slot)];
    const bool repeatedOff = state == 0 && last == 0;
    last = state;
    return repeatedOff ? AlarmStore::RepeatedOff : AlarmStore::Signal;
}

// True also for a repeated off, since that was stored. No signal goes out from here.
bool VNDevParamWrap::fillChAlaramStatus(int code, char state, int ch, unsigned flags)
{
    return storeAlarm(code, static_cast<uint8_t>(state), ch, flags) != AlarmStore::NotStored;
}

// A channel whose enable bit is clear keeps its state. With enableBits 0x5 and alarmBits 0x4,
// channel 0 is stored as off, channel 1 is left alone and channel 2 is stored as on. storeAlarm
// gets the code as it came and refines it itself; the signals carry the refined type.
void VNDevParamWrap::chAlaramStatus(int code, VnNetAlarmRpt& rpt)
{
    const long long n = std::min<long long>(static_cast<unsigned>(readInt("ChannelNum")),
                                            static_cast<long long>(m_channels.size()));
    const int type = refineAlarm(code, rpt.flags);
    const DateTime time = rpt.time;
    for (long long c = 0; c < n; ++c) {
        if (!channelBit(rpt.enableBits, rpt.enableExt, c)) {
            continue;
        }
        const int s = channelBit(rpt.alarmBits, rpt.alarmExt, c) ? 1 : 0;
        if (storeAlarm(code, static_cast<uint8_t>(s), static_cast<int>(c), rpt.flags) == AlarmStore::Signal) {
            emit updatePreviewAlarmPic(static_cast<qulonglong>(c), type, s, time);
            emit updateChAlaram(static_cast<qulonglong>(c), type, s, time);
        }
    }
}

// Takes the form that names a single channel, while the other overload walks bit sets;
// decodeAlarmReport picks between them.
void VNDevParamWrap::chAlaramStatus(int code, DevStatRpt& rpt)
{
    // A channel outside the table names no channel of this device: the report is dropped.
    if (rpt.channel < 0 || rpt.channel >= channelRecordCount()) {
        qCDebug(lcDevParam) << "alarm" << code << "for channel" << rpt.channel << "outside"
                            << channelRecordCount() << "channels dropped";
        return;
    }
    const uint8_t state = static_cast<uint8_t>(rpt.state & 0xFF);
    if (storeAlarm(code, state, rpt.channel, rpt.flags) == AlarmStore::Signal) {
        // The channel's live cells show its alarms whichever form the device reports them in.
        const int type = refineAlarm(code, rpt.flags);
        emit updatePreviewAlarmPic(static_cast<qulonglong>(rpt.channel), type, state, rpt.time);
        emit updateChAlaram(static_cast<qulonglong>(rpt.channel), type, rpt.state, rpt.time);
    }
}

// A repeated off is silent. An alarm that cannot be stored, such as a video loss on a digital
// channel, still reaches updatePreviewAlarmPic but not updateChAlaram; a stored one goes to both.
void VNDevParamWrap::updateAlarm(int ch, DevAlarmInfo& info)
{
    const DateTime time = toDateTime(info.alarmTime);
    const AlarmStore stored =
        storeAlarm(info.alarmCode, static_cast<uint8_t>(info.alarmState & 0xFF), ch,
                   static_cast<unsigned>(info.alarmFlags));
    if (stored == AlarmStore::RepeatedOff) {
        return;
    }
    emit updatePreviewAlarmPic(static_cast<qulonglong>(static_cast<long long>(ch)), info.alarmCode,
                               info.alarmState, time);
    if (stored == AlarmStore::Signal) {
        emit updateChAlaram(static_cast<qulonglong>(static_cast<long long>(ch)), info.alarmCode,
                            info.alarmState, time);
    }
}

// Puts the month first and pads with zeros, the same order in which devAlaramProcess parses
// AlarmTime.
QString VNDevParamWrap::getDataTime(DateTime& t)
{
    return QString::asprintf("%02d-%02d-%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute,
                             t.second);
}

// A disabled function reads as 0 whatever state the device sent along; an enabled one keeps the
// low byte of its state.
void VNDevParamWrap::ipcStatusFill(char& out, unsigned state, unsigned enable)
{
    out = enable != 0 ? static_cast<char>(state & 0xFF) : 0;
}

// ---------------------------------------------------------------------------------------
// Fixed-layout reports

bool VNDevParamWrap::hasGetAlarmChns() const
{
    // Only the low byte counts, so 256 reads as false. The answer chooses between the two layouts
    // of the alarm reports and of report 190.
    return (readInt("GetAlarmChns") & 0xFF) != 0;
}

// Entry point for binary reports. The decoders rely on the check at the top: len is not negative,
// and data is null only with length 0. A kind without a case is ignored, so a new report needs its
// case here as well as in its decoder.
void VNDevParamWrap::inputStrcut(int kind, char* data, int len)
{
    if (len < 0 || (data == nullptr && len != 0)) {
        qCWarning(lcDevParam) << "report" << kind << "refused: length" << len << (data ? "" : "without data");
        return;
    }
    switch (kind) {
    case kAlarmPir:
    case kAlarmVideoLoss:
    case kAlarmMotion:
    case kAlarmIo:
    case kAlarmVideoHide:
    case 215:
    case 216:
    case 218:
    case 248:
    case 249:
    case 250:
    case kAlarmIntelManage:
    case kAlarmChannelMode:
    case 272:
    case 861:
        decodeAlarmReport(kind, data, len);
        break;
    case kRptChannelStatus:
        decodeChannelStatus(data, len);
        break;
    case kRptDiscard1:
    case kRptDiscard2:
        qCDebug(lcDevParam) << "discard msg :" << kind;
        break;
    case kRptRecordStatus:
        qCDebug(lcDevParam) << "for ipc unprocess msg :" << kind;
        break;
    case kRptJsonAlarm:
        // Passed on undecoded; the channel records are not touched.
        emit updateJsonAlarmData(data, len);
        break;
    case kRptAllStatus:
        decodeAllStatus(data, len);
        break;
    case kRptChannelRecords:
        decodeChannelRecords(data, len);
        break;
    case kRptLoginForbid:
    case kRptUpgradeProgress:
    case kRptHddStatus:
    case kRptFishEye:
    case kRptPtz:
    case kRptParamChanged:
    case kRptFloodLight:
    case kRptAutoLogout:
    case kRptHttpUpgrade:
    case kRptLastRecord:
        decodeJsonReport(kind, data, len);
        break;
    default:
        break;
    }
}

// A report shorter than the struct is padded with zeros and a longer one is cut to it. In the
// bit-set form, a channel whose enable bit did not arrive therefore reads as not enabled and is
// skipped.
void VNDevParamWrap::decodeAlarmReport(int kind, const char* data, int len)
{
    if (hasGetAlarmChns()) {
        VnNetAlarmRpt rpt;
        std::memset(&rpt, 0, sizeof rpt);
        std::memcpy(&rpt, data, static_cast<size_t>(std::min<int>(len, sizeof rpt)));
        chAlaramStatus(kind, rpt);
    } else {
        DevStatRpt rpt;
        std::memset(&rpt, 0, sizeof rpt);
        std::memcpy(&rpt, data, static_cast<size_t>(std::min<int>(len, sizeof rpt)));
        chAlaramStatus(kind, rpt);
    }
}

// This report is read in place, so one too short for its last field is refused whole. The record
// is filled before the signals go out, so a receiver that looks the channel up finds the new
// state.
void VNDevParamWrap::decodeChannelStatus(const char* data, int len)
{
    const bool newer = hasGetAlarmChns();
    const int needed = newer ? k190NewMinBytes : k190OldMinBytes;
    if (len < needed) {
        qCWarning(lcDevParam) << "channel status report of" << len << "bytes refused; needs" << needed;
        return;
    }
    const int32_t channel = le32s(data + k190Channel);
    const int32_t status = le32s(data + k190Status);
    DevChnStatus* r = nullptr;
    if (newer) {
        r = record(channel);
        if (r == nullptr) {
            return;
        }
        r->RecState = static_cast<int8_t>(u8(data + k190NewRecState));
        // An enable byte of 0 forces the record state to 0, whatever state byte came with it. The
        // older layout below carries no record state here and leaves RecState as it was.
        if (u8(data + k190NewRecEnable) == 0 && r->RecState != 0) {
            r->RecState = 0;
        }
        // The low byte is read as signed: a status of -1 is 0xFF there and gives -1, which is
        // kOffline.
        r->CurChnState = static_cast<int8_t>(status & 0xFF);
        r->Abilities = le32(data + k190NewAbilities);
        qCDebug(lcDevParam) << "000ch:" << channel << "status:" << status;
    } else {
        if (channel < 0 || channel >= readInt("ChannelNum")) {
            return;
        }
        r = record(channel);
        if (r == nullptr) {
            return;
        }
        r->CurChnState = static_cast<int8_t>(status & 0xFF);
        r->Abilities = le32(data + k190OldAbilities);
        qCDebug(lcDevParam) << "111ch:" << channel << "status:" << status;
    }
    // Only a channel that is online now asks for a status query, and it does so before
    // updateChState announces the channel.
    if (r->CurChnState == kOnline) {
        emit queryDevStatus();
    }
    emit updateChState(channel, 0);
}

// Fills the record, motion, input and PIR states, then announces them with channel -1 instead of
// one signal per channel. An IP camera has whole status words, each gated by its enable word, for
// record 0; other devices send a bit or a byte per channel. The bytes are written directly, past
// storeAlarm, so updateChAlaram is not emitted.
void VNDevParamWrap::decodeAllStatus(const char* data, int len)
{
    DevAllStatusRpt rpt;
    std::memset(&rpt, 0, sizeof rpt);
    std::memcpy(&rpt, data, static_cast<size_t>(std::min<int>(len, sizeof rpt)));

    if (m_devType == kIpCameraType) {
        // With an empty table there is nothing to fill, but the signals at the end still go out.
        if (DevChnStatus* r = record(0)) {
            char out = 0;
            ipcStatusFill(out, rpt.RecordStatus, rpt.RecordEnable);
            r->RecState = static_cast<int8_t>(out);
            ipcStatusFill(out, rpt.MotionStatus, rpt.MotionEnable);
            r->motionState = static_cast<uint8_t>(out);
            ipcStatusFill(out, rpt.IOStatus, rpt.IOEnable);
            r->ioState = static_cast<uint8_t>(out);
            ipcStatusFill(out, rpt.PirStatus, rpt.PirEnable);
            r->pirState = static_cast<uint8_t>(out);
        }
    } else {
        const long long count = std::min<long long>(channelRecordCount(), kMaxChannels);
        // Treats the two-dimensional array as one run of bytes that starts at channel 32: channel
        // 40 is recordExt[8].
        const uint8_t* recordExt = &rpt.RecordAllStatusExt[0][0];
        // Video-loss requests are sent after the walk, so that a receiver that comes back
        // into this object finds the table complete.
        std::vector<std::pair<bool, int>> lossRequests;
        // Read once before the loop; isDigtalChannel would look both up in the JSON again for each
        // channel.
        const unsigned channelNum = static_cast<unsigned>(readInt("ChannelNum"));
        const unsigned analogNum = static_cast<unsigned>(readInt("AnalogChNum"));
        for (long long c = 0; c < count; ++c) {
            DevChnStatus& r = *m_channels[static_cast<size_t>(c)];
            r.RecState = static_cast<int8_t>(c < kFirstWordChannels ? rpt.RecordAllStatus[c]
                                                                     : recordExt[c - kFirstWordChannels]);
            r.motionState = channelBit(rpt.MotionStatus, rpt.MotionStatusExt, c) ? 1 : 0;
            r.ioState = channelBit(rpt.IOStatus, rpt.IOStatusExt, c) ? 1 : 0;
            r.pirState = channelBit(rpt.PirStatus, rpt.PIRStatusExt, c) ? 1 : 0;
            // VLossStatus is a single word, so only channels 0 to 31 have a bit in it; a larger
            // shift would be undefined.
            if (c < kFirstWordChannels &&
                !IsDigtalChannel(m_devType, channelNum, analogNum, static_cast<unsigned long long>(c))) {
                const uint8_t v = ((rpt.VLossStatus >> c) & 1u) != 0 ? 1 : 0;
                if (v != r.vLossState) {
                    r.vLossState = v;
                    // A request goes out for a channel whose state changed, and only in the first
                    // such report after init. Later reports still update the byte, without a
                    // request.
                    if (m_firstStatus) {
                        lossRequests.emplace_back(v == 1, static_cast<int>(c));
                    }
                }
            }
        }
        for (const auto& request : lossRequests) {
            emit videoLossReq(request.first, request.second);
        }
    }

    m_firstStatus = false;
    emit updateChState(-1, 1);
    // Slots 0 to 6 are searched for the first value above 1, and slot 7 is the answer when there
    // is none. With 0, 1, 3, 2 in the first slots, the signal carries 3.
    int disk = rpt.HddStatus[7];
    for (int i = 0; i < 7; ++i) {
        if (rpt.HddStatus[i] > 1) {
            disk = rpt.HddStatus[i];
            break;
        }
    }
    emit hddAlaramSig(disk);
}

// Records come in channel order: the first belongs to channel 0, and no channel number is read
// from them. Sizes are checked in a first pass and fields taken in a second, so a refused report
// leaves the table unchanged.
void VNDevParamWrap::decodeChannelRecords(const char* data, int len)
{
    if (data == nullptr || len < 4) {
        qCWarning(lcDevParam) << "channel records report of" << len << "bytes refused";
        return;
    }
    const int32_t firstSize = le32s(data);
    // This check also keeps the division below from meeting a size of 0 or less.
    if (firstSize < k611MinRecordBytes) {
        qCWarning(lcDevParam) << "channel records report refused: record size" << firstSize << "below"
                              << k611MinRecordBytes;
        return;
    }
    // The first record's size gives the count: 600 bytes with records of 200 make 3, at offsets 0,
    // 200 and 400. The table's size limits it further.
    const long long n = std::min<long long>(channelRecordCount(), len / firstSize);

    // Walk the chain first: a record that claims less than its fields need spoils the
    // whole report, and nothing of it is taken.
    std::vector<long long> offsets;
    long long offset = 0;
    for (long long c = 0; c < n; ++c) {
        if (offset + 4 > len) {
            break;
        }
        const int32_t size = le32s(data + offset);
        if (size < k611MinRecordBytes) {
            qCWarning(lcDevParam) << "channel records report refused: record" << c << "claims" << size
                                  << "bytes";
            return;
        }
        // A record cut off by the end of the report ends the walk without spoiling it; the
        // complete ones before it are still taken.
        if (offset + size > len) {
            break;
        }
        offsets.push_back(offset);
        offset += size;
    }
    for (size_t c = 0; c < offsets.size(); ++c) {
        const char* rec = data + offsets[c];
        // c stays inside the table because n was limited to the record count.
        DevChnStatus& r = *m_channels[c];
        r.CurChnState = static_cast<int8_t>(u8(rec + k611CurChnState));
        r.Abilities = le32(rec + k611Abilities);
        r.chnMode = u8(rec + k611ChnMode);
    }
    qCDebug(lcDevParam) << "ch stats sig send";
    emit updateChState(-1, 0);
}

// Turns a fixed-layout report into a JSON object and emits the signal of its kind. The two
// switches here and the case list in inputStrcut have to name the same kinds, or a report is
// dropped on the way.
void VNDevParamWrap::decodeJsonReport(int kind, const char* data, int len)
{
    int size = 0;
    switch (kind) {
    case kRptLoginForbid: size = kLoginForbidBytes; break;
    case kRptUpgradeProgress: size = kUpgradeBytes; break;
    case kRptHddStatus: size = kHddStatusBytes; break;
    case kRptFishEye: size = kFishEyeBytes; break;
    case kRptPtz: size = kPtzBytes; break;
    case kRptParamChanged: size = kParamChangedBytes; break;
    case kRptFloodLight: size = kFloodLightBytes; break;
    case kRptAutoLogout: size = kAutoLogoutBytes; break;
    case kRptHttpUpgrade: size = kHttpUpgradeBytes; break;
    case kRptLastRecord: size = kLastRecordBytes; break;
    default: return;
    }
    // The zero-filled copy has the full size of its kind, so the fixed offsets below stay inside
    // it. Fields that a short report lacks read as 0 or as empty text, and bytes beyond the size
    // are dropped.
    QByteArray copy(size, '\0');
    if (len > 0) {
        std::memcpy(copy.data(), data, static_cast<size_t>(std::min(len, size)));
    }
    const char* p = copy.constData();
    // Going through qint64 keeps values above 2147483647 positive in the JSON.
    auto unsignedNumber = [](uint32_t v) { return QJsonValue(static_cast<qint64>(v)); };
    // Copied out instead of cast, so the bytes need no particular alignment.
    auto dateText = [this](const char* at) {
        DateTime t;
        std::memcpy(&t, at, sizeof t);
        return getDataTime(t);
    };

    QJsonObject obj;
    switch (kind) {
    case kRptLoginForbid:
        obj.insert(QStringLiteral("times"), le32s(p + 4));
        obj.insert(QStringLiteral("Year"), le16(p + 8));
        obj.insert(QStringLiteral("Month"), u8(p + 10));
        obj.insert(QStringLiteral("Day"), u8(p + 11));
        obj.insert(QStringLiteral("Hour"), u8(p + 12));
        obj.insert(QStringLiteral("Minute"), u8(p + 13));
        obj.insert(QStringLiteral("Second"), u8(p + 14));
        obj.insert(QStringLiteral("mac"), fieldText(p + 16, 32));
        obj.insert(QStringLiteral("serialNumber"), fieldText(p + 48, 32));
        obj.insert(QStringLiteral("loginlimitcount"), le32s(p + 80));
        obj.insert(QStringLiteral("locktime"), le32s(p + 84));
        emit updateLoginForbidIP(obj);
        break;
    case kRptUpgradeProgress:
        qCDebug(lcDevParam) << "ftp upgrade UpgradeProcess:" << u8(p) << "UpgradeStatus:" << u8(p + 1);
        obj.insert(QStringLiteral("UpgradeProcess"), u8(p));
        obj.insert(QStringLiteral("UpgradeStatus"), u8(p + 1));
        emit updateUpgradeStatus(obj);
        break;
    case kRptHddStatus: {
        HddStatusRpt rpt;
        std::memcpy(&rpt, p, sizeof rpt);
        obj.insert(QStringLiteral("HddStatus"), rpt.HddStatus);
        obj.insert(QStringLiteral("HddSN"), fieldText(rpt.HddSN, sizeof rpt.HddSN));
        obj.insert(QStringLiteral("AlarmTime"), getDataTime(rpt.time));
        emit updateHddStatus(obj);
        // The same report goes out a second time, as an alarm with code 213 and the plain state
        // and time.
        emit updateHddAlarm(kAlarmDisk, rpt.HddStatus, rpt.time);
        break;
    }
    case kRptFishEye:
        obj.insert(QStringLiteral("code_mode"), u8(p));
        obj.insert(QStringLiteral("curShowMode"), u8(p + 1));
        obj.insert(QStringLiteral("curStreamNum"), u8(p + 2));
        emit updateFishEyeIpcStatus(obj);
        break;
    case kRptPtz:
        obj.insert(QStringLiteral("ChannelMask"), unsignedNumber(le32(p + 4)));
        obj.insert(QStringLiteral("curZoomValue"), unsignedNumber(le32(p + 8)));
        obj.insert(QStringLiteral("zoomStep"), unsignedNumber(le32(p + 12)));
        obj.insert(QStringLiteral("curFocusValue"), unsignedNumber(le32(p + 16)));
        obj.insert(QStringLiteral("focusStep"), unsignedNumber(le32(p + 20)));
        obj.insert(QStringLiteral("autoFocusState"), u8(p + 24));
        emit updatePTZIpcStat(obj);
        break;
    case kRptParamChanged:
        obj.insert(QStringLiteral("chn"), unsignedNumber(le32(p + 4)));
        obj.insert(QStringLiteral("pageType"), unsignedNumber(le32(p + 8)));
        emit GroupParamChanged(obj);
        break;
    case kRptFloodLight: {
        static const char* const kKeys[] = {"FloodLightMode", "FloodLightValue", "AudioAlarmSwitch", "FlashLight",
                                            "LineOutVolume",  "FlashFrequency",  "isDualtalkWorking"};
        obj.insert(QStringLiteral("chn"), unsignedNumber(le32(p + 4)));
        // The seven bytes at offsets 8 to 14 follow the order of kKeys, so that order is part of
        // the report's layout.
        for (int i = 0; i < 7; ++i) {
            obj.insert(QLatin1String(kKeys[i]), u8(p + 8 + i));
        }
        emit updateFloodLight(obj);
        break;
    }
    case kRptAutoLogout:
        obj.insert(QStringLiteral("ClientAutoLogoutTime"), unsignedNumber(le32(p + 556)));
        emit updateClientAutoLogoutTime(obj);
        break;
    case kRptHttpUpgrade:
        // The texts lie back to back: bytes 0 to 7, 8 to 15, 16 to 31 and 32 to 287. One that
        // fills its field has no closing zero, which fieldText allows for.
        obj.insert(QStringLiteral("OldVersion"), fieldText(p, 8));
        obj.insert(QStringLiteral("NewVersion"), fieldText(p + 8, 8));
        obj.insert(QStringLiteral("model"), fieldText(p + 16, 16));
        obj.insert(QStringLiteral("message"), fieldText(p + 32, 256));
        emit httpUgradeInfo(obj);
        break;
    case kRptLastRecord:
        obj.insert(QStringLiteral("LastTime"), dateText(p));
        obj.insert(QStringLiteral("ChannelNo"), u8(p + 8));
        obj.insert(QStringLiteral("RecType"), u8(p + 9));
        emit updateDevLastRecord(obj);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// JSON reports

void VNDevParamWrap::setChStatus(char* json)
{
    // The text has to end with a zero byte, since that is how its length is found. Null, broken or
    // non-array text changes no record, yet the signal at the end still goes out.
    if (json != nullptr) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
        if (error.error != QJsonParseError::NoError) {
            qCDebug(lcDevParam) << "channel online states not JSON:" << error.errorString();
        } else if (doc.isArray()) {
            const QJsonArray array = doc.array();
            // Channels past the end of a short array keep their state, and elements past the table
            // are ignored.
            const int n = std::min(array.size(), channelRecordCount());
            for (int c = 0; c < n; ++c) {
                // Anything but a JSON true means offline: the number 1, a missing key, or an
                // element that is not an object, which toObject turns into an empty one.
                const QJsonValue online = array.at(c).toObject().value(QLatin1String("online"));
                m_channels[static_cast<size_t>(c)]->CurChnState =
                    online.isBool() && online.toBool() ? kOnline : kOffline;
            }
        }
    }
    emit updateChState(-1, 0);
}

// Each element stands alone: one that fails its checks is skipped and the others still count. An
// accepted alarm stays in m_jsonAlarms under its channel and code until closeJsonAlarms ends it,
// as no end is awaited from the device.
void VNDevParamWrap::devAlaramProcess(QString kind, char* json)
{
    static const struct {
        const char* kind;
        int code;
        int flags;
    } kKinds[] = {{"MsgMotionAlarm", kAlarmMotion, 1},
                  {"MsgIOAlarm", kAlarmIo, 2},
                  {"MsgVLossAlarm", kAlarmVideoLoss, 0},
                  {"MsgVideoHideAlarm", kAlarmVideoHide, 0}};
    int code = 0;
    int flags = 0;
    for (const auto& k : kKinds) {
        if (kind == QLatin1String(k.kind)) {
            code = k.code;
            flags = k.flags;
        }
    }
    // Code 0 means that no row matched the kind.
    if (code == 0 || json == nullptr) {
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        qCDebug(lcDevParam) << kind << "refused: not a JSON array";
        return;
    }
    const QJsonArray array = doc.array();
    for (const QJsonValue& element : array) {
        const QJsonObject item = element.toObject();
        const QJsonValue timeValue = item.value(QLatin1String("AlarmTime"));
        const QString timeText = timeValue.toString();
        const QDateTime alarmTime = QDateTime::fromString(timeText, QStringLiteral("MM-dd-yyyy HH:mm:ss"));
        double channel = 0;
        // The upper bound is the last record: 16 records allow channels 0 to 15, and an empty
        // table gives -1, which no channel from 0 on can meet.
        const bool channelOk = wholeNumber(item.value(QLatin1String("Channel")), 0, channelRecordCount() - 1.0,
                                           channel);
        const QJsonValue statusValue = item.value(QLatin1String("Status"));
        double status = 0;
        const bool statusOk = statusValue.isUndefined() ||
                              wholeNumber(statusValue, std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max(), status);
        if (!timeValue.isString() || !alarmTime.isValid() || !channelOk || !statusOk) {
            qCDebug(lcDevParam) << kind << "element refused:" << item;
            continue;
        }
        const int ch = static_cast<int>(channel);
        DevAlarmInfo info;
        info.alarmCode = code;
        info.alarmFlags = flags;
        info.alarmState = static_cast<int>(status);
        info.alarmTime = alarmTime;
        // Taken from the clock here and kept beside the device's alarmTime. The lifetime is
        // measured from it, so a device clock that runs wrong does not shorten or stretch it.
        info.receivedAt = m_clock();
        const QPair<int, int> key(ch, code);
        // Has to be asked before the insert, after which the key is present in any case. A repeat
        // of an open alarm replaces the entry and so renews receivedAt and its lifetime, but sends
        // no signal.
        const bool open = m_jsonAlarms.contains(key);
        m_jsonAlarms.insert(key, info);
        if (!open) {
            qCDebug(lcDevParam) << "000onvif time:" << timeText;
            updateAlarm(ch, info);
        }
    }
}

// Runs at each timer tick. An alarm not repeated for kJsonAlarmLifetimeSec ends here, one of
// exactly that age included. As ages are checked only at a tick, the end can come up to about one
// interval later.
void VNDevParamWrap::expireJsonAlarms()
{
    const QDateTime now = m_clock();
    closeJsonAlarms([&now](const DevAlarmInfo& info) { return info.receivedAt.secsTo(now) >= kJsonAlarmLifetimeSec; });
}

// Ends the alarms for which ends answers true by reporting each with state 0; init passes a test
// that takes them all, expireJsonAlarms one that takes the overdue. The test runs while the table
// is being walked, so it must not change the table.
void VNDevParamWrap::closeJsonAlarms(const std::function<bool(const DevAlarmInfo&)>& ends)
{
    const QDateTime now = m_clock();
    // Closed alarms leave the table before their signals go out, so a receiver that
    // reports a new alarm meanwhile finds a consistent table.
    QVector<QPair<int, DevAlarmInfo>> closed;
    for (auto it = m_jsonAlarms.begin(); it != m_jsonAlarms.end();) {
        if (!ends(it.value())) {
            ++it;
            continue;
        }
        DevAlarmInfo info = it.value();
        info.alarmState = 0;
        // The end time stays on the device's clock: an alarm stamped 10:00:00, received here at
        // 12:00:00 and closed at 12:00:30, ends at 10:00:30.
        info.alarmTime = info.alarmTime.addSecs(info.receivedAt.secsTo(now));
        closed.append(qMakePair(it.key().first, info));
        // erase returns the entry after the removed one; the old iterator is no longer valid and
        // could not be advanced.
        it = m_jsonAlarms.erase(it);
    }
    for (auto& entry : closed) {
        qCDebug(lcDevParam) << "111onvif time:"
                            << entry.second.alarmTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // Goes through storeAlarm like a reported state, so the end of an alarm whose slot was
        // already reported off stays silent.
        updateAlarm(entry.first, entry.second);
    }
}
