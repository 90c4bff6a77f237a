#ifndef VNNET_SOCKET_OWNER_H
#define VNNET_SOCKET_OWNER_H

// What a socket needs of the device connection that owns it: the login credentials for
// its own SRP handshake and whether the connection's command socket is enveloped.
// Implemented by the device connection; sockets of the LAN search have no owner.

#include <string>

namespace vnnet {

class ISocketOwner {
public:
    virtual ~ISocketOwner() = default;
    virtual std::string UserName() const = 0;
    virtual std::string Password() const = 0;
    // Socket mode (0 plain, 1 scrambled, 2 enveloped) of the owner's command socket.
    virtual int CommandSocketMode() const = 0;
};

}  // namespace vnnet

#endif
