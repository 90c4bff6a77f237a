/*
 * Checks a JSON request, turns it into the network SDK's parameter block, starts one transfer with
 * it and renders the statuses that come back as JSON. The file type is judged first, then the
 * channel list, then the file name, so the first bad item decides the refusal code. The SDK is
 * given `this` as user data, so the object has to outlive the transfer; the destructor therefore
 * goes through stop. Channels travel as bit masks, built by parse_channels and copied word by word
 * into the request.
 */
#include "upgrade.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "CVNDevice.h"
#include "json_read.h"
#include "wrapper_log.h"

namespace {

struct file_type {
    const char* text;
    int32_t code;
};

// Matched by exact, case-sensitive comparison; a new file type needs a row here and, if it goes to
// cameras, a place in needs_channels.
constexpr file_type kFileTypes[] = {
    {"normal", 3},
    {"vantelis ipc", 5},
    {"98c", 6},
    {"srp6", 7},
};
constexpr int32_t kCameraUpgradeTypeA = 4;
constexpr int32_t kCameraUpgradeTypeB = 5;
constexpr uint8_t kChannelProgressRead = 254;
constexpr int kRefused = -1;
constexpr int kNoChannels = -14;

// The network SDK's request carries the extended mask words 1 to 8 only.
constexpr std::size_t kTransferMaskWords = 1 + sizeof(VNNetRemoteUpgradeParam::channelMaskExt) / sizeof(uint32_t);

const char* status_text(uint32_t status)
{
    switch (status) {
    case VNNetMsgRemoteUpgradeClosed: return "upgrade close";
    case VNNetMsgRemoteUpgradeOK: return "upgrade ok";
    case VNNetMsgRemoteUpgradeReadFileFail: return "read file error";
    case VNNetMsgRemoteUpgradeInvalidFile: return "invalid file";
    case VNNetMsgRemoteUpgradePercent: return "percent";
    case VNNetMsgRemoteUpgradeVerError: return "version error";
    case 396: return "upgrading";
    case VNNetMsgRemoteUpgradeVerSame: return "version same";
    case VNNetMsgRemoteUpgradeLanguageError: return "language error";
    case 399: return "user interface";
    case VNNetMsgRemoteUpgradeIPCPercent: return "ipc upgrade error";
    case MsgRemoteUpgradeWriteFlashInProgress: return "write flash progress";
    default: return "unknown error";
    }
}

// One piece of a channel list read as C's atoi reads it (leading blanks, a sign, digits;
// no digits: 0), but saturating instead of overflowing.
long channel_number(const std::string& piece)
{
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would spoil
    // the test below.
    errno = 0;
    const long value = std::strtol(piece.c_str(), nullptr, 10);
    // Overflow gives -1 or 544, one step outside the valid 0 to 543 on either side, so
    // parse_channels refuses it by its ordinary range test.
    return errno == ERANGE ? (value < 0 ? -1 : upgrade::kHighestChannel + 1L) : value;
}

}  // namespace

// `login_handle_` reads `use_`, which works because the header declares `use_` first and members
// are initialised in that order. `device` must not be null, as its tag is read here.
upgrade::upgrade(CVNDevice* device, std::unique_ptr<connection::handle_use> use)
    : base_instance(device, kKind, "upgrade", device->tag()), use_(std::move(use)),
      login_handle_(use_ != nullptr ? use_->get() : nullptr)
{
}

upgrade::~upgrade()
{
    stop();
}

int32_t upgrade::type_code(const std::string& fileType)
{
    for (const file_type& t : kFileTypes) {
        if (fileType == t.text) return t.code;
    }
    return -1;
}

bool upgrade::needs_channels(int32_t typeCode)
{
    return typeCode == kCameraUpgradeTypeA || typeCode == kCameraUpgradeTypeB;
}

