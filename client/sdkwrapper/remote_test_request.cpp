/*
 * Packs a JSON test request into the binary block of its kind and adds the call type and the
 * time-out that go with it. build_remote_test_request() wraps the JSON in a ParamJsonIn,
 * build_block() sizes the block and picks the layout, and block_writer puts each value at a fixed
 * offset. A failed conversion does not stop a layout midway: the reader remembers it, and a final
 * ok() refuses the request. Blocks are zero-filled before writing, so a field that is skipped goes
 * out as zero.
 */
#include "remote_test_request.h"

#include <cmath>
#include <cstring>
#include <string>

#include "ParamChannelMaskRequest.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

namespace vnwrap {

namespace {

using vnparam::ParamJsonIn;
namespace rk = remote_test_kind;

// Time-outs of the kinds, in milliseconds.
constexpr uint32_t kWaitShortMs = 6000;
constexpr uint32_t kWaitMs = 10000;
constexpr uint32_t kWaitDdnsMs = 12000;
constexpr uint32_t kWaitMessageMs = 30000;
constexpr uint32_t kWaitLongMs = 60000;

// E-mail block: four texts of one width, two flags, 14 reserved bytes, four more texts.
constexpr std::size_t kEmailTextBytes = 36;
constexpr std::size_t kLongEmailTextBytes = 128;
constexpr std::size_t kEmailReservedBytes = 14;

constexpr std::size_t kDdnsBlockBytes = 252;
constexpr std::size_t kDdnsTextBytes = 36;
constexpr std::size_t kDdnsUrlBytes = 128;
constexpr std::size_t kHddFormatBlockBytes = 20;
constexpr std::size_t kMessageBlockBytes = 504;
constexpr std::size_t kMessageTextBytes = 500;
constexpr std::size_t kFtpBlockBytes = 128;
constexpr std::size_t kFtpTextBytes = 36;
constexpr std::size_t kChannelBlockBytes = 48;
constexpr std::size_t kChannelExtWords = 8;
constexpr std::size_t kMaintenanceBlockBytes = 144;
constexpr std::size_t kCaptionBytes = 128;
constexpr std::size_t kPreviewBlockBytes = 32;
constexpr std::size_t kRequestTypeBlockBytes = 32;
constexpr std::size_t kAddressBlockBytes = 72;
constexpr std::size_t kAddressTextBytes = 32;
constexpr std::size_t kWifiJoinBlockBytes = 236;
constexpr std::size_t kWifiTextBytes = 36;
constexpr std::size_t kChannelTestBlockBytes = 24;
constexpr std::size_t kReportBlockBytes = 24;

// Algorithm block: head, then the payload of a write.
constexpr std::size_t kAlgorithmTypeAt = 8;
constexpr std::size_t kAlgorithmSubTypeAt = 12;
constexpr std::size_t kAlgorithmPayloadAt = 16;
constexpr std::size_t kAlgorithmNameBytes = 8;
constexpr std::size_t kModeParamBytes = 512;
constexpr std::size_t kAlgorithmParamAt = 32;
constexpr std::size_t kAlgorithmParamBytes = kAlgorithmWriteBytes - kAlgorithmParamAt;
constexpr int kAlgorithmRead = 0;
constexpr int kAlgorithmWrite = 1;

static_assert(20 + 8 * kEmailTextBytes == kEmailBlockBytes, "e-mail block is 308 bytes");
static_assert(20 + 8 * kLongEmailTextBytes == kLongEmailBlockBytes, "long e-mail block is 1044 bytes");
static_assert(kAlgorithmPayloadAt + kAlgorithmModeEntries * kAlgorithmModeEntryBytes <= kAlgorithmWriteBytes, "mode entries fit");
// The text takes all that follows the first 32 bytes, which fixes a write block at 261152 bytes.
static_assert(kAlgorithmParamBytes == 261120, "the algorithm parameter text fills the block");

// Fills a block from the request through the checked JSON reader; a conversion the JSON
// library would throw on is noted by the reader and refuses the whole request.
class block_writer {
public:
    // Holds the vector by reference and asks for data() at each write, so a writer may be made
    // before the block gets its size.
    block_writer(std::vector<uint8_t>& block, ParamJsonIn& in) : block_(block), in_(in) {}

