#ifndef VNNET_LAN_SEARCH_H
#define VNNET_LAN_SEARCH_H

// LAN search and network settings change over UDP: starts the search tasks of a broadcast
// or range search, and runs the senders of a settings change on every local address.

#include <cstdint>
#include <string>
#include <vector>

#include "VNNet.h"

namespace vnnet {

class LanSearch {
public:
    static void Broadcast(const VNNetSearchDevParam& param);
    // An unparsable address or a stop below the start searches nothing: the caller gets
    // the null record alone.
    static void Range(const VNNetSearchDevParam& param);

    // Blocks until every sender has ended; 1 when any was acknowledged.
    static uint8_t SetNewDevInfo(const VNNetNewDevInfoParam& param);
    // Same, with the local addresses given (the interface list is read by the above).
    static uint8_t SetNewDevInfo(const VNNetNewDevInfoParam& param, const std::vector<std::string>& localAddresses);

    // Whether the older body goes out too: unless the user name has 10 characters or more
    // and the password 14 or more.
    static bool SendsOldBody(const VNNetNewDevInfoParam& param);
    static VNNetOldDevInfo OldBody(const VNNetNewDevInfoParam& param);
    static VNNetNewDevInfoParam FromOld(const VNNetOldDevInfo& old);

    // A dotted IPv4 text in a field of `width` bytes (terminated or not) to a host-order
    // address; false for anything else.
    static bool ParseAddress(const char* text, std::size_t width, uint32_t& address);
};

}  // namespace vnnet

#endif
