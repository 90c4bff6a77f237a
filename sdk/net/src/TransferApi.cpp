// One-shot transfers of the exported interface, each on a temporary socket of its own to
// the device of a logged-in connection (picture capture, device log, parameter import and
// backup export), and the one-shot connections that deliver one block instead of a login.

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "CaptureAnswer.h"
#include "DevConnection.h"
#include "DevSocketOpener.h"
#include "MsgBuf.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "VNNet.h"
#include "VNSyncSocketWrapper.h"

using vnnet::CDevSocketOpener;
using vnnet::DevConnection;
using vnnet::kAckNoRight;
using vnnet::MsgBuf;
using vnnet::MsgHeadWrap;
using vnnet::VNSyncSocketWrapper;

namespace {

constexpr uint16_t kMsgTypeCapture = 306;
constexpr uint16_t kMsgTypeLogQuery = 328;
constexpr uint16_t kMsgTypeImport = 414;
constexpr uint16_t kMsgTypeExport = 415;
constexpr int kLargeRecvBufferBytes = 1048576;
constexpr uint32_t kCriteriaBytes = 24;
constexpr uint32_t kPathBytes = 260;
constexpr const char* kPartialSuffix = ".part";

#pragma pack(push, 1)
// Packing puts option at byte 12 and makes 20 bytes; with the usual 8-byte alignment it would move
// to byte 16 and the struct would grow to 24.
struct CaptureRequest {
    uint32_t size;
    uint32_t loginId;
    uint32_t channel;
    uint64_t option;
};
struct LogQueryRequest {
    uint32_t loginId;
    uint32_t zero;
    uint8_t criteria[kCriteriaBytes];
};
struct TransferRequest {
    uint32_t loginId;
    uint32_t zero;
};
#pragma pack(pop)
static_assert(sizeof(CaptureRequest) == 20, "capture request is 20 bytes");
static_assert(sizeof(LogQueryRequest) == 32, "log query request is 32 bytes");
static_assert(sizeof(TransferRequest) == 8, "transfer request is 8 bytes");

// The temporary socket of one transfer; closed when the transfer returns, whatever happened.
class TransferLink {
public:
    explicit TransferLink(DevConnection& link) : m_link(link), m_socket(&link), m_answer(new MsgBuf()) {}
    ~TransferLink() { m_socket.Close(); }

    // Capture, log query and export ask for the large receive buffer because their answers carry
    // the bulk of the data; import, which mostly sends, passes 0.
    bool Open(bool largeBuffer)
    {
        const vnnet::NetTuning& t = vnnet::Tuning();
        const vnnet::SocketTimings timings{t.sendTimeoutMs, t.recvTimeoutMs, largeBuffer ? kLargeRecvBufferBytes : 0,
                                           t.connectTimeoutMs};
        return CDevSocketOpener::Connect(m_link, m_socket, m_lock, timings);
    }
    // The first exchange; true for an answer with the request's type, sub type and Seq.
    bool Exchange(const MsgHeadWrap& head, const void* body)
    {
        return CDevSocketOpener::Exchange(m_link, m_socket, head, body, *m_answer);
    }

