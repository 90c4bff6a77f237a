/*
 * Runs a device search by UDP multicast and turns each answer into a fixed-layout record for the
 * caller. start_Search posts set_params to the I/O thread, which starts one search_Work thread per
 * local address; each thread fills its own list through recv_data and BuildRecord, then merges it
 * into m_results. The thread that brings m_running to zero posts calldata, so the callback is used
 * on the I/O thread only, while m_lock covers just the results and the count. The URL helpers at
 * the end are independent of a search and hold no state.
 */
#include "SearchDev.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "soapH.h"
#include "soapwsddProxy.h"
#include "wsaapi.h"

#include "IoService.h"
#include "OnvifTiming.h"
#include "SoapLimits.h"
#include "Thread.h"

namespace {
constexpr const char* kHttpScheme = "http://";
// Has to stay the length of kHttpScheme, because pointers are moved past the scheme by this amount
// without measuring it again.
constexpr std::size_t kHttpSchemeLength = 7;

// WS-Discovery 2005/04, which ONVIF devices answer.
constexpr const char* kDiscoveryTo = "urn:schemas-xmlsoap-org:ws:2005:04:discovery";
constexpr const char* kProbeAction = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe";
constexpr const char* kProbeTypes = "dn:NetworkVideoTransmitter";
constexpr std::size_t kProbeTypesBytes = 128;
constexpr const char* kDefaultInterface = "0.0.0.0";

// Record bytes the search fills beyond the named fields of the LAN search answer.
constexpr std::size_t kNameTextOffset = 320;
// The name field is 32 bytes with the hardware text right behind it: the name keeps room
// for its NUL so that it never reads on into the hardware text.
constexpr std::size_t kNameTextBytes = 32;
constexpr std::size_t kNameTextMax = kNameTextBytes - 1;
constexpr std::size_t kHardwareTextOffset = 352;
static_assert(kNameTextOffset + kNameTextBytes == kHardwareTextOffset, "the hardware text follows the name field");
constexpr std::size_t kTextMax = 35;
constexpr std::size_t kHikFlagOffset = 444;
constexpr std::size_t kNoVendorFlagOffset = 445;
// With the present numbers the hardware text and its NUL end at 352 + 35 + 1 = 388, well below the
// first flag byte at 444.
static_assert(kHardwareTextOffset + kTextMax + 1 <= kHikFlagOffset, "hardware text ends before the flags");
static_assert(kNoVendorFlagOffset < sizeof(SearchDevRsp), "flags inside the record");

constexpr int kDefaultPort = 80;
constexpr std::size_t kFirstAddressMax = 255;
constexpr std::size_t kMediaPortDigits = 4;
constexpr std::size_t kMacDigits = 12;
// The maker's own devices announce this name prefix and more scopes.
constexpr const char* kMakerName = "vantelis";
constexpr std::size_t kMakerNameLength = 8;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Copies at most max characters (and always a NUL) into a field of size max + 1 or more.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text)
{
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// Writes by byte offset, so the compiler cannot check the field size: offset + max + 1 must stay
// inside the field meant. The static_asserts above establish this for the name and hardware texts.
void CopyText(SearchDevRsp& record, std::size_t offset, std::size_t max, const std::string& text)
{
    char* field = reinterpret_cast<char*>(&record) + offset;
    const std::size_t n = std::min(text.size(), max);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The value of a scope key word: its first occurrence anywhere in the (lower-case) text,
// then one character (the slash of the scope path), then up to the next blank or the end.
std::string ScopeValue(const std::string& scopes, const char* key, std::size_t max)
{
    const std::size_t at = scopes.find(key);
    if (at == std::string::npos) {
        return std::string();
    }
    std::size_t begin = at + std::strlen(key) + 1;
    // A key word at the very end of the text puts begin one past the size, where substr would
    // throw; such a key counts as having no value.
    if (begin > scopes.size()) {
        return std::string();
    }
    std::size_t end = begin;
    while (end < scopes.size() && !IsBlank(scopes[end]) && end - begin < max) {
        ++end;
    }
    return scopes.substr(begin, end - begin);
}

// Address and ports from the first XAddr: "http://host[:port]/path".
bool ReadAddress(const char* xaddrs, SearchDevRsp& out)
{
    // Nothing is written to the record until every check has passed, so a false return leaves it
    // as it was.
    if (xaddrs == nullptr || ::strncasecmp(xaddrs, kHttpScheme, kHttpSchemeLength) != 0) {
        return false;
    }
    const char* start = xaddrs + kHttpSchemeLength;
    std::size_t length = 0;
    while (start[length] != '\0' && !IsBlank(start[length]) && length < kFirstAddressMax) {
        ++length;
    }
    const std::string first(start, length);
    const std::size_t slash = first.find('/');
    if (slash == std::string::npos) {
        return false;
    }
    const std::string host = first.substr(0, slash);
    const std::size_t colon = host.find(':');
    // Without a colon, find returned npos and substr takes the whole host.
    const std::string ip = host.substr(0, colon);
    if (ip.empty() || ip.size() >= sizeof(out.ip)) {
        return false;
    }
    int port = kDefaultPort;
    if (colon != std::string::npos) {
        const std::string last = host.substr(host.rfind(':') + 1);
        long value = 0;
        std::size_t digits = 0;
        // The bound on value ends the loop before the number can overflow: 99999999 stops at 99999
        // after five digits and is then refused.
        while (digits < last.size() && std::isdigit(static_cast<unsigned char>(last[digits])) && value <= 65535) {
            value = value * 10 + (last[digits] - '0');
            ++digits;
        }
        if (value > 65535) {
            return false;
        }
        port = int(value);
    }
    CopyText(out.ip, ip);
    out.webPort = port;
    // The web port serves as the media port too, until ReadScopes finds a separate one.
    out.mediaPort = port;
    return true;
}

// "00-11-aa-bb-cc-dd" from the twelve characters after the endpoint address's last "-".
void ReadMac(const char* endpoint, SearchDevRsp& out)
{
    const char* dash = endpoint == nullptr ? nullptr : std::strrchr(endpoint, '-');
    // A missing or too short last group leaves the MAC field untouched, which is empty in a zeroed
    // record; the device is still reported.
    if (dash == nullptr || std::strlen(dash + 1) < kMacDigits) {
        return;
    }
    std::string mac;
    for (std::size_t i = 0; i < kMacDigits; i += 2) {
        if (!mac.empty()) {
            mac += '-';
        }
        mac.append(dash + 1 + i, 2);
    }
    CopyText(out.mac, mac);
}

// Fills the text fields from the scope list. Vendor, name and hardware are read for every device,
// the remaining fields only when the name starts with the maker's prefix. Must run after
// ReadAddress, whose media port it may replace, and expects a zeroed record because it only ever
// sets the flag bytes to 1.
void ReadScopes(const char* text, SearchDevRsp& out)
{
    std::string scopes = text == nullptr ? std::string() : std::string(text);
    // The key words searched for are lower case, so the text has to be as well; as a result,
    // values taken from the scopes reach the caller in lower case. The unsigned char parameter
    // matters because tolower is undefined for negative values.
    std::transform(scopes.begin(), scopes.end(), scopes.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&out);

    CopyText(out.devName, ScopeValue(scopes, "vender", kTextMax));
    const std::string name = ScopeValue(scopes, "name", kNameTextMax);
    CopyText(out, kNameTextOffset, kNameTextMax, name);
    // compare clamps the length to the text, so a name shorter than the prefix, or an empty one,
    // simply compares unequal.
    const bool maker = name.compare(0, kMakerNameLength, kMakerName) == 0;
    // No vendor scope, or an empty one: a substitute device name is derived from the name text,
    // and a flag byte records that the vendor was absent.
    if (out.devName[0] == '\0') {
        bytes[kNoVendorFlagOffset] = 1;
        if (name.find("hikvision") != std::string::npos) {
            CopyText(out.devName, "HIK-IPC");
            bytes[kHikFlagOffset] = 1;
        } else if (!maker) {
            CopyText(out.devName, "IPC");
        } else {
            CopyText(out.devName, "Private");
        }
    }
    out.channelCount = 1;
    CopyText(out, kHardwareTextOffset, kTextMax, ScopeValue(scopes, "hardware", kTextMax));
    if (!maker) {
        return;
    }
    CopyText(out.version, ScopeValue(scopes, "software", kTextMax));
    // The type text ends before the type code that follows it in the record.
    CopyText(out.devType, ScopeValue(scopes, "devicetype", kTextMax));
    const std::string mediaPort = ScopeValue(scopes, "mediaport", kMediaPortDigits);
    if (!mediaPort.empty()) {
        out.mediaPort = std::atoi(mediaPort.c_str());
    }
    CopyText(out.gateway, ScopeValue(scopes, "gateway", kTextMax));
    CopyText(out.netmask, ScopeValue(scopes, "netmask", kTextMax));
    CopyText(out.dns1, ScopeValue(scopes, "netdns", kTextMax));
}

} // namespace

SearchDev::SearchDev() = default;

SearchDev::~SearchDev()
{
    std::printf("~SearchDev() \n");
}

std::shared_ptr<SearchDev> SearchDev::start_Search(const VNNetSearchDevParam& param, int connectS, int sendS,
                                                   int receiveS)
{
    auto search = std::make_shared<SearchDev>();
    // The time-outs are set before the post, so they are in place when the search threads, started
    // later by the posted handler, read them without a lock.
    if (connectS > 0 && sendS > 0 && receiveS > 0) {
        search->set_time_out(connectS, sendS, receiveS);
    }
    // The handler captures a copy of param, since it may run after the caller's own structure is
    // gone, and a shared pointer that keeps the search alive until then.
    hl::sdk_io_service().post([search, param] { search->set_params(param); });
    return search;
}

void SearchDev::stop_Search(std::shared_ptr<SearchDev>& search)
{
    if (!search) {
        return;
    }
    // Moving empties the caller's pointer before the stop runs, while held keeps the object alive
    // through the dispatched call.
    std::shared_ptr<SearchDev> held = std::move(search);
    hl::sdk_io_service().sync_dispatch([held] { held->stop(); });
}

void SearchDev::set_time_out(int connectS, int sendS, int receiveS)
{
    m_connectS = connectS;
    m_sendS = sendS;
    m_receiveS = receiveS;
}

// Leaves running threads alone: they go on receiving until their time-outs and still merge their
// results, but calldata then finds no callback and drops the records.
void SearchDev::stop()
{
    m_callback = nullptr;
    m_user = nullptr;
    std::printf("stop \n");
}

// Runs on the I/O thread. Starts the search threads, or ends the search at once when none could be
// started.
void SearchDev::set_params(const VNNetSearchDevParam& param)
{
    m_callback = param.callback;
    m_user = param.userData;
    std::vector<std::string> addresses = LocalAddresses();
    if (addresses.empty()) {
        // With no usable interface, one thread still probes from the wildcard address, which
        // leaves the choice of interface to the system.
        addresses.push_back(kDefaultInterface);
    }
    bool deliverNow = false;
    {
        // Every thread is counted before any can count itself out.
        std::lock_guard<std::mutex> lock(m_lock);
        for (const std::string& address : addresses) {
            auto self = shared_from_this();
            try {
                hl::thread([self, address] { self->search_Work(address); }, kThreadStackBytes);
                // Reached only if the thread was created, so failed starts are not counted: with
                // three addresses and one failure the count is 2, and the second thread to finish
                // triggers the delivery.
                ++m_running;
            } catch (const std::exception& e) {
                std::printf("search thread for %s not started: %s\n", address.c_str(), e.what());
            }
        }
        deliverNow = m_running == 0;
    }
    std::printf("fff \n");
    if (deliverNow) {
        // No thread is left to trigger the delivery, so the end marker is sent from here. The call
        // stands outside the locked block because calldata takes m_lock itself, and that mutex is
        // not recursive.
        calldata();
    }
}

// Body of one search thread. The network part works on local data without the lock, so a slow
// receive holds up neither the other threads nor the I/O thread.
void SearchDev::search_Work(const std::string& address)
{
    std::list<std::unique_ptr<SearchDevRsp>> found;
    {
        in_addr interfaceAddress{};
        wsddProxy proxy(SOAP_IO_UDP);
        struct soap* s = proxy.soap;
        if (::inet_pton(AF_INET, address.c_str(), &interfaceAddress) == 1) {
            // The context keeps only a pointer to this address, which is why interfaceAddress is
            // declared before the proxy and outlives it.
            s->ipv4_multicast_if = reinterpret_cast<char*>(&interfaceAddress);
        }
        s->recv_timeout = OnvifTiming::SoapTimeout(m_receiveS);
        s->send_timeout = OnvifTiming::SoapTimeout(m_sendS);
        s->connect_timeout = OnvifTiming::SoapTimeout(m_connectS);
        s->recv_maxlength = kSoapMaxAnswerBytes;

        s->header = soap_new_SOAP_ENV__Header(s);
        if (s->header != nullptr) {
            s->header->wsa__MessageID = const_cast<char*>(soap_wsa_rand_uuid(s));
            s->header->wsa__To = const_cast<char*>(kDiscoveryTo);
            s->header->wsa__Action = const_cast<char*>(kProbeAction);
        }
        char types[kProbeTypesBytes] = {};
        // The probe's type field takes a writable char pointer, so the constant is copied into a
        // local array that lives until the probe is sent.
        std::strncpy(types, kProbeTypes, sizeof(types) - 1);
        wsdd__ScopesType scopes;
        soap_default_wsdd__ScopesType(s, &scopes);
        scopes.__item = const_cast<char*>("");
        wsdd__ProbeType probe;
        soap_default_wsdd__ProbeType(s, &probe);
        probe.Types = types;
        probe.Scopes = &scopes;
        if (proxy.send_Probe(kProbeEndpoint, kProbeAction, &probe) == SOAP_OK) {
            recv_data(proxy, found);
        }
        // Releases the context's memory; the records in found hold their own copies of the texts
        // and are unaffected.
        proxy.destroy();
    }
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Splicing moves the list nodes without copying records. Nothing is compared, so a device
        // that answers on two interfaces appears twice.
        m_results.splice(m_results.end(), found);
        // Merging and counting down happen under one lock, so exactly one thread sees zero, and by
        // then the results of all the others are in the list.
        last = --m_running == 0;
    }
    if (last) {
        auto self = shared_from_this();
        // Posted rather than called, because the callback members belong to the I/O thread; the
        // captured pointer keeps the search alive until the handler has run.
        hl::sdk_io_service().post([self] { self->calldata(); });
    }
}