// Works on a local copy of the masks, so `out` is unchanged when the list is refused. "3 40" sets
// bit 3 of `low` and bit 8 of `extended[1]`. A trailing space leaves an empty last piece, which
// counts as channel 0.
int upgrade::parse_channels(const std::string& text, channel_masks& out)
{
    if (text.empty() || text == "all") return kNoChannels;
    channel_masks masks;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find(' ', begin);
        const long channel = channel_number(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        // Beyond the masks a bit would land on another channel.
        if (channel < 0 || channel > kHighestChannel) return kNoChannels;
        if (channel < 32) {
            masks.low |= 1u << channel;
        } else {
            // Channel 40 gives word 40 / 32 = 1 and bit 40 % 32 = 8. Word 0 is not reached, since
            // channels below 32 took the branch above.
            masks.extended[std::size_t(channel / 32)] |= 1u << (channel % 32);
        }
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    out = masks;
    return 0;
}

Json::Value upgrade::status_json(uint32_t status, void* progress)
{
    Json::Value object(Json::objectValue);
    object["status"] = status_text(status);
    if (status == VNNetMsgRemoteUpgradePercent) {
        // For this status the pointer itself carries the number; it points to nothing and must not
        // be dereferenced.
        object["percent"] = Json::Int(reinterpret_cast<intptr_t>(progress));
    } else if (status == VNNetMsgRemoteUpgradeIPCPercent && progress != nullptr) {
        auto* record = static_cast<VNNetRemoteUpgradeChannelProgress*>(progress);
        object["channel"] = Json::Int(int32_t(record->channel));
        // Written into the SDK's own record, so building the JSON has a side effect and should
        // happen once for a status.
        record->finished = kChannelProgressRead;
    }
    return object;
}

int upgrade::start(const char* json, vn_upgrade_callback callback, void* user)
{
    // On a fresh session this returns at once and keeps the use of the connection.
    stop();
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) {
        vnwrap::log_line("[%s] call <upgrade start> error:vn_parse_json_error\n", tag_.c_str());
        return -3;
    }
    result_cb_ = callback;
    user_ = user;
    const std::string path = vnwrap::read_string(request, "file name");
    const int32_t code = type_code(vnwrap::read_string(request, "file type"));
    if (code < 0) return kRefused;
    channel_masks masks;
    if (needs_channels(code)) {
        if (parse_channels(vnwrap::read_string(request, "channel"), masks) != 0) return kNoChannels;
        // The masks hold channels up to 543 but the request only up to 287. Channel 300 would sit
        // in word 9, bit 12, and is refused here instead of being dropped without notice.
        for (std::size_t k = kTransferMaskWords; k < kExtendedMaskWords; ++k) {
            if (masks.extended[k] != 0) {
                vnwrap::log_line("[%s] call <upgrade start> error:channel beyond %d\n", tag_.c_str(),
                                 int(32 * kTransferMaskWords - 1));
                return kNoChannels;
            }
        }
    }
    // Without a file the network SDK would have nothing to send.
    if (path.empty()) {
        vnwrap::log_line("[%s] call <upgrade start> error:no file name\n", tag_.c_str());
        return kRefused;
    }
    VNNetRemoteUpgradeParam param;
    std::memset(&param, 0, sizeof param);
    param.path = path.c_str();
    param.callback = &upgrade::VNNetRemoteUpgradeCallbackFun;
    param.userData = this;
    param.fileType = uint32_t(code);
    // For a type that needs no channels the masks were not filled, so all mask fields go out as 0.
    param.channelMask = masks.low;
    // A pause below zero means none.
    param.pauseMs = uint32_t(std::max(0, vnwrap::read_int(request, "sleep time")));
    param.unused = masks.extended[0];
    // Shifted by one word: `extended[1]`, channels 32 to 63, becomes `channelMaskExt[0]`.
    for (std::size_t k = 1; k < kTransferMaskWords; ++k) param.channelMaskExt[k - 1] = masks.extended[k];
    // Set before the transfer starts: its first status may come before the start returns.
    running_.store(true);
    net_handle_ = VNNetStartRemoteUpgradeEx(login_handle_, &param);
    running_.store(net_handle_ != nullptr);
    vnwrap::log_line("[%s] call <upgrade start> result:%s\n", tag_.c_str(), net_handle_ != nullptr ? "success" : "fail");
    return net_handle_ != nullptr ? 0 : kRefused;
}

int upgrade::stop()
{
    // Makes a repeated stop harmless: start and the destructor call it whether or not a transfer
    // ran.
    if (!running_.load() && net_handle_ == nullptr) return 0;
    running_.store(false);
    // Returns once the transfer thread has left every status call.
    if (net_handle_ != nullptr) VNNetStopRemoteUpgrade(&net_handle_);
    net_handle_ = nullptr;
    result_cb_ = nullptr;
    user_ = nullptr;
    // The transfer is over: the connection may go now.
    use_.reset();
    // This pointer came from `use_` and must not be used once the use is given back.
    login_handle_ = nullptr;
    vnwrap::log_line("[%s] call <upgrade stop> result:success\n", tag_.c_str());
    return 0;
}

void upgrade::VNNetRemoteUpgradeCallbackFun(uint32_t status, void* progress, void* user)
{
    auto* self = static_cast<upgrade*>(user);
    // A status dropped here does not reach status_json, so its channel record is not marked as
    // read either.
    if (self == nullptr || !self->running_.load() || self->result_cb_ == nullptr) return;
    const std::string json = vnwrap::write_json(status_json(status, progress));
    // The text lives in a local string, so the receiver must copy what it wants to keep beyond the
    // call.
    self->result_cb_(json.c_str(), nullptr, self->user_);
}
