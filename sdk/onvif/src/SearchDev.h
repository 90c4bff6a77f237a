#ifndef VN_ONVIF_SEARCH_DEV_H
#define VN_ONVIF_SEARCH_DEV_H

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "VNNet.h"

class wsddProxy;

// One WS-Discovery search for ONVIF video devices on the local networks: a thread per local
// IPv4 address sends a multicast Probe through that interface and collects ProbeMatches
// until its receive time-out; when the last thread is done, every record and then a null
// record go to the caller's callback on the SDK's I/O thread. Held by shared pointers: the
// interface's search list, each search thread and each posted handler keep it alive.
//
// The class also carries the service-address helpers used wherever a service URL is built.
// Addresses keep the case the camera advertised: cameras route their paths
// case-sensitively, so only the scheme is matched without regard to case.
class SearchDev : public std::enable_shared_from_this<SearchDev> {
public:
    static constexpr int kDefaultTimeoutS = 5;
    static constexpr std::size_t kThreadStackBytes = 1048576;
    static constexpr const char* kProbeEndpoint = "soap.udp://239.255.255.250:3702";

    SearchDev();
    ~SearchDev();
    SearchDev(const SearchDev&) = delete;
    SearchDev& operator=(const SearchDev&) = delete;

    // A new search; the time-outs (seconds) replace the defaults only when all three are
    // positive. The start itself runs on the I/O thread; this returns at once.
    static std::shared_ptr<SearchDev> start_Search(const VNNetSearchDevParam& param, int connectS, int sendS,
                                                   int receiveS);
    // Stops the search and drops the caller's pointer. Returns once the stop has run on the
    // I/O thread, so no callback of the search runs or starts afterwards; called from the
    // search's own callback it stops the delivery at once.
    static void stop_Search(std::shared_ptr<SearchDev>& search);

    void set_time_out(int connectS, int sendS, int receiveS);
    // Clears the callback: nothing more is delivered, not even the end marker. I/O thread.
    void stop();

    // Reads ProbeMatches messages from the proxy's context until a receive fails and
    // appends one record per message that holds a ProbeMatch with a usable address.
    static void recv_data(wsddProxy& proxy, std::list<std::unique_ptr<SearchDevRsp>>& out);
    // Fills a zeroed record from one ProbeMatch: address and ports from the first XAddr,
    // texts from the scopes (read in lower case), the MAC from the endpoint address. False
    // when the XAddrs give no IPv4 address, so the record is not worth reporting.
    static bool BuildRecord(const char* endpoint, const char* scopes, const char* xaddrs, SearchDevRsp& out);
    // The IPv4 addresses of the interfaces that are up and can multicast.
    static std::vector<std::string> LocalAddresses(bool multicastOnly = true);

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

private:
    void set_params(const VNNetSearchDevParam& param);
    void search_Work(const std::string& address);
    void calldata();

    // Caller's callback and user data: read and written on the I/O thread only.
    VNNetSearchDevCallbackFun m_callback = nullptr;
    void* m_user = nullptr;

    std::mutex m_lock; // guards m_results and m_running
    std::list<std::unique_ptr<SearchDevRsp>> m_results;
    int m_running = 0;

    int m_connectS = kDefaultTimeoutS;
    int m_sendS = kDefaultTimeoutS;
    int m_receiveS = kDefaultTimeoutS;
};

#endif