    bool present(const char* key) const { return in_.has(key) && !in_.value(key).isNull(); }

    template <typename T>
    void put(std::size_t at, int64_t value)
    {
        vnparam::put_at<T>(block_.data(), block_.size(), at, value);
    }
    template <typename T>
    void put_int(std::size_t at, const char* key)
    {
        put<T>(at, in_.asInt(key));
    }
    template <typename T>
    void put_uint(std::size_t at, const char* key)
    {
        put<T>(at, in_.asUInt(key));
    }
    void text(std::size_t at, std::size_t width, const char* key) { text_of(at, width, in_.asString(key)); }
    void text_of(std::size_t at, std::size_t width, const std::string& value)
    {
        vnparam::write_text_cut(block_.data(), block_.size(), at, width, value);
    }

    // The _if forms leave the block's zero in place when the key is absent or null; the plain
    // forms hand the key to the reader regardless.
    template <typename T>
    void put_int_if(std::size_t at, const char* key)
    {
        if (present(key)) put_int<T>(at, key);
    }
    template <typename T>
    void put_uint_if(std::size_t at, const char* key)
    {
        if (present(key)) put_uint<T>(at, key);
    }
    void text_if(std::size_t at, std::size_t width, const char* key)
    {
        if (present(key)) text(at, width, key);
    }