    DevConnection& m_link;
    VNSyncSocketWrapper m_socket;
    std::mutex m_lock;
    // Exchange() fills this buffer and the callers read the answer from it, so a body pointer
    // handed to a callback lives no longer than the TransferLink.
    std::unique_ptr<MsgBuf> m_answer;
};

MsgHeadWrap TransferHead(DevConnection& link, uint16_t type, uint32_t size)
{
    return link.MakeHead(type, 0, size);
}

// Writes the picture under a temporary name and puts it in place only when every byte was
// written, so that a failed capture never leaves a partial picture over an older one.
bool WritePicture(const std::string& path, const std::vector<uint8_t>& data)
{
    // "a.jpg" is first written as "a.jpg.part" in the same folder, so the rename stays within one
    // directory.
    const std::string partial = path + kPartialSuffix;
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // Closing flushes what is still buffered, so a full disk may show only here. It is a statement
    // of its own so that the file is closed after a short write too.
    const bool closed = std::fclose(file) == 0;
    // The rename is reached only when both steps succeeded; whichever of the three fails, the
    // partial file is removed.
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

// Makes a connection that carries one block of the given kind. The caller owns the returned handle
// and gives it back through the matching stop function; null means that nothing is left to free.
void* StartOneShot(const VNNetOneShotConnectionParam* param, vnnet::ConnectionKind kind)
{
    if (param == nullptr) return nullptr;
    auto* connection = new (std::nothrow) DevConnection();
    if (connection == nullptr) return nullptr;
    // Without data there is nothing to deliver: the connection never runs.
    if (param->data == nullptr || param->size == 0) return connection;
    // The kind and block have to be in place before Start(), since the connection may begin its
    // work from there on.
    connection->SetOneShot(kind, param->data, param->size);
    // Value initialisation leaves the fields that are not set below at zero.
    VNNetConnectionParam request{};
    request.address = param->address;
    request.port = param->port;
    request.connectionType = param->connectionType;
    request.server = param->server;
    request.userData = param->userData;
    request.statusCallback = param->statusCallback;
    request.user = "";
    request.password = "";
    request.autoReconnect = 1;
    if (!connection->Configure(request, true) || !connection->Start()) {
        // No handle has been given out yet, so the connection is deleted here or by nobody.
        delete connection;
        return nullptr;
    }
    return connection;
}

}  // namespace

// Returns 1 only when the picture is complete at its path, otherwise 0. The file is not touched
// until the whole picture has been read, so a network failure leaves the disk as it was.
VN_API int32_t VNNetCapture(void* handle, const VNNetDevCaptureParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    auto& link = *static_cast<DevConnection*>(handle);
    // The path field need not end with a zero byte: strnlen stops after 260 bytes, and the string
    // copy adds its own end.
    const std::string path(param->path, strnlen(param->path, kPathBytes));
    TransferLink transfer(link);
    if (!transfer.Open(true)) return 0;
    CaptureRequest body{sizeof(CaptureRequest), link.LoginId(), param->channel, param->option};
    const MsgHeadWrap head = TransferHead(link, kMsgTypeCapture, sizeof body);
    if (!transfer.Exchange(head, &body)) return 0;
    std::vector<uint8_t> picture;
    if (!vnnet::CCaptureAnswer::ReadPicture(*transfer.m_answer, transfer.m_socket, picture)) return 0;
    return WritePicture(path, picture) ? 1 : 0;
}

// Runs entirely on the calling thread: the callback is called before this returns, and 1 means
// that it was called.
VN_API int32_t VNNetQueryLog(void* handle, const VNNetQueryLogParam* param)
{
    if (handle == nullptr || param == nullptr || param->criteria == nullptr) return 0;
    auto& link = *static_cast<DevConnection*>(handle);
    TransferLink transfer(link);
    if (!transfer.Open(true)) return 0;
    LogQueryRequest body{link.LoginId(), 0, {}};
    // Exactly 24 bytes are read, so the caller's criteria must be at least that long.
    std::memcpy(body.criteria, param->criteria, kCriteriaBytes);
    const MsgHeadWrap head = TransferHead(link, kMsgTypeLogQuery, sizeof body);
    if (!transfer.Exchange(head, &body) || transfer.m_answer->Head.AckFlag != 0 || param->callback == nullptr) {
        return 0;
    }
    MsgBuf& answer = *transfer.m_answer;
    const uint32_t size = answer.Head.MsgSize;
    // An answer without a body is still a success and reaches the callback as null with size 0. A
    // body has to be copied by the callback, because its buffer goes when this function returns.
    param->callback(size == 0 ? nullptr : answer.Body(), size, param->userData);
    return 1;
}

// Works in two steps on one socket: a short request with the login id asks whether the import is
// allowed, and only after an AckFlag of 0 does the whole block follow. Returns 1 when the device
// accepted the block, 2 when the user lacks the right and 0 for any other failure.
VN_API int32_t VNNetRemoteParamImportNew(void* handle, const VNNetParamImportParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    auto& link = *static_cast<DevConnection*>(handle);
    // The block is its 40-byte head and the data length its head names; the sum must fit
    // the message's 32-bit size.
    const uint64_t total = uint64_t(param->dataLength) + sizeof(VNNetParamImportParam);
    // A dataLength of 100 gives 140. A dataLength of 4294967295 gives 4294967335 and is refused;
    // in 32 bits it would have wrapped to 39.
    if (total > UINT32_MAX) return 0;
    TransferLink transfer(link);
    if (!transfer.Open(false)) return 0;
    const TransferRequest first{link.LoginId(), 0};
    MsgHeadWrap head = TransferHead(link, kMsgTypeImport, sizeof first);
    if (!transfer.Exchange(head, &first)) return 0;
    const uint16_t ack = transfer.m_answer->Head.AckFlag;
    if (ack != 0) return ack == kAckNoRight ? 2 : 0;

    std::vector<uint8_t> block;
    // The total may come close to 4 GiB, so a failed allocation is turned into the result 0 rather
    // than an exception that leaves the exported function.
    try {
        block.resize(std::size_t(total));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // One copy takes both head and data, so the caller's data must follow the 40-byte structure
    // directly in memory.
    std::memcpy(block.data(), param, std::size_t(total));
    const uint32_t length = uint32_t(total);
    // The first four bytes of the copy become the total length, whatever the caller had there; the
    // caller's own block is not changed.
    std::memcpy(block.data(), &length, sizeof length);
    // The block travels under the first message's head: the same type and Seq.
    head.MsgSize = length;
    // The login is looked at again because it may have been lost since the first exchange.
    if (!link.IsLoggedIn() || !transfer.m_socket.SendMsg(head, block.data(), false)) return 0;
    MsgBuf& answer = *transfer.m_answer;
    // The buffer still holds the first answer, which must not be taken for the second.
    answer.Clear();
    if (!transfer.m_socket.RecvMsg(answer)) return 0;
    return CDevSocketOpener::Matches(head, answer.Head) && answer.Head.AckFlag == 0 ? 1 : 0;
}

VN_API int32_t VNNetExportBackupNew(void* handle, const VNNetExportBackupParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    auto& link = *static_cast<DevConnection*>(handle);
    TransferLink transfer(link);
    if (!transfer.Open(true)) return 0;
    const TransferRequest body{link.LoginId(), 0};
    const MsgHeadWrap head = TransferHead(link, kMsgTypeExport, sizeof body);
    if (!transfer.Exchange(head, &body)) return 0;
    MsgBuf& answer = *transfer.m_answer;
    // This has to be tested before the general check below, which would turn the missing right
    // into a plain 0.
    if (answer.Head.AckFlag == kAckNoRight) return 2;
    if (answer.Head.AckFlag != 0 || param->callback == nullptr) return 0;
    const uint32_t size = answer.Head.MsgSize;
    // The callback gets the data straight from the answer buffer and must copy it before
    // returning.
    param->callback(size == 0 ? nullptr : answer.Body(), size, param->userData);
    return 1;
}

VN_API int32_t VNNetRemoteParamImport(void*, const void*)
{
    return 0;
}

VN_API int32_t VNNetExportBackup(void*, const void*)
{
    return 0;
}

VN_API void* VNNetStartSendPushParam(const VNNetOneShotConnectionParam* param)
{
    return StartOneShot(param, vnnet::kKindPushParam);
}

// Takes the handle's address because the one-shot handle is a DevConnection like any other and is
// stopped the same way.
VN_API void VNNetStopSendPushParam(void** handle)
{
    VNNetConnectionStop(handle);
}

VN_API void* VNNetStartSavePasword(const VNNetOneShotConnectionParam* param)
{
    return StartOneShot(param, vnnet::kKindSavePassword);
}

VN_API void VNNetStopSavePasword(void** handle)
{
    VNNetConnectionStop(handle);
}
