// What goes over the wire against the ONVIF standard's own WSDL and XSD files: every SOAP
// body the SDK sends to the simulated camera and every answer the camera gives, during a
// login with its stream and snapshot requests, PTZ moves, pull and push event
// subscriptions and each parameter query and write. The SDK and the camera are generated
// from one interface header, so only the standard can show a mistake in it.

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "EventTestSupport.h"
#include "SimNotifyPoster.h"
#include "SoapSchemaSet.h"

using namespace onviftest;

namespace {

// The set is built on the first call and then shared by every test in this program, so the schemas
// are loaded only once. A failed load isn't reported here; callers have to check Loaded() before
// they trust an empty problem list.
SoapSchemaSet& Schemas()
{
    static SoapSchemaSet schemas(VN_ONVIF_SCHEMA_DIR);
    return schemas;
}

// The body of an HTTP message, chunked or not; empty when it has none.
std::string HttpBody(const std::string& message)
{
    // The first blank line ends the headers. A message without one yields an empty string, which
    // Check then skips.
    const std::size_t headEnd = message.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        return std::string();
    }
    // Header names and the chunked token may come in either letter case, so a lower-case copy of
    // the headers is searched. The body is cut from the original message and keeps its case.
    std::string head = message.substr(0, headEnd);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::string body = message.substr(headEnd + 4);
    // Without chunking, the body is simply all that follows the blank line; Content-Length is not
    // consulted.
    if (head.find("transfer-encoding: chunked") == std::string::npos) {
        return body;
    }
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t lineEnd = body.find("\r\n", at);
        if (lineEnd == std::string::npos) {
            return out;
        }
        // Chunk sizes are hexadecimal. The conversion stops at the first character that is not a
        // hex digit, so a chunk extension after the size is ignored: "1a;x" gives 26.
        const std::size_t size = std::stoul(body.substr(at, lineEnd - at), nullptr, 16);
        // A zero size is the closing chunk. A chunk that claims more bytes than were recorded is
        // dropped, and the chunks gathered so far are returned.
        if (size == 0 || lineEnd + 2 + size > body.size()) {
            return out;
        }
        out += body.substr(lineEnd + 2, size);
        // Moves past the size line, the data and the line break after the data. In
        // "5\r\nhello\r\n0\r\n\r\n" lineEnd is 1, the data starts at 3, and the next size line is
        // at 1 + 2 + 5 + 2 = 10.
        at = lineEnd + 2 + size + 2;
    }
}

// "{urn:x}Renew" becomes "Renew"; a name without a namespace part comes back unchanged.
std::string LocalName(const std::string& qualified)
{
    const std::size_t brace = qualified.find('}');
    return brace == std::string::npos ? qualified : qualified.substr(brace + 1);
}

// A test logs in with RecordedLogin, calls the SDK, then runs StopAndCheckTraffic and last
// ExpectSeen. That order is needed because the two name sets are filled only through Check, which
// for recorded traffic happens when the session has been stopped.
class SoapSchemaTest : public EventSimTest {
protected:
    void SetUp() override
    {
        EventSimTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no traffic is judged
        // against a partly loaded schema set.
        ASSERT_TRUE(Schemas().Loaded()) << Schemas().LoadErrors();
    }

    // Starts the camera recording its traffic and logs in; the device handle, or null.
    void* RecordedLogin(onvifsim::SimConfig config = onvifsim::SimConfig())
    {
        if (!StartSim(std::move(config))) {
            return nullptr;
        }
        // Recording is switched on before the SDK connects, so that the very first login requests
        // are among the checked exchanges.
        m_sim->RecordExchanges(true);
        ConnectWithReports();
        void* handle = m_handles.back();
        // Both conditions must hold before a test goes on: the SDK has reported the login, and the
        // camera has counted its one zone setting. A timeout of either gives null, which the
        // callers assert against.
        if (!m_status.WaitCode(VNNetMsgLoginSuccess) || !WaitUntil([&] { return m_sim->ZoneSets() == 1; })) {
            return nullptr;
        }
        return handle;
    }