    ParamJsonIn& in() { return in_; }

private:
    std::vector<uint8_t>& block_;
    ParamJsonIn& in_;
};

// Every field only when its key is present; "RecvEmail" fills both receiver fields.
void email_block(block_writer& w, std::size_t width)
{
    w.put_int_if<uint16_t>(0, "SSLSwitch");
    w.put_int_if<uint16_t>(2, "Port");
    w.text_if(4, width, "SMTP");
    w.text_if(4 + width, width, "SendEmail");
    w.text_if(4 + 2 * width, width, "RecvEmail");
    w.text_if(4 + 3 * width, width, "SendEmailPW");
    w.put_uint_if<uint8_t>(4 + 4 * width, "TestType");
    w.put_uint_if<uint8_t>(5 + 4 * width, "StopTest");
    // With a width of 36 the first texts start at 4, 40, 76 and 112, the flags are at 148 and 149,
    // and this second group starts at 164. Its last text starts at 272 and ends at 308, the
    // block's size.
    const std::size_t second = 6 + 4 * width + kEmailReservedBytes;
    w.text_if(second, width, "RecvEmail");
    w.text_if(second + width, width, "RecvEmail_1");
    w.text_if(second + 2 * width, width, "RecvEmail_2");
    w.text_if(second + 3 * width, width, "username");
}

void ddns_block(block_writer& w)
{
    w.put_int<uint8_t>(0, "ServerAddr");
    // The three texts run back to back from byte 1 and end at 109; the numbers take 110 to 112.
    // The URL starts at 124 and fills the block to its end at 252.
    w.text(1, kDdnsTextBytes, "HostName");
    w.text(37, kDdnsTextBytes, "UserName");
    w.text(73, kDdnsTextBytes, "UserPW");
    w.put_int<uint8_t>(110, "s8C112UseLoginFlag");
    w.put_int<uint8_t>(111, "s8UseDDNS");
    w.put_int_if<uint8_t>(112, "s8IpType");
    w.text_if(124, kDdnsUrlBytes, "s8UserUrl");
}

void ftp_block(block_writer& w)
{
    w.text(0, kFtpTextBytes, "FtpIpAddr");
    w.put_int<int32_t>(36, "FtpPort");
    w.text(40, kFtpTextBytes, "FtpLoginName");
    w.text(76, kFtpTextBytes, "FtpLoginPwd");
}

// A number truncated to an integer, kept to its low 32 bits; a real beyond 64 bits fails.
int64_t truncated(ParamJsonIn& in, const Json::Value& value)
{
    const double number = in.toDouble(value);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The limits themselves are excluded, as 2 to the power 63 does not fit the cast below. A
    // value of -1.7 passes and becomes -1.
    if (!(number > -9223372036854775808.0 && number < 9223372036854775808.0)) {
        in.fail();
        return 0;
    }
    return int64_t(std::trunc(number));
}

void channel_block(block_writer& w)
{
    w.put<uint32_t>(0, int64_t(kChannelBlockBytes));
    w.put_uint<uint32_t>(4, "ChannelMask");
    if (!w.present("ChannelMask_EX")) return;
    const Json::Value& words = w.in().array("ChannelMask_EX");
    // Eight words are written whatever the array's length: missing ones go through the same
    // conversion as a JSON null, extra ones are ignored. The last word starts at 44 and ends the
    // 48-byte block exactly.
    for (Json::ArrayIndex k = 0; k < kChannelExtWords; ++k) {
        const Json::Value& word = k < words.size() ? words[k] : Json::Value::nullSingleton();
        w.put<uint32_t>(16 + 4 * k, truncated(w.in(), word));
    }
}

void maintenance_block(block_writer& w)
{
    w.put<uint32_t>(0, int64_t(kMaintenanceBlockBytes));
    const uint32_t mode = w.in().asUInt("mode");
    w.put<uint8_t>(4, mode);
    // The switch takes the low byte, the same part that the one-byte field at 4 can hold, so
    // layout and stored mode agree: 258 is handled as mode 2.
    switch (uint8_t(mode)) {
    case 2:
        w.put_uint<uint32_t>(8, "ChannelMask");
        w.put_uint<uint8_t>(12, "type");
        break;
    case 1:
        // Modes 1 and 0 share one layout, a caption from 8 to 136 and two bytes after it, and
        // differ in their keys; mode 2 puts a channel mask at byte 8 instead.
        w.text(8, kCaptionBytes, "caption");
        w.put_uint<uint8_t>(136, "EquipMaintain");
        w.put_uint<uint8_t>(137, "MaintainRes");
        break;
    case 0:
        w.text(8, kCaptionBytes, "caption");
        w.put_uint<uint8_t>(136, "RepaireType");
        w.put_uint<uint8_t>(137, "ErrorType");
        break;
    default: break;
    }
}

// Leading sign and decimal digits of `text` (0 when there are none), kept within 32 bits.
int64_t leading_integer(const std::string& text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamped after each digit, so that a long run of digits cannot overflow the 64-bit value.
        // The clamp precedes the sign, which makes the lowest result -INT32_MAX.
        if (value > INT32_MAX) value = INT32_MAX;
    }
    return negative ? -value : value;
}

void report_block(block_writer& w)
{
    // "year-month-day": the pieces between the first two hyphens, the rest being the day.
    const std::string start = w.in().asString("startTime");
    // Without a hyphen the whole text counts as the year, and month and day become 0. A time after
    // the day does no harm: "07 10:00" gives 7, because leading_integer() stops at the space.
    const std::size_t first = start.find('-');
    const std::string year = start.substr(0, first);
    std::string month;
    std::string day;
    if (first != std::string::npos) {
        const std::size_t second = start.find('-', first + 1);
        month = start.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos) day = start.substr(second + 1);
    }
    w.put<uint16_t>(0, leading_integer(year));
    w.put<uint8_t>(2, leading_integer(month));
    w.put<uint8_t>(3, leading_integer(day));
    w.put_uint<uint8_t>(16, "alarmType");
    w.put_uint<uint8_t>(17, "reportType");
    w.put_uint<uint8_t>(18, "censusType");
    w.put_uint<uint32_t>(20, "channel");
}

