/*
 * Releases what a socket holds: its descriptor and its resolved address list.
 */
#include "SyncSocket.h"

#include <sys/socket.h>
#include <unistd.h>

namespace vnnet {

SyncSocket::~SyncSocket()
{
    CloseDescriptor();
    SetAddressList(nullptr);
}

void SyncSocket::SetAddressList(struct addrinfo* list)
{
    if (m_addresses != nullptr) {
        freeaddrinfo(m_addresses);
    }
    m_addresses = list;
}

void SyncSocket::CloseDescriptor()
{
    if (m_fd >= 0) {
        // Shutdown ends the connection even if a duplicate descriptor keeps the socket open.
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_fd = -1;
    }
}

}  // namespace vnnet
