#include "vnMsgWrap.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "VNEventTypes.h"
#include "vendor_dispatch.h"
#include "vnDevWrap.h"

namespace {

constexpr int kRefused = -1;
constexpr std::size_t kRefusedKeyBytes = 128;

void answer(QObject* requester, QEvent::Type type, int value1, int value2, const char* text)
{
    vnDevWrap* front = vnDevWrap::getDevWrap();
    if (front != nullptr) front->postAnswer(requester, type, value1, value2, text);
}

// The network SDK sends a block as a framed record and reads as many bytes from it as its
// first u32 says; a block that claims more than it holds would be read past its end.
bool blockIsWhole(const QByteArray& block)
{
    if (block.size() < int(sizeof(uint32_t))) return false;
    uint32_t framed = 0;
    std::memcpy(&framed, block.constData(), sizeof framed);
    return framed <= uint32_t(block.size());
}

}  // namespace

void vnMsgWrap::recvMsg(int vendor, void* device, int message, QString json, QObject* requester)
{
    std::unique_ptr<char[]> buffer(new char[kAnswerBufferBytes]);
    buffer[0] = '\0';
    const QByteArray request = json.toUtf8();
    const int result = qt_query_param(unsigned(vendor), device, request.constData(), buffer.get(), kAnswerBufferBytes);
    answer(requester, VNEvent::ParamQuery, message, result, buffer.get());
}

void vnMsgWrap::recvSetMsg(int vendor, void* device, int message, QString json, QString text, QObject* requester)
{
    const QByteArray request = json.toUtf8();
    const QByteArray value = text.toUtf8();
    const int result = qt_set_param(unsigned(vendor), device, request.constData(), value.constData());
    // A refused value travels with its key, so that the page can mark that field.
    char refused[kRefusedKeyBytes] = {};
    const bool named = result != 0 && qt_param_refused_key(unsigned(vendor), refused, int(sizeof refused)) == 0;
    answer(requester, VNEvent::ParamSet, message, result, named ? refused : nullptr);
}

void vnMsgWrap::recvSimpleMsg(int vendor, void* device, int command, int value, QObject* requester)
{
    simple_command_param param;
    std::memset(&param, 0, sizeof param);
    param.msg_type = uint32_t(command == 0 ? kReportRequest : command);
    param.sub_type = uint32_t(value);
    const int result = qt_send_simple_command(unsigned(vendor), device, &param);
    answer(requester, VNEvent::SimpleCommand, value, result, nullptr);
}

void vnMsgWrap::recvSetSimpleMsg(int vendor, void* device, int command, int value, QByteArray data, int length,
                                 QObject* requester)
{
    // A copy that lost bytes (a null block with a length, a negative length) or a framed
    // record longer than its block is refused without reaching the device.
    const bool whole = data.size() == length && (data.isEmpty() || blockIsWhole(data));
    int result = kRefused;
    if (whole) {
        simple_command_param param;
        std::memset(&param, 0, sizeof param);
        param.msg_type = uint32_t(command);
        param.sub_type = uint32_t(value);
        param.value = data.isEmpty() ? 0 : uint64_t(reinterpret_cast<uintptr_t>(data.constData()));
        param.value2 = uint32_t(data.size());
        result = qt_send_simple_command(unsigned(vendor), device, &param);
    }
    // The block carries its NUL after its bytes, so the text ends inside the copy.
    answer(requester, VNEvent::SimpleCommand, value, result, data.isEmpty() ? nullptr : data.constData());
}
