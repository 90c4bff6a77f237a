/*
 * Brings a camera's motion and disk alarms to the caller's callback by one of two ways, chosen in
 * init from the pull point capability. With pull points, start runs a thread that creates, renews
 * and pulls a subscription; without them, a TCP connection finds the local address, the camera is
 * told to post there, and listen_alaram reads the posts for motion. Configuration, time zone and
 * subscription reference are immutable objects swapped atomically, while the probe and listener
 * are handled on the I/O service. init must come before start, and stop_alarm ends either way.
 */
#include "VNAlarm.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

#include <boost/asio/ip/address.hpp>
#include <rapidjson/document.h>

#include "soapPullPointSubscriptionBindingProxy.h"

#include "IoService.h"
#include "OnvifLog.h"
#include "ParamHelpers.h"
#include "SearchDev.h"
#include "SoapProxyGuard.h"
#include "Thread.h"
#include "VNAlarmSession.h"
#include "VNParamSystemTime.h"
#include "xml2json.h"

// deliver copies this many bytes from the start of the record, so the count must not pass its end.
static_assert(VNAlarm::kMotionReportBytes <= sizeof(VnNetAlarmRpt), "the motion report is a prefix of the record");
// The callback receives the reports as plain bytes, so these offsets are part of its contract and
// a changed field must not move them.
static_assert(offsetof(VnNetAlarmRpt, alarmBits) == 4 && offsetof(VnNetAlarmRpt, time) == 8 &&
                  offsetof(VnNetAlarmRpt, flags) == 100,
              "motion status at 4, time at 8, alarm kind at 100");
static_assert(sizeof(HddStatusRpt) == 44 && offsetof(HddStatusRpt, HddSN) == 4 && offsetof(HddStatusRpt, time) == 36,
              "disk report: status at 0, disk number at 4, time at 36");