void SearchDev::recv_data(wsddProxy& proxy, std::list<std::unique_ptr<SearchDevRsp>>& out)
{
    for (;;) {
        __wsdd__ProbeMatches answer;
        soap_default___wsdd__ProbeMatches(proxy.soap, &answer);
        if (proxy.recv_ProbeMatches(answer) != SOAP_OK) {
            break;
        }
        const wsdd__ProbeMatchesType* matches = answer.wsdd__ProbeMatches;
        if (matches != nullptr && matches->__sizeProbeMatch > 0 && matches->ProbeMatch != nullptr) {
            // Just the first match of a message is used; further ones in the same message are
            // passed over.
            const wsdd__ProbeMatchType& match = matches->ProbeMatch[0];
            auto record = std::make_unique<SearchDevRsp>();
            std::memset(record.get(), 0, sizeof(SearchDevRsp));
            if (BuildRecord(match.wsa__EndpointReference.Address,
                            match.Scopes != nullptr ? match.Scopes->__item : nullptr, match.XAddrs, *record)) {
                out.push_back(std::move(record));
            }
        }
        std::printf("eee \n");
        // Frees what this answer allocated before the next receive, so a long run of answers does
        // not pile up in memory. It has to follow BuildRecord, which reads strings owned by the
        // context; soap_destroy goes before soap_end, as gSOAP requires.
        soap_destroy(proxy.soap);
        soap_end(proxy.soap);
    }
}