    // Stops the device session (its unsubscription included) and checks every body the
    // camera received and answered. Each body element seen is added to m_requests or
    // m_answers by local name.
    void StopAndCheckTraffic()
    {
        // Iterates by reference because the stop call takes the handle's address; what it writes
        // there lands in m_handles and not in a copy.
        for (void*& handle : m_handles) {
            VNOnvifConnectionStop(&handle);
        }
        // The camera must keep running until the sessions have ended, since the unsubscription is
        // still exchanged while they wind down. A failed assertion leaves only this helper, so the
        // caller's ExpectSeen still runs and reports the names as missing.
        ASSERT_TRUE(ClVNDevice::WaitSessionsEnded(20000));
        // The camera keeps an exchange once its connection thread is done with it, which can
        // be after the SDK has read the answer and ended the session: stopping the camera
        // waits for those threads.
        m_sim->Stop();
        const std::vector<onvifsim::SimExchange> exchanges = m_sim->Exchanges();
        // With no exchanges the loop below would check nothing and the test would pass without
        // having looked at a message.
        ASSERT_FALSE(exchanges.empty());
        for (const onvifsim::SimExchange& exchange : exchanges) {
            Check(exchange.path + " request", HttpBody(exchange.request), m_requests);
            Check(exchange.path + " answer", HttpBody(exchange.answer), m_answers);
        }
    }

    void Check(const std::string& what, const std::string& body, std::set<std::string>& seen)
    {
        // Exchanges without a body, such as a plain HTTP GET, hold no SOAP to validate.
        if (body.empty()) {
            return;
        }
        // Names are collected before the validation and whatever its result. An invalid element
        // therefore fails once, as a schema problem, and is not reported a second time as never
        // exchanged.
        for (const std::string& element : SoapSchemaSet::BodyElements(body)) {
            seen.insert(LocalName(element));
        }
        const std::vector<std::string> problems = Schemas().CheckBody(body);
        EXPECT_TRUE(problems.empty()) << what << ":\n"
                                      << ::testing::PrintToString(problems) << "\n"
                                      << body;
    }

    // The check goes one way: each listed name must have been seen, while further elements in the
    // set are accepted. The sets hold a name once however often it was sent, so the count is 0 or
    // 1.
    void ExpectSeen(const std::set<std::string>& seen, const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            EXPECT_EQ(seen.count(name), 1u) << name << " was not exchanged";
        }
    }

    std::set<std::string> m_requests;
    std::set<std::string> m_answers;
};