namespace {

using boost::asio::ip::tcp;
using JsonValue = rapidjson::Value;

constexpr const char* kMotionTopic = "tns1:RuleEngine/CellMotionDetector/Motion";
constexpr const char* kDiskFullTopic = "tns1:Device/HardwareFailure/tnshik:HardDiskFull";
constexpr const char* kDiskErrorTopic = "tns1:Device/HardwareFailure/tnshik:HardDiskError";
constexpr const char* kMotionItem = "IsMotion";
constexpr const char* kDiskItem = "HardDiskNo";
constexpr const char* kConsumerFormat = "http://%s:%d/onvif_notify_server";
constexpr const char* kWsa2004 = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
constexpr const char* kWsa2005 = "http://www.w3.org/2005/08/addressing";
constexpr const char* kLoopback = "127.0.0.1";
constexpr std::size_t kPullStackBytes = 1048576;

std::string TerminationTime()
{
    // The text is an XML duration, such as PT60S for 60 seconds.
    char text[16];
    std::snprintf(text, sizeof(text), "PT%dS", VNAlarm::kTerminationSeconds);
    return text;
}

using EventGuard = SoapProxyGuard<PullPointSubscriptionBindingProxy>;

// Renews the subscription for another termination time; false when the camera refuses.
bool Renew(EventGuard& guard, const std::string& reference)
{
    // The request stores only a pointer to this text, so the string has to live until the call is
    // over.
    const std::string termination = TerminationTime();
    _wsnt__Renew renew;
    renew.TerminationTime = const_cast<char*>(termination.c_str());
    _wsnt__RenewResponse renewed;
    return guard->Renew(reference.c_str(), nullptr, &renew, &renewed) == SOAP_OK;
}

// Ends a subscription at the camera; the toolkit's result.
int Unsubscribe(const std::string& address, int port, const std::string& user, const std::string& password,
                const std::string& reference)
{
    EventGuard guard(new PullPointSubscriptionBindingProxy);
    // The table has to be the one used for subscribing, so that the addressing headers carry the
    // same WS-Addressing version.
    soap_set_namespaces(guard.soap(), VNAlarm::EventNamespaces());
    guard.set_credentials(address, port, user, password);
    _wsnt__Unsubscribe request;
    _wsnt__UnsubscribeResponse answer;
    return guard->Unsubscribe(reference.c_str(), nullptr, &request, &answer);
}

// A member of an object, or null when the value is no object or lacks it.
const JsonValue* Member(const JsonValue* value, const char* key)
{
    // Null is accepted, so lookups can be nested without a check between them.
    if (value == nullptr || !value->IsObject()) {
        return nullptr;
    }
    auto it = value->FindMember(key);
    return it == value->MemberEnd() ? nullptr : &it->value;
}

const JsonValue* Required(const JsonValue* value, const char* key)
{
    // Throws where Member gives null. The readers of a message catch this, so a missing element
    // spoils that message or post without ending the thread.
    const JsonValue* member = Member(value, key);
    if (member == nullptr) {
        throw std::runtime_error(std::string("no ") + key);
    }
    return member;
}

// The text of a value: a string, or the "#text" member of an element with attributes.
std::string Text(const JsonValue* value)
{
    if (value != nullptr && value->IsString()) {
        return std::string(value->GetString(), value->GetStringLength());
    }
    const JsonValue* text = Member(value, "#text");
    if (text != nullptr && text->IsString()) {
        return std::string(text->GetString(), text->GetStringLength());
    }
    return std::string();
}

// Strips white space around a topic, which is then compared exactly: "\n a b " becomes "a b". Null
// and blank text both give an empty string.
std::string Trimmed(const char* text)
{
    if (text == nullptr) {
        return std::string();
    }
    std::string s(text);
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The SimpleItem of a Data element that carries the wanted name: the item itself, or the
// first of several with that name.
const JsonValue* SimpleItem(const JsonValue* data, const char* wanted)
{
    const JsonValue* items = Required(data, "SimpleItem");
    // A lone item is returned without looking at its name, so callers compare the name themselves.
    // Only a list is searched, and a list lacking the name throws.
    if (items->IsObject()) {
        return items;
    }
    if (items->IsArray()) {
        for (const JsonValue& item : items->GetArray()) {
            if (Text(Member(&item, "@Name")) == wanted) {
                return &item;
            }
        }
    }
    throw std::runtime_error("no SimpleItem");
}

// Reads "<tt:Message UtcTime=...><tt:Data><tt:SimpleItem Name= Value=/>" of one message.
struct EventItem {
    // The time attribute must be present, or reading throws; a name or value that is absent stays
    // empty.
    std::string utcTime;
    std::string name;
    std::string value;
};

EventItem ReadMessage(const JsonValue* message, const char* wanted)
{
    EventItem item;
    item.utcTime = Text(Required(message, "@UtcTime"));
    const JsonValue* simple = SimpleItem(Required(message, "Data"), wanted);
    item.name = Text(Member(simple, "@Name"));
    item.value = Text(Member(simple, "@Value"));
    return item;
}

void ParseJson(rapidjson::Document& doc, const std::string& json)
{
    doc.Parse(json.c_str(), json.size());
    // Parse errors become exceptions, so callers handle bad JSON and missing members in one place.
    if (doc.HasParseError()) {
        throw std::runtime_error("bad JSON");
    }
}

} // namespace

std::shared_ptr<VNAlarm> VNAlarm::start_alarm()
{
    // The object must belong to a shared_ptr from the start, because its methods call
    // shared_from_this to keep it alive in threads and queued work.
    return std::shared_ptr<VNAlarm>(new VNAlarm);
}

VNAlarm::~VNAlarm()
{
    std::shared_ptr<const Config> cfg = config();
    ONVIF_LOG("dev(%s) ~VNAlarm port=%d \n", cfg ? cfg->address.c_str() : "", cfg ? cfg->port : 0);
}

std::shared_ptr<const VNAlarm::Config> VNAlarm::config() const
{
    // The returned pointer keeps this configuration alive and unchanged even if init publishes
    // another one meanwhile.
    return std::atomic_load(&m_config);
}

std::shared_ptr<const std::string> VNAlarm::zone() const
{
    return std::atomic_load(&m_timeZone);
}

void VNAlarm::setReference(const std::string& reference)
{
    std::atomic_store(&m_reference, std::make_shared<const std::string>(reference));
}

void VNAlarm::dropSubscription(const Config& cfg)
{
    // Taken whole, so that of two threads giving it up only one asks the camera.
    const std::shared_ptr<const std::string> reference =
        std::atomic_exchange(&m_reference, std::make_shared<const std::string>());
    // The exchange left an empty string behind, so a second thread arriving here finds nothing to
    // end and returns.
    if (!reference || reference->empty()) {
        return;
    }
    // The reference is already forgotten at this point; a refusal by the camera is logged and not
    // tried again.
    const int result = Unsubscribe(cfg.address, cfg.port, cfg.user, cfg.password, *reference);
    ONVIF_LOG("dev(%s:%d) Unsubscribe  ret=%d\n", cfg.address.c_str(), cfg.port, result);
}

std::string VNAlarm::SubscriptionReference() const
{
    std::shared_ptr<const std::string> reference = std::atomic_load(&m_reference);
    // An empty text means there is no subscription, both before the first one and after it was
    // dropped.
    return reference ? *reference : std::string();
}

uint32_t VNAlarm::ListenerPort() const
{
    uint32_t port = 0;
    std::shared_ptr<const VNAlarm> self = shared_from_this();
    // The listener is created and removed on the I/O service, so it is read there too. The call
    // waits for the result, which is why a local variable can be captured by reference; without a
    // listener the port is 0.
    hl::sdk_io_service().sync_dispatch([self, &port] { port = self->m_listener ? self->m_listener->Port() : 0; });
    return port;
}

const Namespace* VNAlarm::EventNamespaces()
{
    // The generated table with the WS-Addressing prefix moved to 2005/08; the other
    // namespace stays its pattern, so answers in either are read. Never destroyed: a session
    // thread may still unsubscribe while the process exits.
    static const std::vector<Namespace>* const table = new std::vector<Namespace>([] {
        PullPointSubscriptionBindingProxy proxy;
        std::vector<Namespace> copy;
        for (const Namespace* p = proxy.soap->namespaces; p != nullptr && p->id != nullptr; ++p) {
            Namespace entry = *p;
            // Only the wsa entry changes: ns is the namespace written into requests, and in is the
            // alternative accepted in answers.
            if (std::strcmp(entry.id, "wsa") == 0) {
                entry.ns = kWsa2005;
                entry.in = kWsa2004;
            }
            copy.push_back(entry);
        }
        // The toolkit finds the end of a namespace table by its null id, so the copy needs this
        // closing entry.
        copy.push_back(Namespace{nullptr, nullptr, nullptr, nullptr});
        return copy;
    }());
    return table->data();
}

void VNAlarm::init(const std::string& address, int port, const std::string& user, const std::string& password,
                   VNNetAlarmRptCallbackFun callback, void* userData, const Events_capa_s& caps)
{
    // The configuration of the login before, if there was one, is kept because a subscription made
    // with it must be ended with its address and password.
    const std::shared_ptr<const Config> previous = config();
    // Filled completely before it is published below, so other threads see either the old
    // configuration or the finished new one.
    auto cfg = std::make_shared<Config>();
    cfg->address = address;
    cfg->port = port;
    cfg->user = user;
    cfg->password = password;
    cfg->callback = callback;
    cfg->userData = userData;
    cfg->caps = caps;
    // Ends the text inside its array even if the capability record filled it to the last byte,
    // since ServiceUrl gets it as a C string.
    cfg->caps.XAddr[sizeof(cfg->caps.XAddr) - 1] = '\0';
    cfg->eventUrl = SearchDev::ServiceUrl(address, port, cfg->caps.XAddr);
    std::shared_ptr<VNAlarm> self = shared_from_this();
    // Runs on the I/O service, where the probe and listener live, and waits, so init returns with
    // the listener already set up.
    hl::sdk_io_service().sync_dispatch([self, cfg, previous] {
        self->m_bStop = false;
        self->m_bSubscribed = false;
        // A probe of the session before this login would keep the next cycles from
        // subscribing again. Its subscription may well have outlived the connection, so the
        // camera is asked to end it rather than post to it until it runs out.
        self->alarm_closeSocket();
        // Without pull points an old push subscription is ended at the camera, and any other
        // reference is merely forgotten. With pull points the reference stays, so a loop already
        // running carries on with it.
        if (!cfg->caps.WSPullPointSupport) {
            if (previous && !previous->caps.WSPullPointSupport) {
                self->dropSubscription(*previous);
            } else {
                self->setReference(std::string());
            }
        }
        std::atomic_store(&self->m_config, std::shared_ptr<const Config>(cfg));
        if (!cfg->caps.WSPullPointSupport) {
            // A later login reuses the listener made by an earlier one.
            if (!self->m_listener) {
                self->m_listener = VNAlarmSession::start_alarmSession();
            }
            // The alarm owns the listener, so a strong pointer in the handler would keep both
            // alive. Once the alarm is gone the handler returns false.
            std::weak_ptr<VNAlarm> weak = self;
            self->m_listener->start_listen(
                [weak](char* data, std::size_t length) {
                    std::shared_ptr<VNAlarm> alarm = weak.lock();
                    return alarm && alarm->listen_alaram(data, length);
                },
                cfg->address);
            self->m_listener->allow_peer(cfg->address);
        }
    });
}

void VNAlarm::setTimeZone(const std::string& text)
{
    std::atomic_store(&m_timeZone, std::make_shared<const std::string>(text));
}

void VNAlarm::stop()
{
    {
        // The flag changes under the lock that sleep_until holds while testing it; otherwise the
        // wake-up could fall between test and wait and be lost.
        std::lock_guard<std::mutex> lock(m_loopLock);
        m_bStop = true;
    }
    m_loopWake.notify_all();
}

std::string VNAlarm::PullTimeout()
{
    // The time is scaled by OnvifTiming, so it may not be whole seconds: 5000 ms gives PT5S, 1500
    // ms gives PT1.500S and 50 ms gives PT0.050S.
    const unsigned ms = OnvifTiming::Ms(unsigned(kPullSeconds) * 1000u);
    char text[32];
    if (ms % 1000u == 0) {
        std::snprintf(text, sizeof(text), "PT%uS", ms / 1000u);
    } else {
        std::snprintf(text, sizeof(text), "PT%u.%03uS", ms / 1000u, ms % 1000u);
    }
    return text;
}

void VNAlarm::start()
{
    // May be called repeatedly. For a pull point a further call does nothing while the loop runs;
    // for a listener each call moves the subscription on or renews it.
    std::shared_ptr<const Config> cfg = config();
    if (!cfg || m_bStop.load()) {
        return;
    }
    if (!cfg->caps.WSPullPointSupport) {
        ONVIF_LOG("dev(%s:%d) no pull point: listener\n", cfg->address.c_str(), cfg->port);
        start_connect(*cfg);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_loopLock);
        // Stop is tested again under the lock. Either this call sees it and starts nothing, or
        // stop_alarm sees m_pulling set and waits for the loop.
        if (m_pulling || m_bStop.load()) {
            return;
        }
        // Set before the thread exists, so a second call cannot start another loop in between.
        m_pulling = true;
    }
    ONVIF_LOG("dev(%s:%d) pull loop starts\n", cfg->address.c_str(), cfg->port);
    // The thread holds its own reference, so the object outlives the loop whatever the caller does
    // with its pointer.
    std::shared_ptr<VNAlarm> self = shared_from_this();
    try {
        hl::thread([self] { self->pull_loop(); }, kPullStackBytes);
    } catch (const std::exception& e) {
        ONVIF_LOG("dev(%s:%d) pull loop did not start: %s\n", cfg->address.c_str(), cfg->port, e.what());
        // If the mark stayed set with no loop to clear it, no later start would get through and
        // stop_alarm would wait forever.
        std::lock_guard<std::mutex> lock(m_loopLock);
        m_pulling = false; // the next pass tries again
    }
}