bool SearchDev::BuildRecord(const char* endpoint, const char* scopes, const char* xaddrs, SearchDevRsp& out)
{
    // The address comes first because a record without one is dropped, and because ReadScopes may
    // override the media port set here.
    if (!ReadAddress(xaddrs, out)) {
        std::memset(&out, 0, sizeof(out));
        return false;
    }
    ReadScopes(scopes, out);
    ReadMac(endpoint, out);
    return true;
}

// Delivers on the I/O thread. The records belong to the local list, so the pointers given to the
// callback are valid only until this method returns; a caller that needs one longer must copy it.
void SearchDev::calldata()
{
    std::list<std::unique_ptr<SearchDevRsp>> results;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Taking the whole list under the lock lets the callbacks run without holding it.
        results.swap(m_results);
    }
    // A callback may stop the search: the callback is read again before every call.
    for (const auto& record : results) {
        if (m_callback != nullptr) {
            m_callback(record.get(), m_user);
        }
    }
    if (m_callback != nullptr) {
        m_callback(nullptr, m_user);
    }
}

std::vector<std::string> SearchDev::LocalAddresses(bool multicastOnly)
{
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    // A failure looks the same as having no interface: the empty list makes set_params fall back
    // to the wildcard address.
    if (::getifaddrs(&list) != 0) {
        return addresses;
    }
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        // getifaddrs may list interfaces without an address, so the null test has to precede the
        // family test. An interface with two IPv4 addresses yields two entries, and so two search
        // threads.
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET || (it->ifa_flags & IFF_UP) == 0 ||
            (multicastOnly && (it->ifa_flags & IFF_MULTICAST) == 0)) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)) != nullptr) {
            addresses.emplace_back(text);
        }
    }
    ::freeifaddrs(list);
    return addresses;
}

