#ifndef VNNET_SYNC_SOCKET_H
#define VNNET_SYNC_SOCKET_H

// Owns one socket descriptor and the address list resolved for its peer (the first entry
// is the peer for connects and datagram sends). Closing happens in the destructor.

#include <netdb.h>

namespace vnnet {

class SyncSocket {
public:
    SyncSocket() = default;
    virtual ~SyncSocket();
    SyncSocket(const SyncSocket&) = delete;
    SyncSocket& operator=(const SyncSocket&) = delete;

    int Descriptor() const { return m_fd; }

protected:
    void SetAddressList(struct addrinfo* list);
    void CloseDescriptor();

    int m_fd = -1;
    struct addrinfo* m_addresses = nullptr;
};

}  // namespace vnnet

#endif