template <typename TimePoint>
void VNAlarm::sleep_until(const TimePoint& until)
{
    std::unique_lock<std::mutex> lock(m_loopLock);
    // Returns at the given time or as soon as stop is called; the condition also covers wake-ups
    // without cause and a stop that came before the wait.
    m_loopWake.wait_until(lock, until, [this] { return m_bStop.load(); });
}

void VNAlarm::pull_loop()
{
    using Clock = std::chrono::steady_clock;
    const auto pullTime = std::chrono::milliseconds(OnvifTiming::Ms(unsigned(kPullSeconds) * 1000u));
    // A renewal is due when the next pull could outlast the subscription.
    const auto renewAfter = std::chrono::milliseconds(
        OnvifTiming::Ms(unsigned(kTerminationSeconds - kPullSeconds - kRenewMarginSeconds) * 1000u));
    // Begins at the clock's epoch, so a reference left by an earlier loop normally counts as
    // overdue and is renewed before the first pull.
    Clock::time_point renewed;
    while (!m_bStop.load()) {
        // Read afresh in each round, so a new login takes effect without restarting the loop.
        std::shared_ptr<const Config> cfg = config();
        if (!cfg) {
            break;
        }
        std::string reference = SubscriptionReference();
        if (reference.empty()) {
            reference = create_pull_point(*cfg);
            if (reference.empty()) {
                // The camera refused or is away: asked again at the session's pace.
                sleep_until(Clock::now() + std::chrono::milliseconds(OnvifTiming::Ms(OnvifTiming::kSessionWaitMs)));
                continue;
            }
            renewed = Clock::now();
        } else if (Clock::now() - renewed >= renewAfter) {
            EventGuard guard(new PullPointSubscriptionBindingProxy);
            guard.set_credentials(cfg->address, cfg->port, cfg->user, cfg->password);
            if (!Renew(guard, reference)) {
                // No wait is needed here: the next round tries to create a pull point and does the
                // waiting itself if that fails.
                setReference(std::string()); // a new pull point next
                continue;
            }
            renewed = Clock::now();
        }
        // Taken before the pull, so the time the camera held it counts toward the wait below.
        const Clock::time_point sent = Clock::now();
        bool gotEvents = false;
        if (!alarm_pull(*cfg, reference, gotEvents)) {
            // A pull the camera refused: the subscription is checked by a renewal, and a
            // refused renewal makes a new pull point.
            EventGuard guard(new PullPointSubscriptionBindingProxy);
            guard.set_credentials(cfg->address, cfg->port, cfg->user, cfg->password);
            if (Renew(guard, reference)) {
                renewed = Clock::now();
            } else {
                setReference(std::string());
            }
        }
        // Rounds with messages go straight to the next pull. Otherwise the round is filled up:
        // with a pull time of 5 seconds, an empty answer after 1 second is followed by 4 of
        // waiting. A refused pull also leaves gotEvents false and waits.
        if (!gotEvents) {
            // A camera that does not hold its pulls is not asked faster than one that does.
            sleep_until(sent + pullTime);
        }
    }
    // Cleared under the lock as the last act of the loop; stop_alarm waits for exactly this before
    // it ends the subscription for good.
    std::lock_guard<std::mutex> lock(m_loopLock);
    m_pulling = false;
    m_loopWake.notify_all();
}

