#ifndef VN_ONVIF_VN_ALARM_H
#define VN_ONVIF_VN_ALARM_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "VNNet.h"

#include "OnvifRecords.h"

class VNAlarmSession;
struct Namespace;

// Makes an ONVIF camera's motion and disk events look like the maker's alarm reports: a
// motion event becomes report 191 (the first 552 bytes of a VnNetAlarmRpt), a disk event
// report 213 (HddStatusRpt). With a pull point, a loop of its own keeps one PullMessages
// outstanding at all times, which the camera answers as soon as an event exists (or empty
// at the pull's time-out), so an event is reported at once whatever the device session is
// doing; the session's passes only start that loop. Without a pull point it subscribes a
// listener of its own (VNAlarmSession) once per session pass and reads the Notify posts it
// receives.
//
// A quiet camera costs one PullMessages and one Renew per pull time-out (kPullSeconds), no
// more than a pull and a renewal per session pass did. A camera that answers a pull empty
// before its time-out is not asked again before that time-out has passed.
//
// Threads: start and stop_alarm run on the device session's thread, the pull loop on its
// own; init, stop, the probe connection, the Notify reader and every report callback run
// on the SDK's I/O worker. What several threads touch is atomic (the flags, and the
// settings, zone and subscription reference as whole immutable texts) or under m_loopLock;
// the probe socket, the listener and the motion state of push mode live on the I/O worker.
// Held by shared pointers; every pending handler and the pull loop own one.
class VNAlarm : public std::enable_shared_from_this<VNAlarm> {
public:
    static constexpr uint16_t kMotionReport = 191;
    static constexpr uint16_t kDiskReport = 213;
    static constexpr uint32_t kMotionReportBytes = 552;
    static constexpr uint32_t kDiskReportBytes = sizeof(HddStatusRpt);
    static constexpr int kTerminationSeconds = 60;
    // How long a quiet camera holds a pull; the pull's receive time-out is kPullMarginSeconds
    // longer. The subscription is renewed before a pull that could outlast it, with
    // kRenewMarginSeconds to spare.
    static constexpr int kPullSeconds = 50;
    static constexpr int kPullMarginSeconds = 10;
    static constexpr int kRenewMarginSeconds = 5;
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
    // One session pass: starts the pull loop when it is not running (pull point), or one
    // cycle of the listener's subscription.
    void start();
    // No callback is made from now on, notifications are ignored and the pull loop ends
    // after its pull in flight.
    void stop();

    // The Timeout of a pull, kPullSeconds scaled by the SDK's timing (an xs:duration).
    static std::string PullTimeout();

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
    // Takes the subscription reference and asks the camera to end that subscription: one
    // the client gives up is not left posting until it runs out. Blocks for the answer.
    void dropSubscription(const Config& config);

    // The loop that keeps a pull outstanding; runs until stop.
    void pull_loop();
    // Creates a pull point; its reference, or empty.
    std::string create_pull_point(const Config& config);
    // One PullMessages held by the camera; reports what it answered. False when the pull
    // failed.
    bool alarm_pull(const Config& config, const std::string& reference, bool& gotEvents);
    // Waits until the time or stop, whichever comes first.
    template <typename TimePoint>
    void sleep_until(const TimePoint& until);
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

    // The pull loop's life: whether it runs, and its wake-up on stop.
    std::mutex m_loopLock;
    std::condition_variable m_loopWake;
    bool m_pulling = false; // under m_loopLock

    // I/O worker only.
    std::unique_ptr<boost::asio::ip::tcp::socket> m_probe;
    uint64_t m_probeGeneration = 0; // tells a closed probe's late connect result apart
    std::string m_localIp;
    VnNetAlarmRpt m_current{};
    std::shared_ptr<VNAlarmSession> m_listener;
};

#endif
