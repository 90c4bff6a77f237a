// PTZ and lens commands of a logged-in device: what each request puts on the wire, what
// the device's answers return, and the requests that are refused before anything is sent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"

namespace {

using wraptest::Device;
using wraptest::Listener;

// The words expected in one sent command. The channel is left out because every wire case asks for
// channel 2, which the test compares directly. Cases fill the fields by position, so a changed
// order here would silently change what each row expects.
struct SentPtz {
    uint32_t command, flag, speed, param0, param1;
};

struct WireCase {
    const char* json;
    bool lens;  // new_ptz_operation instead of ptz_operation
    SentPtz sent;
};

// The base fixture supplies the simulated device `sim` and the logged-in `device` that these tests
// use.
class PtzWrapper : public wraptest::LoggedInTest {
protected:
    // Returns the wrapper's own result code unchanged, so a test can compare a refusal with the
    // exact code it expects.
    int Send(const std::string& json, bool lens = false)
    {
        return lens ? vn_new_ptz_control(device.handle, json.c_str()) : vn_ptz_control(device.handle, json.c_str());
    }
};

TEST_F(PtzWrapper, EachRequestSendsItsCommandFlagSpeedAndCruiseWords)
{
    // Zoom in and zoom out share command 103, so the flag carries the direction (1 in, 0 out) and
    // 2 means stop, while the other moves use 0 for start and 1 for stop. A preset puts its index
    // plus one in the flag, so index 254 gives 255, and its speed word is 3. A cruise sends 1 as
    // the speed word, its time in `param0` and its own speed in `param1`. When both names are
    // present "speed" wins over "line speed", so 9 is sent and not 50.
    const std::vector<WireCase> cases = {
        {R"({"ptz type":"normal","channel":2,"operation":"up left","flag":"start","speed":50})", false, {5, 0, 50, 0, 0}},
        {R"({"ptz type":"normal","channel":2,"operation":"up left","flag":"stop","speed":50})", false, {5, 1, 50, 0, 0}},
        {R"({"ptz type":"normal","channel":2,"operation":"zoom in","flag":"start","speed":7})", false, {103, 1, 7, 0, 0}},
        {R"({"ptz type":"normal","channel":2,"operation":"zoom out","flag":"start","speed":7})", false, {103, 0, 7, 0, 0}},
        {R"({"ptz type":"normal","channel":2,"operation":"zoom out","flag":"stop","speed":7})", false, {103, 2, 7, 0, 0}},
        {R"({"ptz type":"normal","channel":2,"operation":"auto scan","flag":"start","speed":0})", false, {21, 0, 0, 0, 0}},
        {R"({"ptz type":"preset","channel":2,"operation":"call","index":0})", false, {93, 1, 3, 0, 0}},
        {R"({"ptz type":"preset","channel":2,"operation":"set","index":254})", false, {91, 255, 3, 0, 0}},
        {R"({"ptz type":"cruise","channel":2,"flag":"stop","time":10,"speed":4})", false, {51, 1, 1, 10, 4}},
        // The live page names the cruise's speed "line speed": the cruise runs at it.
        {R"({"ptz type":"cruise","channel":2,"flag":"start","time":3,"line speed":50,"no":1})", false, {51, 0, 1, 3, 50}},
        {R"({"ptz type":"cruise","channel":2,"flag":"start","time":3,"speed":9,"line speed":50})", false, {51, 0, 1, 3, 9}},
        {R"({"ptz type":"normal","channel":2,"operation":"restore","flag":"other","speed":1})", true, {100, 0, 1, 0, 0}},
        {R"({"ptz type":"normal","channel":2,"operation":"focus far","flag":"start","speed":1})", true, {104, 1, 1, 0, 0}},
        {R"({"ptz type":"normal","channel":2,"operation":"zoom position","flag":"stop","speed":900})", true, {101, 2, 900, 0, 0}},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.json);
        // The device's record grows through the whole loop, so each case is measured against the
        // count just before it.
        const std::size_t before = sim->Ptz().Commands().size();
        EXPECT_EQ(Send(c.json, c.lens), 0);
        // A copy of the record, which keeps the reference `got` valid below. It is read without
        // waiting, so the command has to be recorded by the time the call returns.
        const auto commands = sim->Ptz().Commands();
        // Exactly one more command shows that nothing was sent twice, and stopping here keeps
        // `back()` from reading an empty list.
        ASSERT_EQ(commands.size(), before + 1);
        const devsim::SimPtzCommand& got = commands.back();
        EXPECT_EQ(got.channel, 2u);
        EXPECT_EQ(got.command, c.sent.command);
        EXPECT_EQ(got.flag, c.sent.flag);
        EXPECT_EQ(got.speed, c.sent.speed);
        EXPECT_EQ(got.param0, c.sent.param0);
        EXPECT_EQ(got.param1, c.sent.param1);
    }
}