std::string VNAlarm::create_pull_point(const Config& cfg)
{
    // A camera without an event address is treated like one that refused, so the loop asks again
    // later.
    if (cfg.eventUrl.empty()) {
        return std::string();
    }
    EventGuard guard(new PullPointSubscriptionBindingProxy);
    guard.set_credentials(cfg.address, cfg.port, cfg.user, cfg.password);
    const std::string termination = TerminationTime();
    _tev__CreatePullPointSubscription request;
    request.InitialTerminationTime = const_cast<char*>(termination.c_str());
    _tev__CreatePullPointSubscriptionResponse answer;
    // An answer without an address counts as a refusal too, because pulls and renewals are sent to
    // that address.
    if (guard->CreatePullPointSubscription(cfg.eventUrl.c_str(), nullptr, &request, &answer) != SOAP_OK ||
        answer.SubscriptionReference == nullptr || answer.SubscriptionReference->Address == nullptr) {
        return std::string();
    }
    // Copied because the answer's text belongs to the toolkit's memory, which is tied to the guard
    // and does not outlast this method.
    const std::string reference = answer.SubscriptionReference->Address;
    setReference(reference);
    return reference;
}

bool VNAlarm::alarm_pull(const Config& cfg, const std::string& reference, bool& gotEvents)
{
    // The return value says whether the camera answered the pull, and gotEvents whether messages
    // came with it. An empty answer is thus a success, and messages count even if none can be
    // read.
    gotEvents = false;
    // The camera holds the pull up to its time-out; the answer may take that long.
    EventGuard guard(new PullPointSubscriptionBindingProxy, kPullSeconds + kPullMarginSeconds);
    guard.set_credentials(cfg.address, cfg.port, cfg.user, cfg.password);
    const std::string timeout = PullTimeout();
    _tev__PullMessages request;
    request.Timeout = const_cast<char*>(timeout.c_str());
    request.MessageLimit = kPullMessageLimit;
    _tev__PullMessagesResponse answer;
    if (guard->PullMessages(reference.c_str(), nullptr, &request, &answer) != SOAP_OK) {
        return false;
    }
    // When stop came during the pull, its messages are dropped; returning true spares a needless
    // renewal.
    if (answer.__sizeNotificationMessage <= 0 || answer.wsnt__NotificationMessage == nullptr || m_bStop.load()) {
        return true;
    }
    gotEvents = true;
    const std::shared_ptr<const std::string> tz = zone();
    const std::string zoneText = tz ? *tz : std::string();
    // The messages of one kind of event, in answer order. A message that cannot be read is
    // left out; the others still count.
    struct Hit {
        EventItem item;
        DateTime time{};
    };
    // Goes through the whole answer for one topic and item, and is called once for motion and once
    // for each disk status.
    auto find = [&](const char* topic, const char* wanted) {
        std::vector<Hit> hits;
        for (int i = 0; i < answer.__sizeNotificationMessage; ++i) {
            const wsnt__NotificationMessageHolderType& holder = answer.wsnt__NotificationMessage[i];
            if (holder.Topic == nullptr || Trimmed(holder.Topic->__mixed) != topic ||
                holder.Message.__any == nullptr) {
                continue;
            }
            try {
                rapidjson::Document doc;
                ParseJson(doc, xml2json(holder.Message.__any, std::strlen(holder.Message.__any)));
                Hit hit;
                hit.item = ReadMessage(Required(&doc, "Message"), wanted);
                // A lone item comes back whatever its name, so the name is tested here.
                if (hit.item.name != wanted) {
                    continue;
                }
                // Throws when a zone is set and the date is impossible; the message is then
                // skipped, because it joins the hits only afterwards.
                timeFilled(hit.time, hit.item.utcTime.c_str(), zoneText);
                if (std::strcmp(wanted, kMotionItem) == 0) {
                    onvif_log(kOnvifLogModule, kOnvifLogMsg, "dev(%s) motion alarm time=%s \n", cfg.address.c_str(),
                              hit.item.utcTime.c_str());
                }
                hits.push_back(std::move(hit));
            } catch (const std::exception&) {
            }
        }
        return hits;
    };
    // Every change of the motion state in the answer is reported: a start and its end that
    // arrive in one pull give two reports.
    int reported = -1;
    for (const Hit& hit : find(kMotionTopic, kMotionItem)) {
        // Here every text but "false" counts as motion, an empty one included.
        const int state = hit.item.value == "false" ? 0 : 1;
        // Values true, true, false give two reports, 1 and 0. The comparison starts anew with each
        // pull, so the first motion message of an answer is reported even if it repeats the state
        // of the last one.
        if (state == reported) {
            continue;
        }
        reported = state;
        // Zeroed first, so fields that are not set below reach the callback as 0.
        VnNetAlarmRpt report{};
        report.alarmBits = uint32_t(state);
        report.time = hit.time;
        report.flags = kMotionReport;
        notifyEvent(report);
    }
    const struct {
        const char* topic;
        uint8_t status;
    } disks[] = {{kDiskFullTopic, kDiskFull}, {kDiskErrorTopic, kDiskError}};
    for (const auto& disk : disks) {
        const std::vector<Hit> hits = find(disk.topic, kDiskItem);
        // Unlike motion, a disk status is reported once per answer, from its first readable
        // message.
        if (!hits.empty()) {
            const Hit& hit = hits.front();
            HddStatusRpt report{};
            report.HddStatus = disk.status;
            // A longer disk number is cut to the field, and a shorter one is followed by zeros
            // from the initialised report.
            std::memcpy(report.HddSN, hit.item.value.data(), std::min(hit.item.value.size(), sizeof(report.HddSN)));
            report.time = hit.time;
            notifyHdd(report);
        }
    }
    return true;
}

