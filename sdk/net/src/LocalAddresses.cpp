/*
 * Lists the IPv4 addresses of the interfaces that are up, as text. Ipv4Up obtains the system's
 * list and frees it once FromList has copied the addresses out.
 */
#include "LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace vnnet {

std::vector<std::string> LocalAddresses::Ipv4Up()
{
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        // A failed query is treated like an empty list.
        return FromList(nullptr);
    }
    std::vector<std::string> found = FromList(list);
    freeifaddrs(list);
    return found;
}

std::vector<std::string> LocalAddresses::FromList(const struct ifaddrs* list)
{
    std::vector<std::string> found;
    for (const struct ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before the family is
        // read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0) {
            continue;
        }
        char text[INET_ADDRSTRLEN];
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) {
            found.emplace_back(text);
        }
    }
    if (found.empty()) {
        // Callers that loop over the result, as SetNewDevInfo does, thus get at least one pass.
        found.emplace_back("0.0.0.0");
    }
    return found;
}

}  // namespace vnnet
