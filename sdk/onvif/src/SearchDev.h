#ifndef VN_ONVIF_SEARCH_DEV_H
#define VN_ONVIF_SEARCH_DEV_H

#include <string>

// Service-address helpers of the search class, used wherever a service URL is built.
// Addresses keep the case the camera advertised: cameras route their paths
// case-sensitively, so only the scheme is matched without regard to case.
class SearchDev {
public:
    // The path behind the first "/" that follows "http://" (without its leading slash,
    // possibly empty), or null when the address holds no "http://" or no such slash.
    // Points into the given text, which is left as it is.
    static const char* GetSuffixStr(const char* address);

    // First occurrence of the pattern in the text, compared without regard to case, or
    // null. The text is not changed.
    static const char* strcasestr(const char* text, const char* pattern);

    // "http://<address>:<port>/<path>" from the login address and port and the path of a
    // service address the camera reported; empty when the address has no path.
    static std::string ServiceUrl(const std::string& address, int port, const char* serviceAddress);
};

#endif
