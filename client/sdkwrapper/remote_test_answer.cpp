/*
 * Decodes a device's binary reply to a remote test into a JSON object, by a byte layout chosen
 * from the kind. remote_test_answer_json() first refuses replies with nothing in them, then a
 * switch picks the layout. The fixed layouts read through answer_block, which supplies zeros past
 * the received bytes, so their decoders need no length checks of their own; the two run layouts
 * derive their entry count from the length instead. Nothing is kept between calls, and out stays
 * untouched when the reply is refused.
 */
#include "remote_test_answer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "remote_test_request.h"

namespace vnwrap {

namespace {

// Kinds whose empty answer still converts (to zeros and empty texts).
constexpr uint32_t kKindEmptyRetVal = 333;
constexpr uint32_t kKindWifiScan = 420;
constexpr uint32_t kKindBandwidth = 425;

constexpr std::size_t kDefaultBytes = 504;
constexpr std::size_t kWifiEntryBytes = 236;
constexpr std::size_t kPirFlagAt = 280;
constexpr std::size_t kAlgorithmStatusEntries = 8;
constexpr std::size_t kReportItems = 32;
constexpr std::size_t kChannelListBytes = 32;

// An answer seen as a block of `size` bytes: bytes past the answer's end read as zeros.
class answer_block {
public:
    // size is what the layout expects and valid_ what was received of it: with 10 bytes for a
    // 16-byte block, byte 12 reads as 0.
    answer_block(const void* answer, std::size_t length, std::size_t size)
        : data_(static_cast<const uint8_t*>(answer)), size_(size), valid_(std::min(length, size))
    {
    }

    uint8_t byte(std::size_t at) const { return at < valid_ ? data_[at] : 0; }

    template <typename T>
    T get(std::size_t at) const
    {
        using U = typename std::make_unsigned<T>::type;
        U value = 0;
        // Put together from the low byte up, so host byte order and alignment do not matter: 0x10,
        // 0x27 gives 10000. The unsigned type keeps the shifts clear of the sign bit.
        for (std::size_t i = 0; i < sizeof(T); ++i) value = U(value | (U(byte(at + i)) << (8 * i)));
        return T(value);
    }

