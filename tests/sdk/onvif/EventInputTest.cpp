// The event code's readers of what cameras send: the listener's request framing, Notify
// posts good and bad, event times and zones, the consumer address choice and the
// WS-Addressing namespaces of subscriptions.

#include <sstream>

#include <gmock/gmock.h>

#include "EventTestSupport.h"
#include "SimNotifyPoster.h"
#include "VNAlarmSession.h"
#include "soapH.h"

using namespace onviftest;

namespace {

// The value and time go into the XML unescaped, so callers must pass text that is valid inside an
// attribute. Only the prefix s is declared; n and t are not, and the tests still expect the motion
// to be read, so the reader must cope with undeclared prefixes.
std::string Notify(const std::string& value, const char* utc = "2020-01-01T00:00:00Z")
{
    return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"urn:s\"><s:Body><n:Notify><n:NotificationMessage>"
           "<n:Topic Dialect=\"d\">tns1:RuleEngine/CellMotionDetector/Motion</n:Topic><n:Message>"
           "<t:Message UtcTime=\"" +
           std::string(utc) + "\"><t:Data><t:SimpleItem Name=\"IsMotion\" Value=\"" + value +
           "\"/></t:Data></t:Message></n:Message></n:NotificationMessage></n:Notify></s:Body></s:Envelope>";
}

// The length is the body's size in bytes, so the framing stays right whatever the body holds. A
// test that wants a short request has to cut the finished string, which leaves the announced
// length unchanged.
std::string Post(const std::string& body)
{
    return "POST /onvif_notify_server HTTP/1.1\r\ncontent-length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A push-mode event object without a camera: its listener runs, its cycles never do.
class NotifyInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_alarm = VNAlarm::start_alarm();
        Events_capa_s caps{};
        std::strcpy(caps.XAddr, "http://127.0.0.1/onvif/Events");
        // The user pointer must be the recorder itself, because its callback casts the pointer
        // straight back to ReportRecorder.
        m_alarm->init("127.0.0.1", 1, "admin", "admin123", &ReportRecorder::Callback, &m_reports, caps);
    }
    // Runs before the fixture's members are destroyed, so the recorder still exists while the
    // alarm is being stopped.
    void TearDown() override { VNAlarm::stop_alarm(m_alarm); }

    // Hands a raw request to the reader on the I/O worker, where the listener calls it.
    void Feed(std::string request)
    {
        // This second owner keeps the alarm alive for the whole call on the worker.
        std::shared_ptr<VNAlarm> alarm = m_alarm;
        // The reader gets a writable buffer with a terminator just past its end; the length passed
        // below leaves that extra byte out.
        request.push_back('\0');
        hl::sdk_io_service().sync_dispatch([&] { alarm->listen_alaram(&request[0], request.size() - 1); });
        // Reports are delivered on the worker too; this runs after them.
        hl::sdk_io_service().sync_dispatch([] {});
    }

    std::string Consumer() const
    {
        return "http://127.0.0.1:" + std::to_string(m_alarm->ListenerPort()) + "/onvif_notify_server";
    }

    std::shared_ptr<VNAlarm> m_alarm;
    ReportRecorder m_reports;
};

