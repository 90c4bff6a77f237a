#ifndef VNNET_DOWNLOAD_SESSION_BASE_H
#define VNNET_DOWNLOAD_SESSION_BASE_H

// What the record download sessions share: the request exchange on the session socket
// with the downloads' time-outs, the packet receive that tells a closed socket from a
// socket error, the frame reassembly, the local target file, the resume record and the
// percentage reports no more often than the tuned interval. Used by the session thread only.

#include <cstdint>
#include <memory>

#include "DevSession.h"
#include "DownloadWire.h"
#include "DownloadResume.h"
#include "DownloadTarget.h"
#include "FrameAssembler.h"
#include "MsgBuf.h"
#include "PackBuf.h"
#include "PackReader.h"

namespace vnnet {

class DownloadSessionBase : public DevSession {
public:
    static constexpr uint32_t kLoginPollMs = 100;
    static constexpr uint32_t kSendTimeoutMs = 3000;
    static constexpr uint32_t kRecvTimeoutMs = 5000;
    static constexpr int kRecvBufferBytes = 1048576;
    static constexpr uint32_t kConnectTimeoutMs = 5000;

    explicit DownloadSessionBase(DevConnection& connection);
    ~DownloadSessionBase() override;

    // The status of a device's refusal of a download request, or -1 for one that is
    // worth asking again.
    static int Refusal(uint16_t ack);

protected:
    enum class Receive { Packet, Closed, Failed };

    // Connects and exchanges the request; true for an answer to it (any AckFlag), which
    // is then in m_answer, and the packets that follow it can be received.
    bool Request(const MsgHeadWrap& head, const void* body);
    // One packet into m_pack: Closed when the device closed the socket (no system error),
    // Failed on a socket error or time-out.
    Receive ReceivePack();
    // Feeds a packet to the reassembly; true when it completed a frame.
    bool FeedPack(const PackBuf& pack, bool wholeFrames);
    // The reassembly forgets its frame and waits for the next key frame.
    void ResetAssembler();
    // Whether a percentage report of `bytes` of `total` is due (never for a total of 0):
    // the percentage, at most 100, differs from the last one reported and the interval has
    // passed since the last report. When due, both are remembered.
    bool PercentDue(uint64_t bytes, uint64_t total, uint32_t& percent);
    // The progress reports start again for a new file.
    void RestartProgress(bool clearPercent);
    static uint32_t NowMs();

    // The reassembled frame's fields; only valid for frames of at least a frame head.
    uint8_t FrameType() const;
    uint32_t FramePayloadSize() const;
    uint64_t FrameTimeUs() const;

    std::unique_ptr<MsgBuf> m_answer;
    std::unique_ptr<PackBuf> m_pack;
    // Takes the packets in large receives; made anew for each socket.
    std::unique_ptr<CPackReader> m_reader;
    CFrameAssembler m_assembler;
    CDownloadTarget m_target;
    CDownloadResume m_resume;

private:
    uint32_t m_lastPercent = 0;
    uint32_t m_lastReportMs = 0;
};

}  // namespace vnnet

#endif