// The algorithm block: false for a sub-type other than read and write.
bool algorithm_block(std::vector<uint8_t>& block, ParamJsonIn& in)
{
    const int subType = in.asInt("subType");
    // The reader is asked here already, because subType decides the block's size and a failed
    // conversion must not choose it.
    if (!in.ok() || (subType != kAlgorithmRead && subType != kAlgorithmWrite)) return false;
    block.assign(subType == kAlgorithmRead ? kAlgorithmReadBytes : kAlgorithmWriteBytes, 0);
    block_writer w(block, in);
    const int type = in.asInt("type");
    w.put<int32_t>(kAlgorithmTypeAt, type);
    w.put<uint8_t>(kAlgorithmSubTypeAt, subType);
    if (subType == kAlgorithmRead) return true;
    switch (type) {
    case 0:
        w.text(kAlgorithmPayloadAt, kAlgorithmNameBytes, "CtrlAlgName");
        w.put_int<uint8_t>(kAlgorithmPayloadAt + 8, "CtrlAlgEnable");
        break;
    case 1: {
        const Json::Value& modes = in.array("modeParam");
        for (Json::ArrayIndex k = 0; k < kAlgorithmModeEntries; ++k) {
            const Json::Value& entry = k < modes.size() ? modes[k] : Json::Value::nullSingleton();
            // Each entry gets a reader of its own, whose errors the outer reader would not see;
            // the ok() test below carries them over so that one bad entry refuses the request.
            ParamJsonIn mode(entry);
            const std::size_t at = kAlgorithmPayloadAt + k * kAlgorithmModeEntryBytes;
            // The first four bytes of the entry stay zero: in an answer they hold isSet, which a
            // write does not send.
            w.put<int32_t>(at + 4, mode.asInt("type"));
            w.text_of(at + 8, kModeParamBytes, mode.asString("param"));
            if (!mode.ok()) in.fail();
        }
        break;
    }
    case 3: {
        w.text(kAlgorithmPayloadAt + 8, kAlgorithmNameBytes, "paramAlgName");
        const std::string param = in.asString("algParam");
        // The block carries the length that fits, not the length given: a text of 300000 bytes is
        // cut and recorded as 261120. The length goes to 16, the name to 24 and the text to 32.
        const std::size_t copied = param.size() < kAlgorithmParamBytes ? param.size() : kAlgorithmParamBytes;
        w.text_of(kAlgorithmParamAt, kAlgorithmParamBytes, param);
        w.put<uint32_t>(kAlgorithmPayloadAt, int64_t(copied));
        break;
    }
    default: break;
    }
    return true;
}

