/*
 * Runs one firmware upgrade from request to final status. Start stores the request and launches a
 * pool task; there Run picks the message type, loads the file into m_buffer and enters one of
 * three transfers. Each transfer opens with OpenTransfer, pushes bytes through SendRange and then
 * waits for the device's verdict, with statuses going out through Report. Sequence number, byte
 * count and CRC are shared members that build up across these calls, so Run and OpenTransfer must
 * reset them before the first chunk. A failed step ends the transfer; nothing is retried.
 */
#include "DevRemoteUpgrade.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>

#include "DevConnection.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "UpgradePackage.h"
#include "UpgradeReply.h"

namespace vnnet {

namespace {

constexpr uint32_t kFileTypePacked = 3;
constexpr uint32_t kFileTypeChannel = 4;
constexpr uint32_t kFileTypeChannelToo = 5;
constexpr uint32_t kFileTypePackedOld = 6;
constexpr uint32_t kFileTypeRaw = 7;
constexpr uint32_t kFullPercent = 100;

// Opening refusals of the packed and channel transfers.
constexpr uint16_t kAckUpgrading = 60;
constexpr uint16_t kAckVersionError = 61;
constexpr uint16_t kAckVersionSame = 63;
constexpr uint16_t kAckLanguageError = 64;
constexpr uint16_t kAckInUserInterface = 67;

// Final answers of the raw transfer.
constexpr uint16_t kRawSuccess = 0;
constexpr uint16_t kRawFail = 1;
constexpr uint16_t kRawNameError = 2;
constexpr uint16_t kRawVersionSame = 3;

// Serves the log line in Report only; a code without a case logs as an empty name.
const char* UpgradeStatusName(uint32_t code)
{
    switch (code) {
    case VNNetMsgRemoteUpgradeClosed: return "VNNetMsgRemoteUpgradeClosed";
    case VNNetMsgRemoteUpgradeOK: return "VNNetMsgRemoteUpgradeOK";
    case VNNetMsgRemoteUpgradeReadFileFail: return "VNNetMsgRemoteUpgradeReadFileFail";
    case VNNetMsgRemoteUpgradeInvalidFile: return "VNNetMsgRemoteUpgradeInvalidFile";
    case VNNetMsgRemoteUpgradePercent: return "VNNetMsgRemoteUpgradePercent";
    case VNNetMsgRemoteUpgradeVerError: return "VNNetMsgRemoteUpgradeVerError";
    case VNNetMsgRemoteUpgrading: return "VNNetMsgRemoteUpgrading";
    case VNNetMsgRemoteUpgradeVerSame: return "VNNetMsgRemoteUpgradeVerSame";
    case VNNetMsgRemoteUpgradeLanguageError: return "VNNetMsgRemoteUpgradeLanguageError";
    case VNNetMsgRemoteInUserInterface: return "VNNetMsgRemoteInUserInterface";
    case VNNetMsgRemoteUpgradeIPCPercent: return "VNNetMsgRemoteUpgradeIPCPercent";
    case MsgRemoteUpgradeWriteFlashInProgress: return "MsgRemoteUpgradeWriteFlashInProgress";
    default: return "";
    }
}

// The name must be shorter than the field, as the copy has no bound of its own. Callers pass
// FileNameOf's result, at most 255 characters, so the zero fill leaves a terminator.
void PutName(char (&field)[kUpgradeNameFieldBytes], const std::string& name)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), name.size());
}

}  // namespace

DevRemoteUpgrade::DevRemoteUpgrade(DevConnection& connection) : DevSession(connection) {}

DevRemoteUpgrade::~DevRemoteUpgrade()
{
    // Stopping has to happen here and not just in the base destructor: the task uses this class's
    // buffer, file and masks, which are gone by the time the base destructor runs. Without a
    // started task it returns at once.
    Stop();
}

