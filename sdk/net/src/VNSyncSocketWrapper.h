#ifndef VNNET_VN_SYNC_SOCKET_WRAPPER_H
#define VNNET_VN_SYNC_SOCKET_WRAPPER_H

// The socket object every part of the SDK talks to devices through: framed messages in
// plain, scrambled or enveloped mode, the secure-login probe and the SRP-6a handshake,
// media packets, and the plain socket operations. Not locked: one thread sends and one
// thread receives at a time (the command connection serialises its sends with its own
// lock while its thread receives).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ByteSource.h"
#include "Envelope.h"
#include "MsgBuf.h"
#include "MsgCodec.h"
#include "SocketOwner.h"
#include "Srp6Client.h"
#include "SyncSocket.h"
#include "VNFrameHead.h"

namespace vnnet {

constexpr uint32_t kSrpIdentityExtraBytes = 14;  // three length words and two NULs
constexpr uint32_t kSrpProofExtraBytes = 9;      // two length words and a NUL
constexpr std::size_t kProbeBlankBytes = 72;
constexpr std::size_t kProbeBlankBytesHashed = 512;

class VNSyncSocketWrapper : public SyncSocket, private IByteSource {
public:
    enum class WaitResult { Ready, TimedOut, Error };

    explicit VNSyncSocketWrapper(ISocketOwner* owner = nullptr);
    ~VNSyncSocketWrapper() override;

    // A peer's resolved address list, owned.
    using AddressList = std::unique_ptr<struct addrinfo, void (*)(struct addrinfo*)>;

    // Socket operations.
    // Resolves a host name or address text (null on failure). A name lookup may block for
    // seconds: callers resolve before they take a lock that a stop or a send waits for.
    static AddressList Resolve(const char* host, uint16_t port, bool tcp);
    // Creates the socket for a resolved peer; `port` fills a port the list left at 0.
    bool CreateSocket(AddressList peer, uint16_t port, bool tcp);
    // Resolve and create in one step, for callers that hold no lock.
    bool CreateSocket(const char* host, uint16_t port, bool tcp);
    bool Bind(const char* host, uint16_t port);
    static uint16_t FreeUdpPort();
    bool ConnectTimeout(unsigned int timeoutMs);
    WaitResult Wait(bool forRead, unsigned int timeoutMs);
    bool SetOption(int level, int name, int value);
    bool GetOption(int level, int name, int& value);
    void Shutdown();
    void Close();
    // Takes over a connected descriptor (socket pairs, accepted sockets); as after a connect.
    void Attach(int fd, bool tcp);

    bool RecvExactly(void* out, std::size_t length);
    // Receives until at least `minimum` bytes arrived; returns the count or -1.
    long RecvAtLeast(char* buffer, std::size_t size, std::size_t minimum);
    // Receives until `terminator` appears or the buffer is full; returns the count or -1.
    long RecvUntil(char* buffer, std::size_t size, const char* terminator);
    // One datagram; returns its length or -1.
    long RecvDatagram(void* buffer, std::size_t size);

    // Framed messages.
    bool SendMsg(const MsgHeadWrap& head, const void* body, bool withTrailer = false, uint32_t pieceSize = 0,
                 uint32_t pauseMs = 0);
    bool RecvMsg(MsgBuf& buf);
    bool SendAndRecvMsg(const MsgHeadWrap& head, const void* body, MsgBuf& buf, bool secureLoginAllowed);
    // A media frame: its 40-byte frame head immediately followed by FrameSize payload bytes.
    bool SendFrame(const VNFrameHead* frame);
    bool RecvPack(PackBuf& buf);
    bool SendRaw(const void* first, std::size_t firstLength, const void* second, std::size_t secondLength);

    int Mode() const { return m_send.mode; }
    void SetMode(int mode) { m_send.mode = mode; }
    bool IsTcp() const { return m_tcp; }
    bool TrailerPending() const { return m_send.trailerPending; }
    uint32_t EnvelopeCounter() const { return m_send.envelopeCounter; }
    ISocketOwner* Owner() const { return m_owner; }

private:
    bool RecvExact(void* out, std::size_t length) override;
    bool SendAll(const uint8_t* data, std::size_t length);
    bool SendBuffer(const uint8_t* data, std::size_t length, uint32_t pieceSize, uint32_t pauseMs);
    bool RunSrpHandshake(const MsgHeadWrap& head, const void* body, MsgBuf& buf);
    bool SrpExchange(const MsgHeadWrap& head, const void* body, MsgBuf& buf);
    void SetModeFromAnswer(const MsgBuf& buf);
    void LogError(const char* word, int error) const;

    const struct addrinfo* m_peer = nullptr;  // entry of the address list used as the peer
    bool m_tcp = true;
    bool m_firstAnswerPending = true;
    SendState m_send;
    ISocketOwner* m_owner;
    vn_srp6_client m_srp;
    // Sealing and opening keep separate cipher state: on the command socket the connection
    // thread receives while request callers send.
    CEnvelope m_envelope;
    CEnvelope m_recvEnvelope;
    CSendBuffer m_sendBuffer;
};

}  // namespace vnnet

#endif