// The block of `kind`; false when the kind has none of its own or the request is refused.
bool build_block(int kind, ParamJsonIn& in, remote_test_request& out)
{
    // A true result with an empty block stands for a test that is sent without data.
    std::vector<uint8_t>& block = out.block;
    block_writer w(block, in);
    switch (kind) {
    case rk::kEmail:
    case rk::kEmailStop:
    case rk::kEmailToo:
        block.assign(kEmailBlockBytes, 0);
        email_block(w, kEmailTextBytes);
        return true;
    case rk::kLongEmail:
        block.assign(kLongEmailBlockBytes, 0);
        email_block(w, kLongEmailTextBytes);
        return true;
    case rk::kDdns:
        block.assign(kDdnsBlockBytes, 0);
        ddns_block(w);
        return true;
    case rk::kHddFormat:
        block.assign(kHddFormatBlockBytes, 0);
        w.put_uint<uint32_t>(0, "HddBitmap");
        w.put_uint<uint32_t>(4, "ChBitmap");
        return true;
    case rk::kMessage:
        if (w.present("RetMsgInfo")) {
            block.assign(kMessageBlockBytes, 0);
            w.text(4, kMessageTextBytes, "RetMsgInfo");
        }
        return true;
    case rk::kFtp:
        block.assign(kFtpBlockBytes, 0);
        ftp_block(w);
        return true;
    case rk::kChannels:
    case rk::kChannelsToo:
        block.assign(kChannelBlockBytes, 0);
        channel_block(w);
        return true;
    case rk::kMaintenance:
        block.assign(kMaintenanceBlockBytes, 0);
        maintenance_block(w);
        return true;
    case rk::kPreview:
        block.assign(kPreviewBlockBytes, 0);
        return true;
    case rk::kRequestType:
        block.assign(kRequestTypeBlockBytes, 0);
        w.put_uint<uint8_t>(0, "ReqType");
        w.put_uint<uint8_t>(1, "ReqSubType");
        return true;
    case rk::kAddress:
        block.assign(kAddressBlockBytes, 0);
        w.text(8, kAddressTextBytes, "IP");
        return true;
    case rk::kWifiJoin:
        block.assign(kWifiJoinBlockBytes, 0);
        // Name and key sit where a Wi-Fi scan entry has them, at 0 and 200 of 236 bytes; the
        // fields between stay zero.
        w.text(0, kWifiTextBytes, "ssid");
        w.text(200, kWifiTextBytes, "pskValue");
        return true;
    case rk::kChannelTest:
        block.assign(kChannelTestBlockBytes, 0);
        w.put<uint32_t>(0, int64_t(kChannelTestBlockBytes));
        w.put_int<int32_t>(4, "channel");
        return true;
    case rk::kAlgorithm:
        return algorithm_block(block, in);
    case rk::kReport:
        block.assign(kReportBlockBytes, 0);
        report_block(w);
        return true;
    case rk::kPir: {
        // Nothing is read from the request here: the block is a byte copy of the prepared mask
        // structure.
        const vnparam::ParamChannelMaskRequest all = vnparam::ParamChannelMaskRequest::all();
        block.resize(sizeof all);
        std::memcpy(block.data(), &all, sizeof all);
        return true;
    }
    // Kinds without a block.
    case 303:
    case 312:
    case 327:
    case 333:
    case 366:
    case 367:
    case 403:
    case rk::kWifiScan:
    case 425:
    case 438:
    case rk::kFirmwareStatus:
        return true;
    // A kind that is not listed refuses the request, so a new kind needs a case here even when it
    // has no block.
    default: return false;
    }
}

uint32_t timeout_of(int kind)
{
    switch (kind) {
    case 303: return 0;
    case 327:
    case rk::kMaintenance: return kWaitShortMs;
    case rk::kDdns:
    case rk::kAlgorithm:
    case rk::kFirmwareStatus: return kWaitDdnsMs;
    case rk::kMessage:
    case 366: return kWaitMessageMs;
    case rk::kEmail:
    case rk::kFtp:
    case 403:
    case rk::kEmailStop:
    case rk::kEmailToo:
    case rk::kWifiScan:
    case rk::kWifiJoin:
    case rk::kChannelTest:
    case 425:
    case rk::kLongEmail: return kWaitLongMs;
    default: return kWaitMs;
    }
}

remote_test_call call_of(int kind)
{
    // The e-mail kinds are the ones with a start and a stop call; the rest go out as a send.
    switch (kind) {
    case rk::kEmail:
    case rk::kEmailToo:
    case rk::kLongEmail: return remote_test_call::start;
    case rk::kEmailStop: return remote_test_call::stop;
    default: return remote_test_call::send;
    }
}

}  // namespace

bool build_remote_test_request(int kind, const Json::Value& request, remote_test_request& out)
{
    remote_test_request built;
    ParamJsonIn in(request);
    // The last ok() matters for the fields: most layouts return true even when a conversion failed
    // on the way.
    if (!in.ok() || !build_block(kind, in, built) || !in.ok()) return false;
    built.kind = uint16_t(kind);
    built.call = call_of(kind);
    built.timeout_ms = timeout_of(kind);
    // Handed over only when complete, so a refused request leaves out as it was.
    out = std::move(built);
    return true;
}

}  // namespace vnwrap
