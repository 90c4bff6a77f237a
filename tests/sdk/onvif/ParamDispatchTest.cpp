// Parameter requests reach the mapper of their type code only on a logged-in camera
// that has the service the type uses; everything else is refused without traffic.

#include <vector>

#include "OnvifTestSupport.h"

using namespace onviftest;

namespace {

// Sends parameter requests to a simulated camera through the SDK's C functions and checks the
// return value, the SOAP requests served and the elements delivered. Online logs the device in and
// then empties the call log, so what is counted afterwards belongs to the request under test.
// EncoderQuery ties the element callback to the fixture's Delivered counter, so a refused query
// has to leave both the log and the counter at zero.
struct Delivered {
    int count = 0;
    static void Element(void*, void* user) { ++static_cast<Delivered*>(user)->count; }
};

class ParamDispatchTest : public OnvifSimTest {
protected:
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. The log is
    // cleared only after code 101; earlier, the login's own calls would still be coming in.
    void* Online(onvifsim::SimConfig config = onvifsim::SimConfig())
    {
        EXPECT_TRUE(StartSim(std::move(config)));
        void* handle = Connect(m_recorder);
        EXPECT_TRUE(m_recorder.WaitCode(101));
        m_sim->ClearCalls();
        return handle;
    }

    // The query carries a raw pointer to m_delivered, so it must not be used beyond the fixture's
    // life.
    VNNetQueryParamParam EncoderQuery(uint32_t type)
    {
        VNNetQueryParamParam query{};
        query.type = type;
        query.elementSize = sizeof(VNNetNew_StreamEncodeSet_t);
        query.elementCallback = &Delivered::Element;
        query.userData = &m_delivered;
        return query;
    }

    StatusRecorder m_recorder;
    Delivered m_delivered;
};

TEST_F(ParamDispatchTest, RefusedRequestsMakeNoSoapCall)
{
    void* handle = Online();
    VNNetQueryParamParam query = EncoderQuery(570);
    VNNetQueryParamParam unknown = EncoderQuery(999);
    VNNetQueryParamParamEx wrongForm{};
    wrongForm.type = 570; // served by the record-callback form only
    VNNetSetParamParam unknownSet{};
    unknownSet.type = 999;
    VNNetRemoteTestParam unknownTest{};
    unknownTest.msgType = 304;

    EXPECT_EQ(VNOnvifQueryParam(nullptr, &query), 0);
    EXPECT_EQ(VNOnvifQueryParam(handle, nullptr), 0);
    // A non-null pointer that Connect never returned has to be refused like a null one.
    EXPECT_EQ(VNOnvifQueryParam(reinterpret_cast<void*>(0x1234), &query), 0);
    EXPECT_EQ(VNOnvifQueryParam(handle, &unknown), 0);
    EXPECT_EQ(VNOnvifQueryParamEx(handle, &wrongForm), 0);
    EXPECT_EQ(RORirurUetParam(handle, &unknownSet), 0);
    EXPECT_EQ(VNOnvifRemoteTest(handle, &unknownTest), 0);
    EXPECT_EQ(RORirurUetParam(handle, nullptr), 0);
    EXPECT_EQ(VNOnvifRemoteTest(nullptr, &unknownTest), 0);
    EXPECT_TRUE(RequestsServed().empty());
    EXPECT_EQ(m_delivered.count, 0);
}

TEST_F(ParamDispatchTest, OfflineCameraIsNotAsked)
{
    ASSERT_TRUE(StartSim());
    void* handle = Connect(m_recorder, "wrong");
    ASSERT_TRUE(m_recorder.WaitCode(2));
    m_sim->ClearCalls();
    VNNetQueryParamParam query = EncoderQuery(570);
    EXPECT_EQ(VNOnvifQueryParam(handle, &query), 0);
    for (const onvifsim::SimCall& call : m_sim->Calls()) {
        // rfind with position 0 can match only at the start, so a result of 0 means the name
        // begins with "Media.".
        EXPECT_NE(call.operation.rfind("Media.", 0), 0u) << call.operation; // only the retried login
    }
    EXPECT_EQ(m_delivered.count, 0);
}

TEST_F(ParamDispatchTest, CameraWithoutAnalyticsStillServesItsMediaSettings)
{
    onvifsim::SimConfig config;
    // Type 570 needs only the media service, so the missing analytics service must not block it:
    // one success, one element.
    config.hasAnalytics = false;
    void* handle = Online(config);
    VNNetQueryParamParam query = EncoderQuery(570);
    EXPECT_EQ(VNOnvifQueryParam(handle, &query), 1);
    EXPECT_EQ(m_delivered.count, 1);
    EXPECT_FALSE(RequestsServed().empty());
}

} // namespace