void VNAlarm::timeFilled(DateTime& time, const char* utcText, const std::string& zone)
{
    // Clears the whole 8-byte record, so bytes that are not assigned below are 0.
    std::memset(&time, 0, 8);
    short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Reading ends after the whole seconds, so fractions are ignored. Fields that cannot be read
    // stay 0: without a zone they are stored so, while with one the date below throws.
    std::sscanf(utcText, "%hd-%hd-%hdT%hd:%hd:%hdZ", &year, &month, &day, &hour, &minute, &second);
    if (zone.empty()) {
        time.year = uint16_t(year);
        time.month = uint8_t(month);
        time.day = uint8_t(day);
        time.hour = uint8_t(hour);
        time.minute = uint8_t(minute);
        time.second = uint8_t(second);
        return;
    }
    // The device names its zone with the POSIX sign (east of UTC negative); the zone
    // reader counts east of UTC positive.
    boost::local_time::time_zone_ptr tz(
        new boost::local_time::posix_time_zone(CVNParamSystemTime::SwapFirstSign(zone)));
    // With zone "CST-08:00", 2024-05-01T20:30:00Z becomes 04:30 on 2 May; the library carries the
    // day, month and year over.
    const boost::posix_time::ptime utc(
        boost::gregorian::date(year, month, day),
        boost::posix_time::hours(hour) + boost::posix_time::minutes(minute) + boost::posix_time::seconds(second));
    const boost::posix_time::ptime local = get_utc_to_local(utc, tz);
    if (local.is_special()) {
        throw std::runtime_error("no local time");
    }
    const boost::gregorian::date d = local.date();
    const boost::posix_time::time_duration t = local.time_of_day();
    time.year = uint16_t(d.year());
    time.month = uint8_t(d.month());
    time.day = uint8_t(d.day());
    time.hour = uint8_t(t.hours());
    time.minute = uint8_t(t.minutes());
    time.second = uint8_t(t.seconds());
}