bool DevRemoteUpgrade::Start(const VNNetRemoteUpgradeParam& request)
{
    if (request.path == nullptr) return false;
    m_path = request.path;
    m_callback = request.callback;
    m_userData = request.userData;
    // The nine words form one bit set over channels 0 to 287: channel 40 is bit 8 of word 1, since
    // 40 / 32 = 1 and 40 % 32 = 8.
    m_mask[0] = request.channelMask;
    for (uint32_t k = 1; k < kUpgradeMaskWords; ++k) m_mask[k] = request.channelMaskExt[k - 1];
    m_fileType = request.fileType;
    m_pauseMs = request.pauseMs;
    // Comes last because the task may run before this call returns and reads the members set
    // above.
    return DevSession::Start();
}

std::string DevRemoteUpgrade::FileNameOf(const std::string& path)
{
    std::size_t cut = path.rfind('/');
    // Backslashes count only when the path has no slash at all: "C:\fw\a.bin" gives "a.bin", but
    // "fw/x\a.bin" gives "x\a.bin".
    if (cut == std::string::npos) cut = path.rfind('\\');
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.size() >= kUpgradeNameFieldBytes) name.resize(kUpgradeNameFieldBytes - 1);
    return name;
}

// `progress` is a plain number for percent codes and the address of a record for the per-camera
// code; the callback gets either one in its pointer argument and must tell them apart by `code`.
void DevRemoteUpgrade::Report(uint32_t code, uintptr_t progress)
{
    if (gEnableRemoteUpgradeStatus) {
        const std::string address = Connection().Address();
        CNetLog::Write(gEnableRemoteUpgradeStatus, "dev(%s,%u) DownloadRecord=%p %s param=%u\n", address.c_str(),
                       unsigned(Connection().Port()), static_cast<void*>(this), UpgradeStatusName(code),
                       unsigned(progress));
    }
    // A stop clears m_running before it waits, so statuses caused by the shut-down socket are
    // still logged but no longer reach the caller.
    if (m_callback != nullptr && m_running) m_callback(code, reinterpret_cast<void*>(progress), m_userData);
}

void DevRemoteUpgrade::Run()
{
    switch (m_fileType) {
    case kFileTypePacked:
    case kFileTypePackedOld:
        // Both packed types take the same path and differ only in the message type put into each
        // head.
        m_msgType = m_fileType == kFileTypePacked ? kMsgTypeUpgradePacked : kMsgTypeUpgradePackedOld;
        break;
    case kFileTypeChannel:
    case kFileTypeChannelToo: m_msgType = kMsgTypeUpgradeChannel; break;
    case kFileTypeRaw: m_msgType = kMsgTypeUpgradeRaw; break;
    default:
        // No transfer exists for other types.
        Report(VNNetMsgRemoteUpgradeClosed);
        return;
    }
    if (!ReadFile()) {
        Report(VNNetMsgRemoteUpgradeReadFileFail);
        m_file.Close();
        return;
    }
    // The default total for the percentage is the whole file; PackedTransfer replaces it once the
    // device has said how much it wants.
    m_toSend = m_buffer.size();
    m_sent = 0;
    m_lastPercent = 0;
    m_reportTime = std::chrono::steady_clock::now();
    m_crc = 0;
    if (m_msgType == kMsgTypeUpgradeChannel) {
        ChannelTransfer();
    } else if (m_msgType == kMsgTypeUpgradeRaw) {
        RawTransfer();
    } else {
        PackedTransfer();
    }
    m_file.Close();
}