TEST_F(PtzWrapper, BadRequestsAreRefusedWithoutSendingAnything)
{
    // Text that is not a JSON object gives -3, an array included; an object with a missing,
    // mistyped, out-of-range or unknown value gives -12. Channel 2147483648 is one more than a
    // signed 32-bit integer holds, and 4294967295 would turn into -1 if it were narrowed. A null
    // "speed" is refused although a usable "line speed" stands beside it. The last two rows are
    // valid ordinary requests that the lens call does not take.
    const struct {
        const char* json;
        bool lens;
        int code;
    } cases[] = {
        {"not json", false, -3},
        {"[1,2]", false, -3},
        {"not json", true, -3},
        {"{}", false, -12},
        {R"({"ptz type":"normal","channel":2,"operation":"sideways","flag":"start","speed":5})", false, -12},
        {R"({"ptz type":"preset","channel":2,"operation":"move","index":0})", false, -12},
        {R"({"ptz type":"tour","channel":2})", false, -12},
        {R"({"ptz type":"normal","channel":4294967295,"operation":"up","flag":"start","speed":5})", false, -12},
        {R"({"ptz type":"normal","channel":2147483648,"operation":"up","flag":"start","speed":5})", false, -12},
        {R"({"ptz type":"normal","channel":-1,"operation":"up","flag":"start","speed":5})", false, -12},
        {R"({"ptz type":"normal","channel":"2","operation":"up","flag":"start","speed":5})", false, -12},
        {R"({"ptz type":"normal","channel":2,"operation":1,"flag":"start","speed":5})", false, -12},
        {R"({"ptz type":"normal","channel":2,"operation":"up","flag":true,"speed":5})", false, -12},
        {R"({"ptz type":"normal","channel":2,"operation":"up","flag":"start","speed":"fast"})", false, -12},
        {R"({"ptz type":"normal","channel":2.5,"operation":"up","flag":"start","speed":5})", false, -12},
        {R"({"ptz type":["normal"],"channel":2,"operation":"up"})", false, -12},
        {R"({"ptz type":"preset","channel":2,"operation":"call","index":-1})", false, -12},
        {R"({"ptz type":"preset","channel":2,"operation":"call","index":"1"})", false, -12},
        {R"({"ptz type":"cruise","channel":2,"flag":"start","time":-3,"line speed":50})", false, -12},
        {R"({"ptz type":"cruise","channel":2,"flag":"start","time":3,"line speed":"50"})", false, -12},
        {R"({"ptz type":"cruise","channel":2,"flag":"start","time":3,"speed":null,"line speed":50})", false, -12},
        {R"({"ptz type":"cruise","channel":2,"flag":"start","time":3,"speed":4})", true, -12},
        {R"({"ptz type":"normal","channel":2,"operation":"up","flag":"start","speed":5})", true, -12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Send(c.json, c.lens), c.code);
    }
    // Checked once after the loop, because a command sent by any of the cases would still be in
    // the record.
    EXPECT_TRUE(sim->Ptz().Commands().empty());
}

TEST_F(PtzWrapper, TheDevicesAnswerGivesTheResultAndALoggedOutDeviceSendsNothing)
{
    const std::string up = R"({"ptz type":"normal","channel":0,"operation":"up","flag":"start","speed":5})";
    // This answer stays set until it is replaced after the logout.
    sim->Ptz().SetAnswer(devsim::CSimPtzHandler::Answer::NoRight);
    EXPECT_EQ(Send(up), -18);
    sim->Script(101, 2, 3, {});
    EXPECT_EQ(Send(R"({"ptz type":"normal","channel":0,"operation":"down","flag":"start","speed":5})"), -1)
        << "any other refusal";
    // Two requests were made but the record holds one: the scripted reply answered the second
    // without adding to it.
    EXPECT_EQ(sim->Ptz().Commands().size(), 1u);

    ASSERT_EQ(vn_device_logout(device.handle), 0);
    // With the device ready to accept again, a refusal from here on can only come from the
    // wrapper: -12 instead of the earlier -18.
    sim->Ptz().SetAnswer(devsim::CSimPtzHandler::Answer::Acknowledge);
    EXPECT_EQ(Send(up), -12);
    EXPECT_EQ(Send(R"({"ptz type":"normal","channel":0,"operation":"restore","flag":"start","speed":0})", true), -12);
    EXPECT_EQ(sim->Ptz().Commands().size(), 1u);
}

}  // namespace
