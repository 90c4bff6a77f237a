#ifndef VNNET_PACK_READER_H
#define VNNET_PACK_READER_H

// Reads media packets from a session socket. Over TCP the bytes are taken in large
// receives into a buffer of its own and the packets cut from it, so that a stream costs a
// few system calls per 64 KiB rather than two or three per packet; over UDP every
// datagram is one packet. The checks are those of the socket's own packet reader.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ByteSource.h"
#include "PackBuf.h"
#include "VNSyncSocketWrapper.h"

namespace vnnet {

class CPackReader : private IByteSource {
public:
    static constexpr std::size_t kBufferBytes = 65536;

    explicit CPackReader(VNSyncSocketWrapper& socket);
    // One packet; false on a closed or failed socket, a time-out or a malformed packet.
    bool RecvPack(PackBuf& buf);

private:
    bool RecvExact(void* out, std::size_t length) override;

    VNSyncSocketWrapper& m_socket;
    std::unique_ptr<uint8_t[]> m_buffer;
    std::size_t m_begin = 0;  // first unread byte
    std::size_t m_end = 0;    // one past the last received byte
};

}  // namespace vnnet

#endif