// All cases go to one alarm, so its motion state carries over and their order matters: a post is
// reported only if it changes that state.
TEST_F(NotifyInputTest, ReadsMotionWhereverCamerasPutIt)
{
    struct Case {
        const char* name;
        std::string request;
        bool reported;
    };
    // The first message has another topic, an unreadable time and no data, and must not hide the
    // second. There IsMotion is the second item, and its false ends the motion the first case
    // began.
    const std::string arrayOfMessages =
        "<?xml version=\"1.0\"?><s:Envelope><s:Body><n:Notify>"
        "<n:NotificationMessage><n:Topic>tns1:VideoSource/Other</n:Topic><n:Message><t:Message UtcTime=\"x\"/>"
        "</n:Message></n:NotificationMessage><n:NotificationMessage><n:Topic>tns1:RuleEngine/CellMotionDetector/"
        "Motion</n:Topic><n:Message><t:Message UtcTime=\"2020-01-01T00:00:00Z\"><t:Data><t:SimpleItem Name=\"A\" "
        "Value=\"1\"/><t:SimpleItem Name=\"IsMotion\" Value=\"false\"/></t:Data></t:Message></n:Message>"
        "</n:NotificationMessage></n:Notify></s:Body></s:Envelope>";
    // The 100000 open tags are never closed; a recursive reader without a depth limit could
    // exhaust its stack on them.
    std::string deep = "<?xml version=\"1.0\"?>";
    for (int i = 0; i < 100000; ++i) {
        deep += "<a>";
    }
    // The impossible date comes with motion on while the state is off. It must leave that state
    // alone, or the last case would count as a repetition and give no report.
    const Case cases[] = {
        {"motion on", Post(Notify("true")), true},
        {"the same again", Post(Notify("true")), false},
        {"several messages and items", Post(arrayOfMessages), true},
        {"no XML at all", "POST / HTTP/1.1\r\ncontent-length: 0\r\n\r\n", false},
        {"nesting too deep", Post(deep), false},
        {"arrays for objects", Post("<?xml version=\"1.0\"?><E><Body/><Body/></E>"), false},
        {"no Notify", Post("<?xml version=\"1.0\"?><Envelope><Body>text</Body></Envelope>"), false},
        {"malformed XML", Post("<?xml version=\"1.0\"?><Envelope><Body>"), false},
        {"an impossible date", Post(Notify("true", "2020-13-45T00:00:00Z")), false},
        {"motion on after garbage", Post(Notify("true")), true},
    };
    // POSIX zone strings count westward, so CST-8 means eight hours ahead of UTC. The tzset call
    // makes the C library take up the changed variable.
    setenv("TZ", "CST-8", 1);
    tzset();
    m_alarm->setTimeZone("CST-08:00");
    std::size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feed(c.request);
        // The recorder is never emptied, so the total is compared: 1, 1, 2, then 2 through the six
        // bad requests, and 3 at the end. No wait is needed, since Feed returns only after the
        // reports are delivered.
        expected += c.reported ? 1 : 0;
        EXPECT_EQ(m_reports.Reports().size(), expected);
    }
    unsetenv("TZ");
    tzset();
    const std::vector<Report> reports = m_reports.Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].Word(4), 1u);
    EXPECT_EQ(reports[1].Word(4), 0u);
    EXPECT_EQ(reports[2].Word(4), 1u);
    // Midnight UTC in the post becomes 08:00 in the camera's zone.
    EXPECT_EQ(reports[2].Time(8).hour, 8);
}

TEST_F(NotifyInputTest, ListenerTakesWholeRequestsOnlyAndAnswersThem)
{
    const std::string consumer = Consumer();
    const std::string good = Post(Notify("true"));
    // Far more than a request may hold: refused as soon as the head is read (the poster may
    // still be sending and miss the answer).
    const std::string huge = Post(std::string(2 * 1024 * 1024, ' ') + Notify("true"));
    EXPECT_THAT(onvifsim::SimNotifyPoster::Post(consumer, huge, false),
                ::testing::AnyOf("", "HTTP/1.1 413 Payload Too Large"));
    // Cut short: the body never arrives whole.
    EXPECT_EQ(onvifsim::SimNotifyPoster::Post(consumer, good.substr(0, good.size() - 10), false),
              "HTTP/1.1 400 Bad Request");
    // Checked before the good post, so a report caused by either refused request can't be mistaken
    // for the expected one.
    EXPECT_TRUE(m_reports.Reports().empty());
    EXPECT_EQ(onvifsim::SimNotifyPoster::Post(consumer, good, true), "HTTP/1.1 200 OK");
    ASSERT_TRUE(m_reports.WaitCount(1));
    // WaitCount is also satisfied by more reports than asked for, so the exact number is checked
    // separately.
    EXPECT_EQ(m_reports.Reports().size(), 1u);
}

