#ifndef VN_ONVIF_VN_ALARM_H
#define VN_ONVIF_VN_ALARM_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "VNNet.h"

#include "OnvifRecords.h"

class VNAlarmSession;
struct Namespace;

// Makes an ONVIF camera's motion and disk events look like the maker's alarm reports: a
// motion event becomes report 191 (the first 552 bytes of a VnNetAlarmRpt), a disk event
// report 213 (HddStatusRpt). Pulls them from a pull point once per cycle of the device
// session, or, when the camera has no pull point, subscribes a listener of its own
// (VNAlarmSession) and reads the Notify posts it receives.
//
// Threads: start and stop_alarm run on the device session's thread; init, stop, the probe
// connection, the Notify reader and every report callback run on the SDK's I/O worker.
// What both threads touch is atomic (the flags, and the settings, zone and subscription
// reference as whole immutable texts); the probe socket, the listener and the motion state
// of push mode live on the I/O worker. Held by shared pointers; every pending handler owns
// one.
class VNAlarm : public std::enable_shared_from_this<VNAlarm> {
public:
    static constexpr uint16_t kMotionReport = 191;
    static constexpr uint16_t kDiskReport = 213;
    static constexpr uint32_t kMotionReportBytes = 552;
    static constexpr uint32_t kDiskReportBytes = sizeof(HddStatusRpt);
    static constexpr int kTerminationSeconds = 60;
    static constexpr const char* kPullTimeout = "PT20S"; // under the guard's receive time-out
    static constexpr int kPullMessageLimit = 20;
    static constexpr uint8_t kDiskFull = 4;
    static constexpr uint8_t kDiskError = 3;

    static std::shared_ptr<VNAlarm> start_alarm();
    // Unsubscribes, stops the listener and releases the caller's pointer.
    static void stop_alarm(std::shared_ptr<VNAlarm>& alarm);
    ~VNAlarm();

    // Takes the login values and the camera's event capabilities after each login; without a
    // pull point it starts the listener. A probe connection of an earlier login is closed, so
    // that the next cycle subscribes again.
    void init(const std::string& address, int port, const std::string& user, const std::string& password,
              VNNetAlarmRptCallbackFun callback, void* userData, const Events_capa_s& caps);
    // The camera's POSIX zone text; event times are reported in its local time.
    void setTimeZone(const std::string& zone);
    // One cycle of the subscription.
    void start();
    // No callback is made from now on and notifications are ignored.
    void stop();

    // One raw HTTP request from the listener (push mode). False when it holds no Notify
    // that could be read.
    bool listen_alaram(char* data, std::size_t length);

    // Turns a "YYYY-MM-DDThh:mm:ssZ" text into the camera's local time (UTC without a
    // zone); throws std::exception for an invalid date or an unreadable zone.
    static void timeFilled(DateTime& time, const char* utcText, const std::string& zone);
    // The interface address that shares the longest leading text with the device address
    // (the first of equals, a count above 0 only), or the given one.
    static std::string ChooseLocalIp(const std::string& deviceAddress, const std::string& current,
                                     const std::vector<std::string>& candidates);
    // The event service's namespace table with WS-Addressing 2005/08 endpoint references;
    // 2004/08 answers are still read.
    static const Namespace* EventNamespaces();

    // For tests: the subscription held, the listener's port.
    std::string SubscriptionReference() const;
    uint32_t ListenerPort() const;

private:
    struct Config {
        std::string address;
        int port = 0;
        std::string user;
        std::string password;
        VNNetAlarmRptCallbackFun callback = nullptr;
        void* userData = nullptr;
        Events_capa_s caps{};
        std::string eventUrl;
    };

    VNAlarm() = default;

    std::shared_ptr<const Config> config() const;
    std::shared_ptr<const std::string> zone() const;
    void setReference(const std::string& reference);

    void alarm_pull(const Config& config, const std::string& reference);
    void start_connect(const Config& config);
    void open_probe();
    void connect_handler(uint64_t generation, const boost::system::error_code& error);
    void alarm_closeSocket();
    void checkLocalIP(const Config& config);
    bool subscribe(const Config& config);

    void notifyEvent(const VnNetAlarmRpt& report);
    void notifyHdd(const HddStatusRpt& report);
    void deliver(uint16_t type, const void* data, uint32_t size);

    // Shared between the threads: read and replaced whole with atomic operations.
    std::shared_ptr<const Config> m_config;
    std::shared_ptr<const std::string> m_timeZone;
    std::shared_ptr<const std::string> m_reference;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bSubscribed{false};
    std::atomic<bool> m_bProbeStarted{false}; // a probe connection exists or is being made

    // I/O worker only.
    std::unique_ptr<boost::asio::ip::tcp::socket> m_probe;
    uint64_t m_probeGeneration = 0; // tells a closed probe's late connect result apart
    std::string m_localIp;
    VnNetAlarmRpt m_current{};
    std::shared_ptr<VNAlarmSession> m_listener;
};

#endif