void VNAlarm::start_connect(const Config& cfg)
{
    // The mark and m_bSubscribed give three states: no attempt yet, so one is queued; an attempt
    // under way, so nothing is done; subscribed, so this call renews.
    if (m_bProbeStarted.load()) {
        const std::string reference = SubscriptionReference();
        if (!m_bSubscribed.load() || reference.empty()) {
            return; // the connection attempt is still under way
        }
        EventGuard guard(new PullPointSubscriptionBindingProxy);
        soap_set_namespaces(guard.soap(), EventNamespaces());
        guard.set_credentials(cfg.address, cfg.port, cfg.user, cfg.password);
        if (!Renew(guard, reference)) {
            ONVIF_LOG("dev(%s:%d) Renew subscribe  failed\n", cfg.address.c_str(), cfg.port);
            m_bSubscribed = false;
            // A camera that refused the renewal or answered it too late may still hold the
            // subscription; the next pass subscribes anew.
            dropSubscription(cfg);
            std::shared_ptr<VNAlarm> self = shared_from_this();
            // The probe belongs to the I/O service, so it is closed there. Closing also clears
            // m_bProbeStarted, which lets the next pass connect again.
            hl::sdk_io_service().post([self] { self->alarm_closeSocket(); });
        }
        return;
    }
    // Set before the work is queued, so another pass in the meantime does not queue a second
    // attempt.
    m_bProbeStarted = true;
    std::shared_ptr<VNAlarm> self = shared_from_this();
    hl::sdk_io_service().post([self] { self->open_probe(); });
}

void VNAlarm::open_probe()
{
    std::shared_ptr<const Config> cfg = config();
    if (m_bStop.load() || !cfg) {
        // Gives the mark back, otherwise later passes would believe an attempt was still running.
        m_bProbeStarted = false;
        return;
    }
    try {
        // Accepts numeric addresses only; a host name throws and ends the attempt in the handler
        // below.
        const boost::asio::ip::address address = boost::asio::ip::make_address(cfg->address);
        m_probe = std::make_unique<tcp::socket>(hl::sdk_io_service().context());
        // Each attempt carries its own number, by which connect_handler tells it from one closed
        // or replaced meanwhile.
        const uint64_t generation = ++m_probeGeneration;
        // Set again because a login between queueing and running may have closed the old probe and
        // cleared the mark.
        m_bProbeStarted = true;
        std::shared_ptr<VNAlarm> self = shared_from_this();
        m_probe->async_connect(tcp::endpoint(address, uint16_t(cfg->port)),
                               [self, generation](const boost::system::error_code& error) {
                                   self->connect_handler(generation, error);
                               });
    } catch (const std::exception&) {
        ONVIF_LOG("dev(%s:%d) start subscribe err \n", cfg->address.c_str(), cfg->port);
        alarm_closeSocket();
    }
}

void VNAlarm::connect_handler(uint64_t generation, const boost::system::error_code& error)
{
    // Closing a probe still runs its handler, with an error. If the attempt had number 5, closing
    // made it 6, so the late handler leaves without touching the state of a newer attempt.
    if (m_bStop.load() || generation != m_probeGeneration || !m_probe) {
        return;
    }
    std::shared_ptr<const Config> cfg = config();
    bool subscribed = false;
    if (!error && cfg) {
        boost::system::error_code ec;
        const tcp::endpoint local = m_probe->local_endpoint(ec);
        const tcp::endpoint remote = m_probe->remote_endpoint(ec);
        m_localIp = ec ? std::string() : local.address().to_string();
        ONVIF_LOG("dev(%s:%d) subscribe localIP:%s remoteIP;%s socket;%d\n", cfg->address.c_str(), cfg->port,
                  m_localIp.c_str(), ec ? "" : remote.address().to_string().c_str(), int(m_probe->native_handle()));
        if (!m_localIp.empty()) {
            // Has to come before subscribe, which writes m_localIp into the address the camera
            // posts to.
            checkLocalIP(*cfg);
            if (m_listener && !ec) {
                // The camera posts from the address it was reached at; one reached over
                // loopback is this computer and posts from the consumer address itself.
                m_listener->allow_peer(remote.address().to_string());
                if (remote.address().is_loopback()) {
                    m_listener->allow_peer(m_localIp);
                }
            }
            subscribed = subscribe(*cfg);
        }
    }
    // Subscribing takes a while, so stop is tested once more; a subscription finished after it is
    // ended below instead of kept.
    if (subscribed && !m_bStop.load()) {
        m_bSubscribed = true;
        // An open motion alarm may have ended while no subscription was there to tell.
        if (m_current.alarmBits == 1) {
            m_current.alarmBits = 0;
            // The report is copied into the queue, so resetting m_current right after does not
            // alter it. It bears the time of the last motion message read.
            notifyEvent(m_current);
        }
        // Begins the new subscription with no motion, so the first "true" counts as a change and
        // is reported.
        m_current = VnNetAlarmRpt{};
        return;
    }
    // Clears m_bProbeStarted as well, so the next pass makes a fresh attempt.
    alarm_closeSocket();
    m_bSubscribed = false;
    // A subscription made but not kept (its synchronisation refused, or the session stopping
    // meanwhile) is ended at the camera too.
    if (cfg) {
        dropSubscription(*cfg);
    } else {
        setReference(std::string());
    }
}