bool DevRemoteUpgrade::ReadFile()
{
    uint64_t size = 0;
    // The size limit also lets the opening bodies carry the file size in 32 bits.
    if (m_file.Create(m_path.c_str(), true) != 0 || m_file.GetSize(size) != 0 || size > uint64_t(INT32_MAX)) {
        return false;
    }
    try {
        m_buffer.assign(std::size_t(size), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t at = 0; at < m_buffer.size(); at += kUpgradeChunkBytes) {
        // The last piece is what remains: a file of 10,000 bytes is read as 4096, 4096 and 1808.
        const uint32_t piece = uint32_t(std::min<std::size_t>(kUpgradeChunkBytes, m_buffer.size() - at));
        if (m_file.Read(m_buffer.data() + at, piece) != 0) return false;
    }
    return true;
}

// True means only that a matching answer arrived. Its AckFlag may still hold a refusal, which the
// caller must test before sending data.
bool DevRemoteUpgrade::OpenTransfer(const void* body, uint32_t size, uint32_t recvTimeoutMs, MsgBuf& answer)
{
    MsgHeadWrap head{};
    head.Mode = uint8_t(Connection().EncodingBits() & kModeBitsMask);
    head.MsgType = m_msgType;
    head.MsgSubType = kUpgradeSubOpen;
    head.MsgSize = size;
    head.Seq = 0;
    // The opening uses Seq 0, so NextHead goes on from 1. With three chunks a packed transfer
    // numbers them 1 to 3, the data end 4 and the check 5.
    m_seq = 1;
    if (!m_running) return false;
    // The zero keeps the system's receive buffer size; connecting and sending share the 15-second
    // limit, while the receive limit is the caller's.
    const SocketTimings timings{kUpgradeOpenTimeoutMs, recvTimeoutMs, 0, kUpgradeOpenTimeoutMs};
    if (Open(head, body, answer, timings)) return true;
    CNetLog::Write(gEnableRemoteUpgradeStatus, "SendReq fail\n");
    Report(VNNetMsgRemoteUpgradeClosed);
    return false;
}

// Expects a nonzero ack, as 0 would fall into the default and be reported as closed.
void DevRemoteUpgrade::ReportOpeningRefusal(uint16_t ack)
{
    switch (ack) {
    case kAckUpgrading: Report(VNNetMsgRemoteUpgrading); break;
    case kAckVersionError: Report(VNNetMsgRemoteUpgradeVerError); break;
    case kAckVersionSame: Report(VNNetMsgRemoteUpgradeVerSame); break;
    case kAckLanguageError: Report(VNNetMsgRemoteUpgradeLanguageError); break;
    case kAckInUserInterface: Report(VNNetMsgRemoteInUserInterface); break;
    default: Report(VNNetMsgRemoteUpgradeClosed); break;
    }
}

// Each call uses up a sequence number, so build a head only for a message that is sent next.
MsgHeadWrap DevRemoteUpgrade::NextHead(uint16_t subType, uint32_t size)
{
    MsgHeadWrap head{};
    head.Mode = uint8_t(Connection().EncodingBits() & kModeBitsMask);
    head.MsgType = m_msgType;
    head.MsgSubType = subType;
    head.MsgSize = size;
    head.Seq = m_seq++;
    return head;
}

// The range must lie within m_buffer. m_sent and m_crc carry over from call to call, so several
// sections count as one stream for both the percentage and the check.
bool DevRemoteUpgrade::SendRange(std::size_t offset, std::size_t length)
{
    const bool raw = m_msgType == kMsgTypeUpgradeRaw;
    while (length > 0) {
        const uint32_t chunk = uint32_t(std::min<std::size_t>(kUpgradeChunkBytes, length));
        const uint8_t* data = m_buffer.data() + offset;
        bool sent;
        if (raw) {
            // Raw chunks carry no head, use no sequence number and leave the CRC alone, as that
            // transfer ends without a check.
            sent = m_socket.SendRaw(data, chunk, nullptr, 0);
        } else {
            MsgHeadWrap head = NextHead(kUpgradeSubChunk, chunk);
            head.Mode = 0;  // chunks go out unframed, whatever the socket's mode
            sent = m_socket.SendRaw(&head, sizeof head, data, chunk);
            // The CRC covers the data without the heads, in the order sent; sections that are
            // skipped do not enter it.
            m_crc = CUpgradePackage::Crc(m_crc, data, chunk);
        }
        if (!sent || !m_running) {
            Report(VNNetMsgRemoteUpgradeClosed);
            return false;
        }
        offset += chunk;
        length -= chunk;
        // With 10,000 bytes to send, the chunks give 40, 81 and 100 percent. If the device asked
        // for 8000 but its sections hold 10,000, the last value would be 125 and is capped.
        m_sent += chunk;
        // A device that wants fewer bytes than its sections hold never sees more than 100.
        const uint32_t percent =
            m_toSend == 0 ? kFullPercent : uint32_t(std::min<uint64_t>(kFullPercent, m_sent * 100 / m_toSend));
        const auto now = std::chrono::steady_clock::now();
        // A report needs both a new percentage and enough time since the last one, so values may
        // be skipped, even the final 100; FinishPercent makes up for that.
        if (percent != m_lastPercent &&
            now - m_reportTime >= std::chrono::milliseconds(Tuning().upgradePercentIntervalMs.load())) {
            Report(VNNetMsgRemoteUpgradePercent, percent);
            m_lastPercent = percent;
            m_reportTime = now;
        }
        // The pause ends early on a stop.
        if (m_pauseMs != 0 && m_stopEvent.Wait(m_pauseMs)) {
            return false;
        }
    }
    return true;
}

// Call after the last SendRange. It also gives an empty file its 100, since SendRange then sends
// nothing and reports nothing.
void DevRemoteUpgrade::FinishPercent()
{
    if (m_lastPercent != kFullPercent) {
        Report(VNNetMsgRemoteUpgradePercent, kFullPercent);
        m_lastPercent = kFullPercent;
    }
}

// False does not always mean failure: it says that no further messages are to be read, which
// includes the case where the upgrade is already done. The final status has been reported by then.
// True means the device is still writing and the caller must go on receiving.
bool DevRemoteUpgrade::Check(MsgBuf& answer)
{
    const uint32_t crc = m_crc;
    const MsgHeadWrap check = NextHead(kUpgradeSubCheck, sizeof crc);
    // The time-outs set between sending and receiving stay on the socket for the progress messages
    // that follow.
    if (!m_socket.SendMsg(check, &crc) ||
        !CDevSocketOpener::SetTimeouts(m_socket, kUpgradeDataSendTimeoutMs, kUpgradeCheckRecvTimeoutMs) ||
        !m_socket.RecvMsg(answer) || !CDevSocketOpener::Matches(check, answer.Head)) {
        Report(VNNetMsgRemoteUpgradeClosed);
        return false;
    }
    if (answer.Head.AckFlag != 0) {
        CNetLog::Write(gEnableRemoteUpgradeStatus, "check end rsp ack = %u\n", unsigned(answer.Head.AckFlag));
        Report(VNNetMsgRemoteUpgradeClosed);
        return false;
    }
    // An empty answer means done; a first byte of 0 that the device failed.
    if (answer.Head.MsgSize == 0) {
        Report(VNNetMsgRemoteUpgradeOK);
        return false;
    }
    // Reading this byte relies on the empty answer having been handled above.
    if (answer.Body()[0] == 0) {
        Report(VNNetMsgRemoteUpgradeClosed);
        return false;
    }
    Report(MsgRemoteUpgradeWriteFlashInProgress);
    return true;
}

void DevRemoteUpgrade::PackedTransfer()
{
    std::vector<UpgradeSection> sections;
    if (CUpgradePackage::Parse(m_buffer.data(), m_buffer.size(), sections) != CUpgradePackage::Result::Ok) {
        Report(VNNetMsgRemoteUpgradeInvalidFile);
        return;
    }
    const std::size_t described = CUpgradePackage::DescribedBytes(sections.size());
    // The opening body is the login id, the file's leading descriptive bytes copied as they are,
    // and the name field. The zero fill ends the name, which is at most 255 characters.
    std::vector<uint8_t> body(sizeof(uint32_t) + described + kUpgradeNameFieldBytes, 0);
    const uint32_t loginId = Connection().LoginId();
    std::memcpy(body.data(), &loginId, sizeof loginId);
    std::memcpy(body.data() + sizeof loginId, m_buffer.data(), described);
    const std::string name = FileNameOf(m_path);
    std::memcpy(body.data() + sizeof loginId + described, name.data(), name.size());

    auto message = std::make_unique<MsgBuf>();
    if (!OpenTransfer(body.data(), uint32_t(body.size()), kUpgradeOpenTimeoutMs, *message)) return;
    if (message->Head.AckFlag != 0) {
        ReportOpeningRefusal(message->Head.AckFlag);
        return;
    }
    uint32_t sectionMask = 0;
    uint32_t wanted = 0;
    // The wish has to be taken out of the message now, because the check's answer is later
    // received into the same buffer.
    if (!CUpgradeReply::ParseWant(message->Body(), message->Head.MsgSize, sectionMask, wanted)) {
        Report(VNNetMsgRemoteUpgradeClosed);
        return;
    }
    CNetLog::Write(gEnableRemoteUpgradeStatus, "Rsp want %llu data\n", static_cast<unsigned long long>(wanted));
    // Percentages now refer to the bytes the device asked for, not to the file size.
    m_toSend = wanted;
    if (wanted != 0) {
        if (!CDevSocketOpener::SetTimeouts(m_socket, kUpgradeDataSendTimeoutMs, kUpgradeOpenTimeoutMs)) {
            Report(VNNetMsgRemoteUpgradeClosed);
            return;
        }
        for (const UpgradeSection& section : sections) {
            // The modulo keeps the shift within 32 bits, so section bit 35 is governed by mask bit
            // 3.
            if ((sectionMask & (1u << (section.bit % 32))) == 0) continue;
            if (!SendRange(section.offset, section.length)) {
                Report(VNNetMsgRemoteUpgradeReadFileFail);
                return;
            }
        }
        FinishPercent();
    }
    // Sent even when the device wants no data; the check then carries the initial CRC of 0.
    const MsgHeadWrap dataEnd = NextHead(kUpgradeSubDataEnd, 0);
    if (!m_socket.SendMsg(dataEnd, nullptr)) {
        Report(VNNetMsgRemoteUpgradeClosed);
        return;
    }
    if (!Check(*message)) return;
    FlashProgress(*message);
}

void DevRemoteUpgrade::FlashProgress(MsgBuf& message)
{
    // The device restarts once its flash is written: a broken link then means success.
    for (;;) {
        // A stop ends this receive too, but Report then keeps the OK from the callback because
        // m_running is already false.
        if (!m_socket.RecvMsg(message)) {
            Report(VNNetMsgRemoteUpgradeOK);
            return;
        }
        const uint16_t sub = message.Head.MsgSubType;
        // The size test guards the read of the first body byte; a progress message without a body
        // ends the transfer as closed.
        if (sub == kUpgradeSubFlashProgress && message.Head.MsgSize >= 1) {
            // These percentages come from the device and follow the 100 already reported for
            // sending, so the caller sees the value start over.
            Report(VNNetMsgRemoteUpgradePercent, message.Body()[0]);
        } else if (sub == kUpgradeSubFlashDone) {
            Report(VNNetMsgRemoteUpgradeOK);
            return;
        } else {
            CNetLog::Write(gEnableRemoteUpgradeStatus, "check end rsp ack = %u\n", unsigned(message.Head.AckFlag));
            Report(VNNetMsgRemoteUpgradeClosed);
            return;
        }
    }
}

void DevRemoteUpgrade::ChannelTransfer()
{
    UpgradeChannelOpenBody body{};
    body.LoginId = Connection().LoginId();
    body.FileSize = uint32_t(m_buffer.size());
    body.Mask0 = m_mask[0];
    PutName(body.FileName, FileNameOf(m_path));
    for (uint32_t k = 1; k < kUpgradeMaskWords; ++k) body.MaskExt[k - 1] = m_mask[k];

    auto message = std::make_unique<MsgBuf>();
    if (!OpenTransfer(&body, sizeof body, kUpgradeOpenTimeoutMs, *message)) return;
    if (message->Head.AckFlag != 0) {
        ReportOpeningRefusal(message->Head.AckFlag);
        return;
    }
    // The whole file goes out whatever channels are selected, and no data-end message follows it:
    // the check comes directly after the last chunk.
    if (!SendRange(0, m_buffer.size())) {
        Report(VNNetMsgRemoteUpgradeReadFileFail);
        return;
    }
    FinishPercent();
    if (!Check(*message)) return;
    ChannelProgress(*message);
}

// Uses m_mask as the list of cameras still outstanding, clearing bits as records report them
// finished, and returns when none is left. The per-camera records are the outcome; no overall
// status follows them.
void DevRemoteUpgrade::ChannelProgress(MsgBuf& message)
{
    for (;;) {
        if (!m_socket.RecvMsg(message)) {
            CNetLog::Write(gEnableRemoteUpgradeStatus, "check end rsp ack = %u\n", unsigned(message.Head.AckFlag));
            Report(VNNetMsgRemoteUpgradeClosed);
            return;
        }
        const bool listed = CUpgradeReply::ForEachChannelRecord(
            message.Body(), message.Head.MsgSize, [this](uint8_t* record) {
                // The record lies inside `message`, so its address is good only during the
                // callback: the next receive reuses the buffer.
                Report(VNNetMsgRemoteUpgradeIPCPercent, reinterpret_cast<uintptr_t>(record));
                // The callback may have changed the record: read it afterwards.
                uint32_t channel;
                std::memcpy(&channel, record + kChannelProgressChannelOffset, sizeof channel);
                // A finished channel 40 clears bit 8 of word 1. Channels from 288 up have no mask
                // word and are passed over, which keeps the index within the array.
                if (record[kChannelProgressFinishedOffset] != 0 && channel / 32 < kUpgradeMaskWords) {
                    m_mask[channel / 32] &= ~(1u << (channel % 32));
                }
            });
        if (!listed) {
            Report(VNNetMsgRemoteUpgradeClosed);
            return;
        }
        bool pending = false;
        // The test follows a complete message, so even a request with no channel selected waits
        // for one progress message.
        for (const uint32_t word : m_mask) pending = pending || word != 0;
        if (!pending) return;
    }
}

void DevRemoteUpgrade::RawTransfer()
{
    UpgradeRawOpenBody body{};
    body.Length = kRawOpenBytes;
    body.LoginId = Connection().LoginId();
    PutName(body.FileName, FileNameOf(m_path));
    body.FileSize = uint32_t(m_buffer.size());

    auto message = std::make_unique<MsgBuf>();
    // The 35-second receive limit set here also governs the wait for the final answer, as nothing
    // changes it in between.
    if (!OpenTransfer(&body, sizeof body, kUpgradeRawRecvTimeoutMs, *message)) return;
    if (message->Head.AckFlag != 0) {
        // Refusals of the opening use the same table as the final answer, not
        // ReportOpeningRefusal: ack 61 is a version error there but an unknown error here.
        FinalAnswer(message->Head.AckFlag);
        return;
    }
    if (!SendRange(0, m_buffer.size())) {
        Report(VNNetMsgRemoteUpgradeReadFileFail);
        return;
    }
    FinishPercent();
    // This message answers the data as a whole, so there is no request head to match it with; only
    // its AckFlag is used.
    if (!m_socket.RecvMsg(*message)) {
        CNetLog::Write(gEnableRemoteUpgradeStatus, "RecvRsp fail\n");
        Report(VNNetMsgRemoteUpgradeClosed);
        return;
    }
    FinalAnswer(message->Head.AckFlag);
}

// Looks the ack up and reports its status: 3 gives "version same", while a value outside the table
// is logged with its number and reported as closed.
void DevRemoteUpgrade::FinalAnswer(uint16_t ack)
{
    struct Answer {
        uint16_t ack;
        const char* line;
        uint32_t code;
    };
    static const Answer kAnswers[] = {
        {kRawSuccess, "Upgrade success\n", VNNetMsgRemoteUpgradeOK},
        {kRawFail, "Upgrade fail\n", VNNetMsgRemoteUpgradeClosed},
        {kRawNameError, "Upgrade file name error\n", VNNetMsgRemoteUpgradeInvalidFile},
        {kRawVersionSame, "Upgrade version same error\n", VNNetMsgRemoteUpgradeVerSame},
        {kAckUpgrading, "Upgrading\n", VNNetMsgRemoteUpgrading},
        {kAckInUserInterface, "Upgrade In User Interface\n", VNNetMsgRemoteInUserInterface},
    };
    for (const Answer& answer : kAnswers) {
        if (answer.ack != ack) continue;
        CNetLog::Write(gEnableRemoteUpgradeStatus, "%s", answer.line);
        Report(answer.code);
        return;
    }
    CNetLog::Write(gEnableRemoteUpgradeStatus, "Upgrade file unknown error, ack:%d\n", int(ack));
    Report(VNNetMsgRemoteUpgradeClosed);
}

}  // namespace vnnet
