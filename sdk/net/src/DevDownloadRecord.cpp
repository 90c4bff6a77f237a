/*
 * Fetches a list of recorded entries from a device and writes each one to its own target. Create
 * copies the request; RecvFun then waits for a login, asks for the entries from m_index on and
 * lets ReceiveEntries pass each packet to TakePacket. Whole frames go to WriteFrame, which notes
 * in m_resume what has been stored, so that a connection lost during the first entry can be
 * replaced by one that carries on in the same target. EndOfEntry closes the target, advances
 * m_index and ends the reconnecting.
 */
#include "DevDownloadRecord.h"

#include <cinttypes>
#include <cstring>
#include <new>
#include <sys/socket.h>
#include <sys/time.h>

#include "DevConnection.h"
#include "DeviceTime.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "VNFrameHead.h"

namespace vnnet {

namespace {


// Serves the log line in Report; an unlisted status gives an empty text, not null, so it can go
// straight into a %s.
const char* StatusName(uint32_t status)
{
    switch (status) {
    case VNNetMsgDownloadRecordClosed: return "VNNetMsgDownloadRecordClosed";
    case VNNetMsgDownloadRecordOK: return "VNNetMsgDownloadRecordOK";
    case VNNetMsgDownloadRecordNoFile: return "VNNetMsgDownloadRecordNoFile";
    case VNNetMsgDownloadRecordFail: return "VNNetMsgDownloadRecordFail";
    case VNNetMsgDownloadRecordStoreFail: return "VNNetMsgDownloadRecordStoreFail";
    case VNNetMsgDownloadRecordPercent: return "VNNetMsgDownloadRecordPercent";
    case VNNetMsgRecordPlayDevicePlayback: return "VNNetMsgRecordPlayDevicePlayback";
    case VNNetMsgRecordPlayHDDFormat: return "VNNetMsgRecordPlayHDDFormat";
    case VNNetMsgNoBandWidth: return "VNNetMsgNoBandWidth";
    case VNNetMsgNoPlaybackAuth: return "VNNetMsgNoPlaybackAuth";
    case VNNetMsgIsModifyHdd: return "VNNetMsgIsModifyHdd";
    default: return "";
    }
}

}  // namespace

std::unique_ptr<DevDownloadRecord> DevDownloadRecord::Create(DevConnection& connection, Params request)
{
    const uint32_t count = request.form.count;
    // Without an entry the session would ask again and again for nothing.
    if (request.form.list == nullptr || request.targets.size() != count || count == 0) return nullptr;
    std::unique_ptr<DevDownloadRecord> session(new (std::nothrow) DevDownloadRecord(connection));
    if (!session) return nullptr;
    try {
        session->m_entries.assign(request.form.list, request.form.list + count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The texts sit in fixed arrays and may fill them without a terminator; forcing the last byte
    // to zero costs such a text its last character.
    for (auto& target : request.targets) {
        target.path[sizeof target.path - 1] = '\0';
        target.password[sizeof target.password - 1] = '\0';
    }
    // These would still point to the caller's arrays, so they are cleared; m_entries and
    // m_request.targets are what the session uses from here on.
    request.form.list = nullptr;
    request.form.targets = nullptr;
    session->m_request = std::move(request);
    return session;
}

// Stops here, while the members that the session thread uses still exist, and not only in the base
// destructor.
DevDownloadRecord::~DevDownloadRecord()
{
    DevDownloadRecord::Stop();
}

void DevDownloadRecord::Stop()
{
    // Both flags are set before the base class stops, so that Report is already silent and RecvFun
    // starts no further connection when its socket fails.
    m_stopped = true;
    m_reconnect = false;
    DownloadSessionBase::Stop();
}

// Builds the head followed by entries from m_index on. With three entries and m_index 0, the list
// form appends entries 0, 1 and 2, while the single span appends one entry from the begin of 0 to
// the end of 2. m_index must be below the entry count.
std::vector<uint8_t> DevDownloadRecord::RequestBody()
{
    const VNNetNewDownloadRecordParamEx& form = m_request.form;
    DownloadRequestHead head{};
    // The short form is the front part of the same structure, so this one length sizes the body,
    // limits the copy and is sent as the head's first value.
    head.length = form.longHead != 0 ? sizeof head : kDownloadShortHeadBytes;
    head.loginId = Connection().LoginId();
    head.channel = form.channel;
    head.option0 = form.longHead != 0 ? 1 : 0;
    head.passOn = form.passOn;
    std::vector<uint8_t> body(head.length);
    std::memcpy(body.data(), &head, head.length);
    const auto append = [&body](const RecordDetailRsp& entry) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
        body.insert(body.end(), bytes, bytes + sizeof entry);
    };
    if (form.singleSpan != 0) {
        RecordDetailRsp span{};
        span.StructSize = sizeof span;
        span.begin = m_entries[m_index].begin;
        span.end = m_entries.back().end;
        append(span);
    } else {
        for (std::size_t i = m_index; i < m_entries.size(); ++i) append(m_entries[i]);
    }
    return body;
}

// Each pass of the loop is one connection: continue opens the next one, break ends the session.
// The target is closed only after the loop, so a resumed entry goes on in the file already open.
void DevDownloadRecord::RecvFun()
{
    const std::string device = Connection().Address();
    const unsigned port = Connection().Port();
    for (;;) {
        if (!Connection().IsLoggedIn()) {
            CNetLog::Write(gEnableDownloadRecordStatus, "dev(%s,%u) DownloadRecord=%p rsp wait\n", device.c_str(), port,
                           static_cast<void*>(this));
        }
        CloseSocket();
        if (m_stopped || !WaitForLogin(kLoginPollMs)) break;
        bool resume = false;
        // This must come before RequestBody, which reads the begin time that SetResumeStart
        // changes. BeginSkip then lets WriteFrame pass over frames stored before the connection
        // was lost.
        if (m_resume.Written()) {
            SetResumeStart();
            m_resume.BeginSkip();
            resume = true;
        }
        const std::vector<uint8_t> body = RequestBody();
        MsgHeadWrap head = Connection().MakeHead(m_request.pictures ? kMsgTypeDownloadPicture : kMsgTypeDownloadRecord,
                                                 0, uint32_t(body.size()));
        head.Flag = resume || m_request.form.singleSpan != 0 ? 1 : 0;
        bool askAgain = false;
        if (!Request(head, body.data())) {
            if (!m_reconnect) break;
            askAgain = true;
        } else if (m_answer->Head.AckFlag != 0) {
            CNetLog::Write(gEnableDownloadRecordStatus, "dev(%s,%u) DownloadRecord=%p rsp fail\n", device.c_str(), port,
                           static_cast<void*>(this));
            // A status of 0 or more is final, so it is reported and ends the session; a negative
            // one leads to another request while m_reconnect holds.
            const int status = Refusal(m_answer->Head.AckFlag);
            if (status >= 0) {
                m_reconnect = false;
                Report(uint32_t(status));
            }
            askAgain = status < 0 && m_reconnect;
            if (!askAgain) {
                CloseSession();
                break;
            }
        }
        if (askAgain) {
            CloseSocket();
            // Waiting on the stop event instead of sleeping lets a stop cut the pause short.
            m_stopEvent.Wait(Tuning().downloadRetryWaitMs);
            if (m_reconnects < kMaxReconnects) continue;
            CloseSession();
            break;
        }
        if (!SetReceiveTimeouts()) break;
        ReceiveEntries();
        // A finished entry has cleared m_reconnect, so only a break during the first entry leads
        // back to the top. With a limit of 3, the first and second close by the device reconnect,
        // and the third ends the session.
        if (m_reconnect && m_reconnects < kMaxReconnects) continue;
        CloseSession();
        break;
    }
    m_target.Close();
}

void DevDownloadRecord::ReceiveEntries()
{
    RestartProgress(true);
    while (m_index < m_entries.size() && !m_stopped && Connection().IsLoggedIn()) {
        const Receive received = ReceivePack();
        if (received != Receive::Packet) {
            // Only a close by the device counts towards kMaxReconnects; the log shows it as err=0
            // and other receive failures as err=1.
            if (received == Receive::Closed) ++m_reconnects;
            CNetLog::Write(gEnableDownloadRecordStatus, "dev offline socket=%u mconnectCount=%d err=%d\n",
                           unsigned(m_socket.Descriptor()), int(m_reconnects), received == Receive::Closed ? 0 : 1);
            return;
        }
        if (!TakePacket(*m_pack)) return;
    }
    // Receiving ended by a lost login or a stop before the end of the list.
    if (m_index < m_entries.size()) Report(VNNetMsgDownloadRecordFail);
}

// The target is opened before the packet type is looked at, so an entry that consists only of its
// end mark still has its target opened and is then reported as having no file. A false from
// FeedPack only means that there is nothing to write yet, so receiving goes on.
bool DevDownloadRecord::TakePacket(const PackBuf& pack)
{
    if (m_index >= m_entries.size()) return false;
    if (!m_target.IsOpen() && !OpenTarget()) return false;
    if (pack.Head.PackType == kDownloadPackEndOfFile) {
        EndOfEntry();
        return true;
    }
    return !FeedPack(pack, !m_request.pictures) || WriteFrame();
}

bool DevDownloadRecord::OpenTarget()
{
    const VNNetDownloadTargetEx& target = m_request.targets[m_index];
    const bool pictures = m_request.pictures;
    // A record's format follows from its extension, so a path without one is refused as a store
    // failure; pictures are opened bare and need none.
    if ((!pictures && !CDownloadTarget::HasExtension(target.path)) ||
        !m_target.Open(target.path, pictures ? CDownloadTarget::Kind::Bare : CDownloadTarget::Kind::ByExtension,
                       target.password, nullptr)) {
        StoreFailed();
        return false;
    }
    return true;
}

bool DevDownloadRecord::WriteFrame()
{
    if (m_request.pictures) {
        // Pictures are written as they came, without frame-head checks.
        if (m_target.Write(m_assembler.Frame(), int(m_assembler.FrameBytes())) < 0) {
            StoreFailed();
            return false;
        }
        m_fileBytes += m_assembler.FrameBytes();
        return true;
    }
    const uint64_t time = FrameTimeUs();
    // A frame that is already in the target counts as handled, so the result is true and receiving
    // goes on.
    if (m_resume.Skip(time)) {
        CNetLog::Write(gEnableDownloadRecordStatus, "reconnet headtime=%" PRIu64 "  dtime=%" PRIu64 " \n", time,
                       m_resume.LastKeyUs());
        return true;
    }
    int size = int(FramePayloadSize() + VN_FRAME_HEAD_SIZE);
    if (m_target.Write(m_assembler.Frame(), size) < 0) {
        StoreFailed();
        return false;
    }
    const uint8_t type = FrameType();
    // Noted only after the write has succeeded, so the resume point cannot run ahead of what was
    // stored.
    m_resume.NoteWritten(time, type == VN_FRAME_I || type == VN_FRAME_V);
    m_fileBytes += m_assembler.FrameBytes();
    const uint32_t listed = m_entries[m_index].size;
    uint32_t percent = 0;
    if (PercentDue(m_fileBytes, listed, percent)) {
        CNetLog::Write(gEnableDownloadRecordStatus, "%02u%%, totalsize=%u, cursize=%u socket=%u\n", percent, listed,
                       unsigned(m_fileBytes), unsigned(m_socket.Descriptor()));
        Report(VNNetMsgDownloadRecordPercent, percent);
    }
    return true;
}

void DevDownloadRecord::EndOfEntry()
{
    // Read before the counter is cleared below, because it decides between the OK and the no-file
    // status.
    const bool hadData = m_fileBytes != 0;
    m_resume.Clear();
    m_reconnect = false;
    ResetAssembler();
    m_fileBytes = 0;
    ++m_index;
    if (!m_target.Close()) {
        Report(VNNetMsgDownloadRecordStoreFail);
        return;
    }
    Report(hadData ? VNNetMsgDownloadRecordOK : VNNetMsgDownloadRecordNoFile);
    RestartProgress(true);
}

// Callers return false after this, which ends ReceiveEntries; with m_reconnect off, RecvFun then
// closes the session instead of fetching data that cannot be stored.
void DevDownloadRecord::StoreFailed()
{
    Report(VNNetMsgDownloadRecordStoreFail);
    m_reconnect = false;
}

void DevDownloadRecord::SetResumeStart()
{
    const uint64_t seconds = m_resume.ResumeSeconds();
    const DateTime start = UtcDateTime(seconds);
    // Copies only the fields in front of reserved, so the entry keeps its own reserved value. The
    // list entry itself is changed, and the next RequestBody sends the new begin.
    std::memcpy(&m_entries[m_index].begin, &start, offsetof(DateTime, reserved));
    CNetLog::Write(gEnableDownloadRecordStatus,
                   "download file (%d : %d : %d ) size=%" PRIu64 "  lastsize =%u DownloadRecord=%p rsp wait\n",
                   int(start.hour), int(start.minute), int(start.second), m_fileBytes, m_entries[m_index].size,
                   static_cast<void*>(this));
}

void DevDownloadRecord::CloseSession()
{
    m_reconnects = 0;
    Report(VNNetMsgDownloadRecordClosed);
}

// Uses exactly one receiver. At 40 percent of entry 2, the three-argument callback gets 40, the
// four-argument one gets 40 and 2, and the connection's callback gets the status alone; for other
// statuses the extra values are 0.
void DevDownloadRecord::Report(uint32_t status, uint32_t param)
{
    if (m_stopped) return;
    CNetLog::Write(gEnableDownloadRecordStatus, "dev(%s,%u) DownloadRecord=%p %s\n", Connection().Address().c_str(),
                   unsigned(Connection().Port()), static_cast<void*>(this), StatusName(status));
    const bool percent = status == VNNetMsgDownloadRecordPercent;
    if (m_request.oldestCallback != nullptr) {
        m_request.oldestCallback(status, percent ? param : 0, m_request.form.userData);
    } else if (m_request.form.statusCallback != nullptr) {
        m_request.form.statusCallback(status, percent ? param : 0, percent ? m_index : 0, m_request.form.userData);
    } else {
        Connection().ReportStatusFor(status, m_request.form.userData);
    }
}

bool DevDownloadRecord::SetReceiveTimeouts()
{
    timeval tv{};
    // 5000 ms gives 5 whole seconds with tv_usec left at 0. A constant below 1000 would give a
    // zero time, which these options take as no time-out at all.
    tv.tv_sec = kReceiveTimeoutMs / 1000;
    return setsockopt(m_socket.Descriptor(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0 &&
           setsockopt(m_socket.Descriptor(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

}  // namespace vnnet