bool VNAlarm::subscribe(const Config& cfg)
{
    // Port 0 means there is no listener or it has no port; the camera would have nowhere to post.
    const uint32_t port = m_listener ? m_listener->Port() : 0;
    if (port == 0 || cfg.eventUrl.empty()) {
        ONVIF_LOG("dev(%s:%d) no listening port, no subscription\n", cfg.address.c_str(), cfg.port);
        return false;
    }
    char consumer[160];
    std::snprintf(consumer, sizeof(consumer), kConsumerFormat, m_localIp.c_str(), int(port));
    EventGuard guard(new PullPointSubscriptionBindingProxy);
    soap_set_namespaces(guard.soap(), EventNamespaces());
    guard.set_credentials(cfg.address, cfg.port, cfg.user, cfg.password);
    const std::string termination = TerminationTime();
    _wsnt__Subscribe request;
    // Allocated in the guard's toolkit context, which frees it; the address it points to is the
    // local array, valid throughout the call.
    request.ConsumerReference = soap_new_wsa__EndpointReferenceType(guard.soap());
    request.ConsumerReference->Address = consumer;
    request.InitialTerminationTime = const_cast<char*>(termination.c_str());
    _wsnt__SubscribeResponse answer;
    const int result = guard->Subscribe(cfg.eventUrl.c_str(), nullptr, &request, &answer);
    ONVIF_LOG("dev(%s:%d) req subscribe r:%d  ll:%s \n", cfg.address.c_str(), cfg.port, result, consumer);
    if (result != SOAP_OK || answer.SubscriptionReference == nullptr ||
        answer.SubscriptionReference->Address == nullptr) {
        return false;
    }
    const std::string reference = answer.SubscriptionReference->Address;
    // Stored before the synchronisation, so that connect_handler can still end the subscription at
    // the camera if that step fails.
    setReference(reference);
    guard.set_credentials(cfg.address, cfg.port, cfg.user, cfg.password);
    _tev__SetSynchronizationPoint sync;
    _tev__SetSynchronizationPointResponse synced;
    // Asks the camera to send its present states, so a motion that began before the subscription
    // is reported as well.
    const int syncResult = guard->SetSynchronizationPoint(reference.c_str(), nullptr, &sync, &synced);
    ONVIF_LOG("dev(%s:%d) subscribe  ret:%d\n", cfg.address.c_str(), cfg.port, syncResult);
    return syncResult == SOAP_OK;
}

void VNAlarm::alarm_closeSocket()
{
    if (m_probe) {
        boost::system::error_code ignored;
        m_probe->close(ignored);
        m_probe.reset();
    }
    // Raised even when no probe is open, so the handler of an attempt closed earlier can never
    // match the current number.
    ++m_probeGeneration;
    m_bProbeStarted = false;
}

namespace {

std::size_t SharedPrefix(const std::string& a, const std::string& b)
{
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t same = 0;
    while (same < shorter && a[same] == b[same]) {
        ++same;
    }
    return same;
}

} // namespace

std::string VNAlarm::ChooseLocalIp(const std::string& deviceAddress, const std::string& current,
                                   const std::vector<std::string>& candidates)
{
    std::string best = current;
    std::size_t bestCount = 0;
    for (const std::string& candidate : candidates) {
        const std::size_t same = SharedPrefix(candidate, deviceAddress);
        if (same > bestCount) {
            bestCount = same;
            best = candidate;
        }
    }
    return best;
}

void VNAlarm::checkLocalIP(const Config& cfg)
{
    if (m_localIp != kLoopback) {
        return;
    }
    const std::vector<std::string> candidates = SearchDev::LocalAddresses(false);
    for (const std::string& candidate : candidates) {
        ONVIF_LOG("dev(%s:%d) localIP:%s samelen:%d \n", cfg.address.c_str(), cfg.port, candidate.c_str(),
                  int(SharedPrefix(candidate, cfg.address)));
    }
    m_localIp = ChooseLocalIp(cfg.address, m_localIp, candidates);
}