    // Up to the first NUL, `width` bytes or the end of the block, whichever comes first.
    std::string text(std::size_t at, std::size_t width) const
    {
        if (at >= size_) return std::string();
        // Limiting width to size_ - at first keeps the sum from overflowing. In a 504-byte block
        // with 20 bytes received, text(4) has end 504 and stop 20, so at most 16 bytes are
        // scanned.
        const std::size_t end = std::min(size_, at + std::min(width, size_ - at));
        const std::size_t stop = std::min(end, valid_);
        if (at >= stop) return std::string();
        const auto* begin = reinterpret_cast<const char*>(data_ + at);
        return std::string(begin, strnlen(begin, stop - at));
    }
    std::string text(std::size_t at) const { return text(at, size_); }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t valid_;
};

// The same bits print differently: 0xFFFFFFFF is 4294967295 through u32 and -1 through i32, so the
// helper must match the sign of the field.
Json::Value u32(uint32_t v) { return Json::Value(Json::UInt(v)); }
Json::Value i32(int32_t v) { return Json::Value(Json::Int(v)); }

void hdd_format(const answer_block& a, Json::Value& out)
{
    out["HddNO"] = u32(a.get<uint8_t>(0));
    out["Process"] = u32(a.get<uint8_t>(1));
    out["State"] = u32(a.get<uint8_t>(2));
}

void preview(const answer_block& a, Json::Value& out)
{
    out["SplitMode"] = u32(a.get<uint8_t>(4));
    out["PreviewMode"] = u32(a.get<uint8_t>(5));
    Json::Value list(Json::arrayValue);
    for (std::size_t k = 0; k < kChannelListBytes; ++k) list.append(u32(a.byte(8 + k)));
    out["ChnList"] = list;
}

void wifi_scan(const void* answer, std::size_t length, Json::Value& out)
{
    // Whole entries only: 500 bytes give 2 and the last 28 are ignored. Without a whole entry the
    // answer is COUNT 0 with no DATA key.
    const std::size_t count = length / kWifiEntryBytes;
    out["COUNT"] = Json::Value(Json::UInt64(count));
    if (count == 0) return;
    Json::Value data(Json::arrayValue);
    for (std::size_t k = 0; k < count; ++k) {
        const answer_block e(static_cast<const uint8_t*>(answer) + k * kWifiEntryBytes, kWifiEntryBytes,
                             kWifiEntryBytes);
        Json::Value entry(Json::objectValue);
        entry["ssid"] = e.text(0, 36);
        entry["mac"] = e.text(36, 32);
        entry["security"] = e.text(68, 128);
        entry["rssi"] = i32(e.get<int32_t>(196));
        entry["pskValue"] = e.text(200, 36);
        data.append(entry);
    }
    out["DATA"] = data;
}

void algorithm(const answer_block& a, Json::Value& out)
{
    const int32_t type = a.get<int32_t>(8);
    const uint8_t subType = a.get<uint8_t>(12);
    out["type"] = i32(type);
    out["subType"] = u32(subType);
    // Only subType 0, a read in the request builder, has its payload decoded; a write answers just
    // the two fields above.
    if (subType != 0) return;
    switch (type) {
    case 0:
        out["CtrlAlgName"] = a.text(16, 8);
        out["CtrlAlgEnable"] = u32(a.get<uint8_t>(24));
        break;
    case 1: {
        Json::Value modes(Json::arrayValue);
        for (std::size_t k = 0; k < kAlgorithmModeEntries; ++k) {
            const std::size_t at = 16 + k * kAlgorithmModeEntryBytes;
            Json::Value mode(Json::objectValue);
            mode["type"] = u32(a.get<uint32_t>(at + 4));
            mode["isSet"] = u32(a.get<uint32_t>(at));
            mode["param"] = a.text(at + 8, 512);
            modes.append(mode);
        }
        out["modeParam"] = modes;
        break;
    }
    case 2: {
        out["alg_num"] = i32(a.get<int32_t>(16));
        Json::Value list(Json::arrayValue);
        for (std::size_t k = 0; k < kAlgorithmStatusEntries; ++k) {
            Json::Value status(Json::objectValue);
            // Names and states lie in two parallel tables: eight 8-byte names from 24 end at 88,
            // where the states start. Entry 3 has its name at 48 and its state at 100. All eight
            // are listed whatever alg_num says.
            status["alg_list"] = a.text(24 + 8 * k, 8);
            status["alg_status"] = i32(a.get<int32_t>(88 + 4 * k));
            list.append(status);
        }
        out["statusParam"] = list;
        break;
    }
    case 3:
        out["paramAlgName"] = a.text(24, 8);
        out["algParam"] = a.text(32);
        break;
    default: break;
    }
}

void report(const answer_block& a, Json::Value& out)
{
    out["alarmType"] = u32(a.get<uint8_t>(0));
    out["version"] = u32(a.get<uint8_t>(1));
    out["channel"] = u32(a.get<uint32_t>(4));
    Json::Value items(Json::arrayValue);
    Json::Value more(Json::arrayValue);
    for (std::size_t k = 0; k < kReportItems; ++k) {
        Json::Value item(Json::objectValue);
        // The second table follows the first directly: 8 + 4 * 32 = 136.
        item["item"] = i32(a.get<int32_t>(8 + 4 * k));
        items.append(item);
        Json::Value ext(Json::objectValue);
        ext["item"] = i32(a.get<int32_t>(136 + 4 * k));
        more.append(ext);
    }
    out["report"] = items;
    out["reportExt"] = more;
    out["filename"] = true;
}

// One PIR flag per record of the answer, the records being as long as its first i32 says.
void pir_flags(const void* answer, std::size_t length, Json::Value& out)
{
    Json::Value flags(Json::arrayValue);
    const answer_block a(answer, length, length);
    const int32_t size = a.get<int32_t>(0);
    // A size of zero would keep the loop from advancing; that and a negative size yield an empty
    // list.
    if (size > 0) {
        // A last record may be cut short as long as its flag byte arrived: with size 300 and
        // length 590 the flags at 280 and 580 are both read.
        for (uint64_t start = 0; start + kPirFlagAt < length; start += uint64_t(size)) {
            flags.append(u32(a.byte(std::size_t(start + kPirFlagAt))));
        }
    }
    out["PirFlag"] = flags;
}

}  // namespace

bool remote_test_answer_json(uint32_t kind, const void* answer, std::size_t length, Json::Value& out)
{
    if (answer == nullptr) return false;
    if (length == 0 && kind != kKindEmptyRetVal && kind != kKindWifiScan && kind != kKindBandwidth) return false;
    out = Json::Value(Json::objectValue);
    const auto block = [&](std::size_t size) { return answer_block(answer, length, size); };
    switch (kind) {
    case 309: hdd_format(block(16), out); break;
    case 321: {
        const answer_block a = block(504);
        out["InfoFlag"] = i32(a.get<int8_t>(0));
        out["ErrCode"] = i32(a.get<int8_t>(1));
        out["RetMsg"] = a.text(4);
        break;
    }
    case 336: preview(block(40), out); break;
    case 337: {
        const answer_block a = block(512);
        out["MainType"] = u32(a.get<uint8_t>(0));
        out["SubType"] = u32(a.get<uint8_t>(1));
        out["RetValue"] = i32(a.get<int32_t>(4));
        break;
    }
    case 365: out["ipValid"] = u32(block(72).get<uint32_t>(4)); break;
    // Answered as an empty object with a true result, so the reply is still handed on.
    case 366: break;
    case 367: out["RetVal"] = i32(block(72).get<int32_t>(4)); break;
    case 403: {
        const answer_block a = block(40);
        out["RetMsg"] = a.text(0, 36);
        out["ErrCode"] = i32(a.get<int32_t>(36));
        break;
    }
    case kKindWifiScan: wifi_scan(answer, length, out); break;
    case 422: out["ErrorCode"] = i32(block(24).get<int32_t>(4)); break;
    case kKindBandwidth: {
        const answer_block a = block(24);
        // JSON gets a double here, which holds whole numbers exactly up to 2 to the power 53.
        out["TotalBandWidth"] = double(a.get<uint64_t>(8));
        out["UsedBandWidth"] = double(a.get<uint64_t>(16));
        break;
    }
    case 436: algorithm(block(kAlgorithmWriteBytes), out); break;
    case 438: out["RetVal"] = u32(block(72).get<uint32_t>(4)); break;
    case 626: out["status"] = i32(block(264).get<int32_t>(4)); break;
    case 710: report(block(296), out); break;
    case 723: pir_flags(answer, length, out); break;
    default: {
        // Kind 333 ends here too, so its empty reply becomes RetVal 0 with an empty RetMsg.
        const answer_block a = block(kDefaultBytes);
        out["RetVal"] = i32(a.get<int32_t>(0));
        out["RetMsg"] = a.text(4);
        break;
    }
    }
    return true;
}

}  // namespace vnwrap