// Tests the checker itself, since one that accepted everything would let the traffic tests pass on
// wrong messages. It doesn't use the fixture, so it has to assert the schema load on its own.
TEST(SoapSchemaSetTest, TellsValidBodiesFromInvalidOnes)
{
    ASSERT_TRUE(Schemas().Loaded()) << Schemas().LoadErrors();
    // The envelope declares every prefix the cases use, which lets each case give only the element
    // inside Body.
    const std::string open = "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
                             "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" "
                             "xmlns:tt=\"http://www.onvif.org/ver10/schema\" "
                             "xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\"><e:Body>";
    const std::string close = "</e:Body></e:Envelope>";
    const struct {
        const char* name;
        std::string body;
        bool valid;
    } cases[] = {
        {"empty request", "<tds:GetSystemDateAndTime/>", true},
        {"text in an empty request", "<tds:GetSystemDateAndTime>0</tds:GetSystemDateAndTime>", false},
        {"unknown element", "<tds:GetTheWeather/>", false},
        {"required element missing", "<tds:SetHostname/>", false},
        {"elements out of order",
         "<tds:SetSystemDateAndTime><tds:DaylightSavings>false</tds:DaylightSavings>"
         "<tds:DateTimeType>NTP</tds:DateTimeType></tds:SetSystemDateAndTime>",
         false},
        {"enumeration value", "<tds:SetSystemFactoryDefault><tds:FactoryDefault>Hard</tds:FactoryDefault>"
                              "</tds:SetSystemFactoryDefault>", true},
        {"value outside the enumeration", "<tds:SetSystemFactoryDefault><tds:FactoryDefault>Hardest"
                                          "</tds:FactoryDefault></tds:SetSystemFactoryDefault>", false},
        {"renewal", "<wsnt:Renew><wsnt:TerminationTime>PT60S</wsnt:TerminationTime></wsnt:Renew>", true},
        {"renewal without a time", "<wsnt:Renew/>", false},
        {"fault", "<e:Fault><e:Code><e:Value>e:Sender</e:Value></e:Code><e:Reason><e:Text xml:lang=\"en\">no"
                  "</e:Text></e:Reason></e:Fault>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> problems = Schemas().CheckBody(open + c.body + close);
        EXPECT_EQ(problems.empty(), c.valid) << ::testing::PrintToString(problems);
    }
    // Neither an envelope that fails to parse nor one without a Body may look valid. The second is
    // well-formed XML, but its root is in another namespace and has no children.
    EXPECT_FALSE(Schemas().CheckBody("<e:Envelope").empty());
    EXPECT_FALSE(Schemas().CheckBody("<e:Envelope xmlns:e=\"urn:e\"/>").empty());
}

TEST_F(SoapSchemaTest, LoginStreamsSnapshotPtzAndPullEvents)
{
    void* handle = RecordedLogin();
    ASSERT_NE(handle, nullptr);
    // The first pull request comes after the subscription was created, so the two events raised
    // next have a subscriber waiting. One report is expected for each of them.
    ASSERT_TRUE(WaitUntil([&] { return Count("Events.PullMessages") >= 1; }));
    m_sim->RaiseMotion(true, UtcSeconds(2020, 1, 1));
    m_sim->RaiseDisk(true, "1", UtcSeconds(2020, 1, 1));
    ASSERT_TRUE(m_reports.WaitCount(2));

    // Only the GetSnapshotUri exchange is of interest here. Neither the picture address nor the
    // target folder has to work, as the test waits for the request and not for a saved file.
    m_sim->SetSnapshotUri("Profile_2", "http://127.0.0.1:1/snapshot.jpg");
    VNNetDevCaptureParam capture{};
    std::strcpy(capture.path, "/nonexistent-folder/snapshot.jpg");
    capture.option = 8;
    VNOnvifAsyncCapture(handle, &capture);
    ASSERT_TRUE(WaitUntil([&] { return Count("Media.GetSnapshotUri") == 1; }));

    // The tour has to exist in the camera before the tour commands in the list below are sent.
    m_sim->Ptz().SetTours({"tour-1"});
    // Moves, zoom, focus, presets and a tour: each command with its start and stop flag.
    const struct {
        uint32_t command;
        uint32_t flag;
    } commands[] = {{1, 0}, {1, 1}, {8, 0}, {11, 0}, {11, 1}, {13, 0}, {13, 1}, {91, 12},
                    {93, 12}, {92, 12}, {51, 0}, {51, 1}};
    for (const auto& c : commands) {
        // A fresh zeroed request for each command keeps values from the previous one out; only
        // flag and speed are set.
        PTZControlReq request{};
        request.flag = c.flag;
        request.speed = 50;
        EXPECT_EQ(VNOnvifPTZControl(handle, c.command, &request), 1) << c.command;
    }
    // The returned presets are not compared. The call is made for its messages, which the traffic
    // check validates.
    NVC_PTZ_Preset_s presets[4]{};
    VNOnvifGetPresets(handle, presets, 4);

    StopAndCheckTraffic();
    // These lists make sure the calls above really reached the wire. Answers that are not listed
    // by name have still been validated against the schemas.
    ExpectSeen(m_requests, {"GetSystemDateAndTime", "GetCapabilities", "GetProfiles", "GetStreamUri",
                            "SetSystemDateAndTime", "GetSnapshotUri", "ContinuousMove", "Stop", "Move", "SetPreset",
                            "GotoPreset", "RemovePreset", "GetPresetTours", "OperatePresetTour",
                            "CreatePullPointSubscription", "PullMessages"});
    ExpectSeen(m_answers, {"GetSystemDateAndTimeResponse", "GetCapabilitiesResponse", "GetProfilesResponse",
                           "GetStreamUriResponse", "PullMessagesResponse", "CreatePullPointSubscriptionResponse"});
}

TEST_F(SoapSchemaTest, PushSubscriptionAndItsNotify)
{
    onvifsim::SimConfig config;
    // With no pull point offered, the SDK has to subscribe by push, which is what brings
    // Subscribe, Renew and Unsubscribe into the traffic.
    config.pullPointSupport = false;
    ASSERT_NE(RecordedLogin(config), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Count("Events.SetSynchronizationPoint") >= 1; }));
    // The session must last until the first renewal; stopping it earlier would leave Renew out of
    // the recording.
    ASSERT_TRUE(WaitUntil([&] { return Count("Events.Renew") >= 1; }));
    // A notification travels from the camera to the subscriber, so it is built here and checked
    // directly, beside the requests the camera received. It is bare XML and needs no HttpBody.
    const std::string notify = onvifsim::SimNotifyPoster::NotifyXml(
        {onvifsim::SimEvent{onvifsim::kMotionTopic, "IsMotion", "true", UtcSeconds(2020, 1, 1)}}, true);
    Check("Notify", notify, m_requests);
    StopAndCheckTraffic();
    ExpectSeen(m_requests, {"Subscribe", "SetSynchronizationPoint", "Renew", "Unsubscribe", "Notify"});
    ExpectSeen(m_answers,
               {"SubscribeResponse", "SetSynchronizationPointResponse", "RenewResponse", "UnsubscribeResponse"});
}

