#include "CParamRemoteTest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CVNDevice.h"
#include "VNNet.h"
#include "connection.h"

namespace {

// Answer layouts: the bytes of an answer are copied into a zeroed buffer of its kind's
// size, so a short answer reads as zeros after its end and a long one is cut.
constexpr std::size_t kFirmwareStatusAnswerBytes = 264;
constexpr std::size_t kFirmwareStatusOffset = 4;
constexpr std::size_t kDefaultAnswerBytes = 504;
constexpr std::size_t kRetValOffset = 0;
constexpr std::size_t kRetMsgOffset = 4;
// The one kind without a layout of its own that still answers when empty.
constexpr uint32_t kEmptyAnswerKind = 333;

int32_t read_i32(const std::vector<uint8_t>& buffer, std::size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, buffer.data() + offset, sizeof value);
    return value;
}

// A NUL-terminated text from `offset`, ending at the buffer's end when it has no NUL.
std::string read_text(const std::vector<uint8_t>& buffer, std::size_t offset)
{
    const auto* begin = reinterpret_cast<const char*>(buffer.data() + offset);
    return std::string(begin, strnlen(begin, buffer.size() - offset));
}

std::vector<uint8_t> zero_padded(const void* answer, std::size_t length, std::size_t size)
{
    std::vector<uint8_t> buffer(size, 0);
    std::memcpy(buffer.data(), answer, std::min(length, size));
    return buffer;
}

}  // namespace

CParamRemoteTest::~CParamRemoteTest() = default;

long CParamRemoteTest::ParamRemoteTest(int kind, const Json::Value& /*request*/)
{
    if (device_ == nullptr) return -1;
    // The other kinds' request blocks belong to the settings pages that send them.
    if (kind != int(kFirmwareStatusKind)) return 0;
    VNNetRemoteTestParam param;
    std::memset(&param, 0, sizeof param);
    param.msgType = kFirmwareStatusKind;
    param.userData = this;
    param.callback = &CParamRemoteTest::VNRemoteTestCallback;
    const connection::handle_use use(device_->link());
    return VNNetRemoteTest(use.get(), &param);
}

void CParamRemoteTest::VNRemoteTestCallback(uint32_t kind, void* answer, uint32_t length, void* user)
{
    if (user == nullptr) return;
    static_cast<CParamRemoteTest*>(user)->RemoteTestEventProcess(kind, answer, int(std::min<uint32_t>(length, INT32_MAX)));
}

int CParamRemoteTest::RemoteTestEventProcess(uint32_t kind, const void* answer, int length)
{
    Json::Value object;
    if (length < 0 || !answer_json(kind, answer, std::size_t(length), object)) return 0;
    if (device_ != nullptr) device_->SendMsgToWeb(kind, kAnswerKind, object, nullptr);
    return 1;
}

bool CParamRemoteTest::answer_json(uint32_t kind, const void* answer, std::size_t length, Json::Value& out)
{
    if (answer == nullptr) return false;
    if (length == 0 && kind != kEmptyAnswerKind) return false;
    out = Json::Value(Json::objectValue);
    if (kind == kFirmwareStatusKind) {
        const auto buffer = zero_padded(answer, length, kFirmwareStatusAnswerBytes);
        out["status"] = read_i32(buffer, kFirmwareStatusOffset);
        return true;
    }
    const auto buffer = zero_padded(answer, length, kDefaultAnswerBytes);
    out["RetVal"] = read_i32(buffer, kRetValOffset);
    out["RetMsg"] = read_text(buffer, kRetMsgOffset);
    return true;
}