// There are three outcomes: complete, refused, or neither, which means that more bytes must be
// read. A missing, unreadable or excessive length is refused as soon as the head is whole, since
// waiting could not mend it.
TEST(VNAlarmSessionTest, RequestFraming)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool complete;
        bool refused;
    };
    const Case cases[] = {
        {"head not yet whole", "POST / HTTP/1.1\r\nContent-Length: 3\r\n", false, false},
        {"body not yet whole", "POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nab", false, false},
        {"whole", "POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", true, false},
        {"header name in any case", "POST / HTTP/1.1\r\nCONTENT-length:3\r\n\r\nabc", true, false},
        {"no length", "POST / HTTP/1.1\r\nHost: x\r\n\r\nabc", false, true},
        {"a length beyond the limit", "POST / HTTP/1.1\r\nContent-Length: 99999999999999\r\n\r\n", false, true},
        {"a length without digits", "POST / HTTP/1.1\r\nContent-Length: x\r\n\r\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so that a refusal can't leak into the next one.
        bool refused = false;
        EXPECT_EQ(VNAlarmSession::RequestComplete(c.bytes.data(), c.bytes.size(), refused), c.complete);
        EXPECT_EQ(refused, c.refused);
    }
}

TEST(VNAlarmSessionTest, ListenersHoldDistinctPortsUntilClosed)
{
    std::shared_ptr<VNAlarmSession> a = VNAlarmSession::start_alarmSession();
    std::shared_ptr<VNAlarmSession> b = VNAlarmSession::start_alarmSession();
    a->start_listen([](char*, std::size_t) { return true; }, "a");
    b->start_listen([](char*, std::size_t) { return true; }, "b");
    const uint32_t port = a->Port();
    EXPECT_NE(port, 0u);
    EXPECT_NE(port, b->Port());
    // A listener that listens keeps its port when started again.
    a->start_listen([](char*, std::size_t) { return true; }, "a");
    EXPECT_EQ(a->Port(), port);
    // Stopping clears the pointer it is given; this second owner keeps the closed listener alive
    // so that its port can still be read, now as 0.
    std::shared_ptr<VNAlarmSession> held = a;
    VNAlarmSession::stop_alarmSession(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(held->Port(), 0u);
    VNAlarmSession::stop_alarmSession(b);
}

TEST(VNAlarmTest, TimeFilledTurnsUtcIntoTheCamerasZone)
{
    struct Case {
        const char* zone;
        const char* utc;
        int year, month, day, hour, minute, second;
    };
    // An empty zone leaves UTC, and a bare date means midnight. With CST-8, 20:30:15 on 31
    // December becomes 04:30:15 in the next year; with CST+05:00, 03:00 on 1 January falls back to
    // 22:00 the day before. The EST rule has daylight time in July, so the offset is four hours,
    // not five, and 12:00 becomes 08:00.
    const Case cases[] = {
        {"", "2020-01-01T00:00:00Z", 2020, 1, 1, 0, 0, 0},
        {"", "2020-01-01", 2020, 1, 1, 0, 0, 0},
        {"CST-08:00", "2020-01-01T00:00:00Z", 2020, 1, 1, 8, 0, 0},
        {"CST-8", "2020-12-31T20:30:15Z", 2021, 1, 1, 4, 30, 15},
        {"CST+05:00", "2020-01-01T03:00:00Z", 2019, 12, 31, 22, 0, 0},
        {"EST+5EDT,M3.2.0,M11.1.0", "2020-07-01T12:00:00Z", 2020, 7, 1, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.utc);
        DateTime t{};
        ASSERT_NO_THROW(VNAlarm::timeFilled(t, c.utc, c.zone));
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.hour, c.hour);
        EXPECT_EQ(t.minute, c.minute);
        EXPECT_EQ(t.second, c.second);
        EXPECT_EQ(t.reserved, 0);
    }
    // February 2020 has 29 days, so the 30th must throw rather than roll over into March. A
    // malformed zone throws too, unlike the empty one above.
    DateTime t{};
    EXPECT_ANY_THROW(VNAlarm::timeFilled(t, "2020-02-30T00:00:00Z", "CST-8"));
    EXPECT_ANY_THROW(VNAlarm::timeFilled(t, "garbage", "CST-8"));
    EXPECT_ANY_THROW(VNAlarm::timeFilled(t, "2020-01-01T00:00:00Z", "+++"));
}