bool VNAlarm::listen_alaram(char* data, std::size_t length)
{
    // True means the post was taken, even if it held no motion; false means it could not be read.
    if (data == nullptr) {
        return false;
    }
    if (m_bStop.load()) {
        return true; // taken and ignored
    }
    // The buffer must have one writable byte beyond length, because the searches and the
    // conversion below work on a terminated string.
    data[length] = '\0';
    // The body starts at the XML declaration, or right after the head when there is none.
    char* xml = std::strstr(data, "<?xml");
    if (xml == nullptr) {
        char* headEnd = std::strstr(data, "\r\n\r\n");
        if (headEnd == nullptr) {
            return false;
        }
        xml = headEnd + 4;
    }
    std::shared_ptr<const Config> cfg = config();
    const char* address = cfg ? cfg->address.c_str() : "";
    const int port = cfg ? cfg->port : 0;
    try {
        rapidjson::Document doc;
        ParseJson(doc, xml2json(xml));
        const JsonValue* messages =
            Required(Required(Required(Required(&doc, "Envelope"), "Body"), "Notify"), "NotificationMessage");
        const JsonValue* motion = nullptr;
        if (messages->IsArray()) {
            for (const JsonValue& m : messages->GetArray()) {
                if (Text(Member(&m, "Topic")) == kMotionTopic) {
                    motion = &m;
                    // Of several messages in one post only the first about motion is used.
                    break;
                }
            }
        } else if (Text(Member(messages, "Topic")) == kMotionTopic) {
            motion = messages;
        }
        if (motion == nullptr) {
            return true; // no motion message in this post
        }
        // The notification's Message element wraps the event's own Message, hence the same name
        // twice.
        const EventItem item = ReadMessage(Required(Required(motion, "Message"), "Message"), kMotionItem);
        ONVIF_LOG("dev(%s:%d) subscribe strUtcTime:%s strMotion:%s isMotion:%s \n", address, port,
                  item.utcTime.c_str(), item.name.c_str(), item.value.c_str());
        if (item.name != kMotionItem) {
            return true;
        }
        const std::shared_ptr<const std::string> tz = zone();
        DateTime time{};
        timeFilled(time, item.utcTime.c_str(), tz ? *tz : std::string());
        // The time moves on even when the state does not change, and a closing report from
        // connect_handler later uses it.
        m_current.flags = kMotionReport;
        m_current.time = time;
        // A value that is neither "true" nor "false" keeps the last state, so it causes no report.
        const uint32_t state = item.value == "true" ? 1 : item.value == "false" ? 0 : m_current.alarmBits;
        // The state is remembered between posts: true, true, false in three posts call the
        // callback twice, with 1 and then 0.
        if (state != m_current.alarmBits) {
            m_current.alarmBits = state;
            deliver(kMotionReport, &m_current, kMotionReportBytes);
        }
        return true;
    } catch (const std::exception&) {
        ONVIF_LOG("dev(%s:%d) parese  errno \n", address, port);
        return false;
    }
}

void VNAlarm::notifyEvent(const VnNetAlarmRpt& report)
{
    std::shared_ptr<VNAlarm> self = shared_from_this();
    // The report is captured by value because the caller's own is gone when the work runs.
    // Queueing also moves the callback from the pull thread to the I/O service.
    hl::sdk_io_service().post([self, report] { self->deliver(kMotionReport, &report, kMotionReportBytes); });
}

void VNAlarm::notifyHdd(const HddStatusRpt& report)
{
    std::shared_ptr<VNAlarm> self = shared_from_this();
    hl::sdk_io_service().post([self, report] { self->deliver(kDiskReport, &report, kDiskReportBytes); });
}

void VNAlarm::deliver(uint16_t type, const void* data, uint32_t size)
{
    std::shared_ptr<const Config> cfg = config();
    // Tested at delivery, so reports still queued when stop is called are discarded, and after a
    // new login queued ones go to the new callback.
    if (m_bStop.load() || !cfg || cfg->callback == nullptr) {
        return;
    }
    // The caller gets a copy it may not keep beyond the call.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    cfg->callback(type, copy.data(), size, cfg->userData);
}

void VNAlarm::stop_alarm(std::shared_ptr<VNAlarm>& alarm)
{
    if (!alarm) {
        return;
    }
    // Keeps the object alive until the end, independent of the caller's pointer, which is emptied
    // last.
    std::shared_ptr<VNAlarm> self = alarm;
    // Must come first: the loop has to see the flag when the unsubscription ends its pull, or it
    // would create a new pull point.
    self->stop();
    std::shared_ptr<const Config> cfg = self->config();
    auto unsubscribe = [&] {
        if (cfg) {
            self->dropSubscription(*cfg);
        }
    };
    // The unsubscription ends the pull the camera holds; the loop then ends, and a pull point
    // it made meanwhile goes too.
    unsubscribe();
    {
        // Waits until pull_loop clears its mark, so calling this method from the pull thread would
        // never return.
        std::unique_lock<std::mutex> lock(self->m_loopLock);
        self->m_loopWake.wait(lock, [&] { return !self->m_pulling; });
    }
    // Does nothing if the first call already took the reference and the loop has stored no other.
    unsubscribe();
    // Waits for the I/O service, so the probe and listener are closed before the caller's pointer
    // is emptied.
    hl::sdk_io_service().sync_dispatch([self] {
        self->alarm_closeSocket();
        self->m_bSubscribed = false;
        if (self->m_listener) {
            VNAlarmSession::stop_alarmSession(self->m_listener);
        }
    });
    alarm.reset();
}