const char* SearchDev::strcasestr(const char* text, const char* pattern)
{
    if (text == nullptr || pattern == nullptr) {
        return nullptr;
    }
    const std::size_t n = std::strlen(pattern);
    for (const char* p = text; *p != '\0'; ++p) {
        if (::strncasecmp(p, pattern, n) == 0) {
            return p;
        }
    }
    // The loop never runs for an empty text, so this line covers that case: an empty pattern
    // matches even there, at the start, while any other pattern gives null.
    return n == 0 ? text : nullptr;
}

const char* SearchDev::GetSuffixStr(const char* address)
{
    const char* scheme = strcasestr(address, kHttpScheme);
    if (scheme == nullptr) {
        return nullptr;
    }
    const char* slash = std::strchr(scheme + kHttpSchemeLength, '/');
    return slash == nullptr ? nullptr : slash + 1;
}

std::string SearchDev::ServiceUrl(const std::string& address, int port, const char* serviceAddress)
{
    const char* path = GetSuffixStr(serviceAddress);
    if (path == nullptr) {
        return std::string();
    }
    // The 32 spare bytes cover the scheme (7), the colon, the longest int (11), the slash and the
    // NUL, 21 in all, so snprintf never cuts the URL; the resize below then drops the unused rest.
    std::string url(address.size() + std::strlen(path) + 32, '\0');
    const int n = std::snprintf(&url[0], url.size(), "http://%s:%d/%s", address.c_str(), port, path);
    url.resize(n > 0 ? std::size_t(n) : 0);
    return url;
}