TEST(VNAlarmTest, ConsumerAddressSharesTheLongestPrefixWithTheDevice)
{
    const std::vector<std::string> interfaces = {"10.0.0.5", "192.168.1.20", "127.0.0.1"};
    EXPECT_EQ(VNAlarm::ChooseLocalIp("127.0.0.1", "127.0.0.1", interfaces), "127.0.0.1");
    EXPECT_EQ(VNAlarm::ChooseLocalIp("192.168.1.9", "127.0.0.1", interfaces), "192.168.1.20");
    // On equal counts the first address wins.
    EXPECT_EQ(VNAlarm::ChooseLocalIp("1.2.3.4", "127.0.0.1", {"10.0.0.5", "100.1.1.1"}), "10.0.0.5");
    EXPECT_EQ(VNAlarm::ChooseLocalIp("8.8.8.8", "127.0.0.1", interfaces), "127.0.0.1");
    EXPECT_EQ(VNAlarm::ChooseLocalIp("8.8.8.8", "127.0.0.1", {}), "127.0.0.1");
}

TEST(VNAlarmTest, SubscriptionsGoOutInWsAddressing2005AndAnswersAreReadInEither)
{
    struct soap* s = soap_new();
    soap_set_namespaces(s, VNAlarm::EventNamespaces());
    _wsnt__Subscribe request;
    request.ConsumerReference = soap_new_wsa__EndpointReferenceType(s);
    // The generated field is a plain char pointer, hence the cast; the literal is only read for
    // output and must not be modified.
    request.ConsumerReference->Address = const_cast<char*>("http://127.0.0.1:10000/onvif_notify_server");
    std::ostringstream out;
    s->os = &out;
    ASSERT_EQ(soap_write__wsnt__Subscribe(s, &request), SOAP_OK);
    EXPECT_NE(out.str().find("xmlns:wsa=\"http://www.w3.org/2005/08/addressing\""), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("2004/08"), std::string::npos) << out.str();
    for (const char* ns : {"http://www.w3.org/2005/08/addressing", "http://schemas.xmlsoap.org/ws/2004/08/addressing"}) {
        SCOPED_TRACE(ns);
        // The prefix is a rather than the usual wsa, so the address can be found only by matching
        // the namespace URI.
        const std::string answer = std::string("<wsnt:SubscribeResponse xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\" "
                                               "xmlns:a=\"") +
                                   ns + "\"><wsnt:SubscriptionReference><a:Address>http://c/s?Idx=1</a:Address>"
                                        "</wsnt:SubscriptionReference></wsnt:SubscribeResponse>";
        std::istringstream in(answer);
        s->is = &in;
        _wsnt__SubscribeResponse read;
        ASSERT_EQ(soap_read__wsnt__SubscribeResponse(s, &read), SOAP_OK);
        ASSERT_NE(read.SubscriptionReference, nullptr);
        ASSERT_NE(read.SubscriptionReference->Address, nullptr);
        EXPECT_STREQ(read.SubscriptionReference->Address, "http://c/s?Idx=1");
    }
    // Objects and data belonging to the context are released first and the context itself last;
    // the strings read above are invalid from here on.
    soap_destroy(s);
    soap_end(s);
    soap_free(s);
}

} // namespace