// Each parameter type read, then written back as read.
TEST_F(SoapSchemaTest, ParameterQueriesAndWrites)
{
    void* handle = RecordedLogin();
    ASSERT_NE(handle, nullptr);

    VNNetQueryParamParam info{};
    info.type = 502;
    // The record itself is thrown away; the query is made for the messages it causes.
    info.recordCallback = [](void*, void*) {};
    EXPECT_EQ(VNOnvifQueryParam(handle, &info), 1);

    const struct {
        uint32_t type;
        uint32_t size;
        bool writable;
    } listTypes[] = {{508, sizeof(VNNet_SoleColorSet_t), true},
                     {570, sizeof(VNNetNew_StreamEncodeSet_t), true},
                     {571, sizeof(VNNetNew_StreamEncodeSet_t), true},
                     {573, sizeof(VNNetNew_SoleLivingset_t), true},
                     {587, sizeof(VNNetNew_CameraSet_t), false}};
    for (const auto& t : listTypes) {
        SCOPED_TRACE(t.type);
        std::vector<uint8_t> record(t.size);
        VNNetQueryParamParam query{};
        query.type = t.type;
        query.elementSize = t.size;
        // The callback is a plain function pointer and can't capture, so the buffer reaches it
        // through userData. Each element overwrites the one before, which leaves the last one
        // delivered for the write below.
        query.elementCallback = [](void* element, void* user) {
            auto* out = static_cast<std::vector<uint8_t>*>(user);
            std::memcpy(out->data(), element, out->size());
        };
        query.userData = &record;
        // Fatal, so that a failed query doesn't lead to a zeroed record being written back to the
        // camera.
        ASSERT_EQ(VNOnvifQueryParam(handle, &query), 1);
        if (t.writable) {
            VNNetSetParamParam set{};
            set.type = t.type;
            set.list = record.data();
            set.count = 1;
            EXPECT_EQ(RORirurUetParam(handle, &set), 1);
        }
    }

    // The overlays: made, changed, removed.
    for (uint8_t shown : {1, 1, 0}) {
        // The three rounds build on each other in the camera: the first leads to CreateOSD, the
        // second finds the overlays there and leads to SetOSD, and the last, with both flags 0,
        // leads to DeleteOSD.
        VNNetNew_SoleLivingset_t live{};
        live.PreviewTimeFlag = shown;
        live.DateMode = 1;
        live.TimeMode = 1;
        live.ChnNameFlag = shown;
        // Copies the four letters without a terminator; the rest of ChnName is zero from the
        // initialisation above.
        std::memcpy(live.ChnName, "Gate", 4);
        VNNetSetParamParam set{};
        set.type = 573;
        set.list = &live;
        set.count = 1;
        EXPECT_EQ(RORirurUetParam(handle, &set), 1) << int(shown);
    }

    // Declared outside the loop because the writes further down start from what these queries
    // filled in.
    VNNet_NetworkInfo_s network{};
    VNNet_UserRecord_s user{};
    VNNet_SysTemDateAndTime_s time{};
    const struct {
        uint32_t type;
        void* record;
        uint32_t size;
    } recordTypes[] = {{511, &network, sizeof network}, {505, &user, sizeof user}, {524, &time, sizeof time}};
    for (const auto& t : recordTypes) {
        SCOPED_TRACE(t.type);
        VNNetQueryParamParamEx query{};
        query.type = t.type;
        query.recordBuffer = t.record;
        query.recordSize = t.size;
        ASSERT_EQ(VNOnvifQueryParamEx(handle, &query), 1);
    }
    network.WebPort += 1; // the ports are written only when they change
    VNNetSetParamParam set{};
    set.type = 511;
    set.record = &network;
    EXPECT_EQ(RORirurUetParam(handle, &set), 1);
    // Starts from an empty parameter again; otherwise the record pointer of the previous write
    // would still be set beside the list.
    set = VNNetSetParamParam{};
    set.type = 505;
    set.list = &user;
    set.count = 1;
    EXPECT_EQ(RORirurUetParam(handle, &set), 1);
    // A manual time, then an NTP server by name.
    for (uint8_t type : {0, 1}) {
        // Only the time source and the server address change; the other fields keep the values
        // read from the camera.
        time.dateTimeType = type;
        time.ntpAddressType = 2;
        std::strcpy(time.ntpAddress, "pool.ntp.org");
        set = VNNetSetParamParam{};
        set.type = 524;
        set.record = &time;
        EXPECT_EQ(RORirurUetParam(handle, &set), 1) << int(type);
    }

    VNNetMotionAlarmSet_t motion{};
    VNNetQueryParamParamEx motionQuery{};
    motionQuery.type = 516;
    motionQuery.elementBuffer = &motion;
    motionQuery.elementSize = sizeof motion;
    motionQuery.elementCapacity = 1;
    ASSERT_EQ(VNOnvifQueryParamEx(handle, &motionQuery), 1);
    // Set after the query, which writes into the same structure.
    motion.StructSize = sizeof motion;
    set = VNNetSetParamParam{};
    set.type = 516;
    set.list = &motion;
    set.count = 1;
    EXPECT_EQ(RORirurUetParam(handle, &set), 1);

    // This write carries neither a list nor a record. It and the reboot come after all other
    // queries and writes, so their effect on the camera can't disturb those.
    set = VNNetSetParamParam{};
    set.type = 521;
    EXPECT_EQ(RORirurUetParam(handle, &set), 1);
    VNNetRemoteTestParam reboot{};
    reboot.msgType = 303;
    EXPECT_EQ(VNOnvifRemoteTest(handle, &reboot), 1);

    StopAndCheckTraffic();
    ExpectSeen(m_requests,
               {"GetDeviceInformation", "GetNetworkInterfaces", "SetNetworkInterfaces", "GetNetworkDefaultGateway",
                "GetDNS", "GetUsers", "SetUser", "GetNTP", "SetNTP", "GetImagingSettings", "SetImagingSettings",
                "GetOptions", "GetVideoEncoderConfiguration", "SetVideoEncoderConfiguration",
                "GetVideoEncoderConfigurationOptions", "GetOSDs", "GetOSDOptions", "CreateOSD", "SetOSD",
                "DeleteOSD", "GetNetworkProtocols", "SetNetworkProtocols", "GetRules", "ModifyRules",
                "GetAnalyticsModules", "ModifyAnalyticsModules", "SetSystemFactoryDefault", "SystemReboot"});
}

} // namespace
