#ifndef VNNET_LOCAL_ADDRESSES_H
#define VNNET_LOCAL_ADDRESSES_H

// The machine's own IPv4 addresses for messages that must leave on every interface. The
// host name is no guide: on a default Debian install it resolves to 127.0.1.1 only.

#include <string>
#include <vector>

struct ifaddrs;

namespace vnnet {

class LocalAddresses {
public:
    // The IPv4 addresses of the interfaces that are up, in the system's order; "0.0.0.0"
    // alone when there is none.
    static std::vector<std::string> Ipv4Up();
    // The same from a given interface list.
    static std::vector<std::string> FromList(const struct ifaddrs* list);
};

}  // namespace vnnet

#endif
