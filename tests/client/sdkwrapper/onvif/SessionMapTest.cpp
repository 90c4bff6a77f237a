// The device's session map and the onvif_* entry functions: sessions reached through
// their handles, the stop-all of logout and login, null handles, and the operations that
// ONVIF cameras do not offer yet.

#include <map>
#include <string>
#include <vector>

#include "FakeStartFixture.h"
#include "handle_registry.h"
#include "onvif_base_instance.h"

using namespace onvifwraptest;

namespace {

// A session that logs its stop and its deletion.
class LoggingSession : public onvif_base_instance {
public:
    // The log is held by reference and written again by the destructor, so it must outlive the
    // session, wherever that session is deleted.
    LoggingSession(CONVIFDevice* owner, std::string name, std::vector<std::string>& log)
        : onvif_base_instance(owner, nullptr), m_name(std::move(name)), m_log(log)
    {
    }
    ~LoggingSession() override { m_log.push_back("delete " + m_name); }
    int stop() override
    {
        m_log.push_back("stop " + m_name);
        return 0;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// A session that offers nothing of its own.
class BareSession : public onvif_base_instance {
public:
    explicit BareSession(CONVIFDevice* owner) : onvif_base_instance(owner, nullptr) {}
};

// A session whose every operation answers its own number, to see where each entry goes.
class NumberedSession : public onvif_base_instance {
public:
    // The null owner is deliberate: the operations need no device here, and the stop entry, which
    // does, can be seen refusing the session.
    NumberedSession() : onvif_base_instance(nullptr, nullptr) {}
    int stop() override { return 101; }
    int seek_by_time(const char*) override { return 102; }
    int set_play_mode(const char*) override { return 103; }
    int open_sound() override { return 104; }
    int close_sound() override { return 105; }
    // The argument is added to the base number, so the result shows both that this operation was
    // reached and that the volume arrived unchanged.
    int set_volume(int volume) override { return 1000 + volume; }
    int switch_stream_type(const char*) override { return 107; }
    int start_record(const char*) override { return 108; }
    int stop_record(record_ex_param*) override { return 109; }
    int capture_picture(const char*) override { return 110; }
    int adjust_render_frame_rect(const vn_rect*) override { return 111; }
    int set_color(const vn_color*) override { return 112; }
    // Works like set_volume with its own base: a count of 3 gives 2003, which cannot be mistaken
    // for a volume result such as 1007.
    int draw_rect(const vn_rect*, int count) override { return 2000 + count; }
};

// A session of a test entered in the handle registry for as long as the test runs.
class Registered {
public:
    // Only the registry entry belongs to this object, while the session stays with the test.
    // Declare the session first, so that reverse destruction retires the handle while the session
    // still exists.
    explicit Registered(onvif_base_instance* session)
        : m_handle(handle_registry::instance().add(handle_registry::kind::onvif_session, session))
    {
    }
    ~Registered() { handle_registry::instance().retire(handle_registry::kind::onvif_session, m_handle); }
    void* handle() const { return m_handle; }

private:
    void* m_handle;
};

// Sessions are put straight into the device's map, without starting a preview, so a test needs a
// login only where the login itself matters.
class OnvifSessionMapTest : public FakeStartTest {
protected:
    // The handle of a new session entered in the device's map.
    void* Add(const std::string& name) { return Device().insert_session(new LoggingSession(&Device(), name, m_log)); }

    // Destroyed before the members inherited from the base fixture. A test therefore has to end
    // its mapped sessions before it returns, or a later deletion would write into a vector that is
    // gone.
    std::vector<std::string> m_log;
};

TEST_F(OnvifSessionMapTest, LogoutStopsAndDeletesEverySessionOnceBeforeTheConnectionGoes)
{
    PageRecorder recorder;
    ASSERT_EQ(LoginFake(recorder), 0);
    std::map<void*, std::string> names;
    // Keyed by handle, because the handles need not sort in the order in which a, b and c were
    // added.
    for (const char* name : {"a", "b", "c"}) names[Add(name)] = name;
    ASSERT_EQ(onvif_device_logout(m_device.get()), 0);
    EXPECT_EQ(Connection()->handle(), nullptr);

    // Visited in the order of the handles, each stopped, then deleted.
    std::vector<std::string> expected;
    // Iterating the map yields ascending handles, so the expected log is built in the order the
    // device should follow. Comparing whole vectors also catches a session that is stopped twice
    // or left out.
    for (const auto& entry : names) {
        expected.push_back("stop " + entry.second);
        expected.push_back("delete " + entry.second);
    }
    EXPECT_EQ(m_log, expected);
    // Nothing is left for a second logout or the destructor.
    m_log.clear();
    // A repeated logout still answers 0. The log was emptied just before, so an entry made by this
    // call or by the reset below would mean a session was handled twice.
    EXPECT_EQ(onvif_device_logout(m_device.get()), 0);
    m_device.reset();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(OnvifSessionMapTest, ASecondLoginEndsTheSessionsOfTheFirst)
{
    PageRecorder first;
    ASSERT_EQ(LoginFake(first), 0);
    Add("old");
    PageRecorder second;
    // No logout comes between the two logins, so the stop and the deletion in the log can only
    // come from the second login.
    ASSERT_EQ(LoginFake(second), 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"stop old", "delete old"}));
}

TEST_F(OnvifSessionMapTest, DestroyingTheDeviceEndsItsSessions)
{
    // No login is made here: the destructor has to end mapped sessions even when the device never
    // had a connection.
    Add("x");
    m_device.reset();
    EXPECT_EQ(m_log, (std::vector<std::string>{"stop x", "delete x"}));
}

TEST_F(OnvifSessionMapTest, StopPreviewEndsOneSessionAndIgnoresHandlesNotInTheMap)
{
    // The first session stays in the map while the second is stopped, so the log check below would
    // show a stop that reached too far.
    void* kept = Add("kept");
    void* stopped = Add("stopped");
    EXPECT_EQ(onvif_stop_preview(stopped), 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"stop stopped", "delete stopped"}));

    // A session that was never entered (a start that failed) is neither stopped nor deleted;
    // its address is no handle.
    LoggingSession outside(&Device(), "outside", m_log);
    m_log.clear();
    // The two layers answer differently: the entry function cannot resolve the address and gives
    // -5, while the device's own stop_session takes an unknown or null pointer as nothing to do
    // and gives 0.
    EXPECT_EQ(onvif_stop_preview(&outside), -5);
    EXPECT_EQ(Device().stop_session(&outside), 0);
    EXPECT_EQ(Device().stop_session(nullptr), 0);
    EXPECT_TRUE(m_log.empty());

    // The refused calls must not have disturbed the map, so the remaining session can still be
    // stopped through its handle.
    EXPECT_EQ(onvif_stop_preview(kept), 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"stop kept", "delete kept"}));
    m_log.clear();
}

TEST(OnvifSessionEntryTest, EachEntryReachesItsOwnOperation)
{
    NumberedSession object;
    const Registered entry(&object);
    void* session = entry.handle();
    record_ex_param record{};
    vn_rect rect{};
    vn_color color{};
    EXPECT_EQ(onvif_open_sound(session), 104);
    EXPECT_EQ(onvif_close_sound(session), 105);
    // The volume 7 comes back as 1000 + 7, and the count 3 in the draw call below as 2000 + 3.
    EXPECT_EQ(onvif_set_volume(session, 7), 1007);
    EXPECT_EQ(onvif_switch_stream_type(session, "{}"), 107);
    EXPECT_EQ(onvif_start_record(session, "{}"), 108);
    EXPECT_EQ(onvif_stop_record(session, &record), 109);
    EXPECT_EQ(onvif_capture_picture(session, "{}"), 110);
    EXPECT_EQ(onvif_adjust_render_frame_rect(session, &rect), 111);
    EXPECT_EQ(onvif_set_color(session, &color), 112);
    EXPECT_EQ(onvif_draw_rect(session, &rect, 3), 2003);
    // Without an owner the session cannot be stopped through the interface.
    EXPECT_EQ(onvif_stop_preview(session), -5);
}

TEST(OnvifSessionEntryTest, ASessionClassAnswersMinusOneForWhatItDoesNotOffer)
{
    DevicePtr device = CreateDevice();
    // The object behind the device handle serves as owner, so the -1 answers below are not caused
    // by a missing owner.
    BareSession bare(CONVIFDevice::get_device(device.get(), false));
    const Registered entry(&bare);
    void* session = entry.handle();
    record_ex_param record{};
    vn_rect rect{};
    vn_color color{};
    // These three are called on the object itself, which shows the base class defaults directly.
    // The calls after them go through the handle and must pass the same -1 on, distinct from the
    // -5 of a handle that does not resolve.
    EXPECT_EQ(bare.stop(), -1);
    EXPECT_EQ(bare.seek_by_time("{}"), -1);
    EXPECT_EQ(bare.set_play_mode("{}"), -1);
    EXPECT_EQ(onvif_open_sound(session), -1);
    EXPECT_EQ(onvif_close_sound(session), -1);
    EXPECT_EQ(onvif_set_volume(session, 50), -1);
    EXPECT_EQ(onvif_switch_stream_type(session, "{}"), -1);
    EXPECT_EQ(onvif_start_record(session, "{}"), -1);
    EXPECT_EQ(onvif_stop_record(session, &record), -1);
    EXPECT_EQ(onvif_capture_picture(session, "{}"), -1);
    EXPECT_EQ(onvif_adjust_render_frame_rect(session, &rect), -1);
    EXPECT_EQ(onvif_set_color(session, &color), -1);
    EXPECT_EQ(onvif_draw_rect(session, &rect, 1), -1);
}

TEST(OnvifNullHandleTest, NullHandlesAreRefusedWithTheirCodes)
{
    // The parameter blocks are filled with usable JSON but their device stays null, so the null
    // handle is the only reason left for a refusal.
    device_login_param login{};
    login.json = "{}";
    _preview_param_ preview{};
    preview.json = "{}";
    record_ex_param record{};
    vn_rect rect{};
    vn_color color{};
    // Holds a known text, so that a refused call that still wrote into the caller's buffer would
    // be noticed.
    char buffer[64] = "untouched";

    EXPECT_EQ(onvif_destroy_device(nullptr), 0);
    EXPECT_EQ(onvif_device_login(nullptr), -4);
    // A block without a device gets the same -4 as no block at all.
    EXPECT_EQ(onvif_device_login(&login), -4);
    EXPECT_EQ(onvif_device_logout(nullptr), -4);
    EXPECT_EQ(onvif_get_login_rsp(nullptr, buffer, sizeof buffer), -4);
    EXPECT_STREQ(buffer, "untouched");
    // The codes are not uniform among the device entries: type and channel number give -1, the
    // analogy channel number gives 0, and destroying nothing counts as success.
    EXPECT_EQ(onvif_get_device_type(nullptr), -1);
    EXPECT_EQ(onvif_get_channel_number(nullptr), -1);
    EXPECT_EQ(onvif_get_analogy_channel_number(nullptr), 0);
    EXPECT_EQ(onvif_capture_picture_from_device(nullptr, "{}"), -4);
    EXPECT_EQ(onvif_ptz_control(nullptr, "{}"), -4);
    // This entry returns a session handle, so null takes the place of an error code, both for a
    // missing block and for a block without a device.
    EXPECT_EQ(onvif_start_preview(nullptr), nullptr);
    EXPECT_EQ(onvif_start_preview(&preview), nullptr);

    // From here on the handle stands for a session, and the refusal is -5 instead of the -4 used
    // for devices.
    EXPECT_EQ(onvif_stop_preview(nullptr), -5);
    EXPECT_EQ(onvif_open_sound(nullptr), -5);
    EXPECT_EQ(onvif_close_sound(nullptr), -5);
    EXPECT_EQ(onvif_set_volume(nullptr, 1), -5);
    EXPECT_EQ(onvif_start_record(nullptr, "{}"), -5);
    EXPECT_EQ(onvif_stop_record(nullptr, &record), -5);
    EXPECT_EQ(onvif_capture_picture(nullptr, "{}"), -5);
    EXPECT_EQ(onvif_switch_stream_type(nullptr, "{}"), -5);
    EXPECT_EQ(onvif_adjust_render_frame_rect(nullptr, &rect), -5);
    EXPECT_EQ(onvif_set_color(nullptr, &color), -5);
    EXPECT_EQ(onvif_draw_rect(nullptr, &rect, 1), -5);
}

// Gives the search call a callback that is not null, so that the user pointer is the only argument
// missing there.
void IgnoreResult(const char*, void*) {}

TEST(OnvifNotOfferedTest, PreviewPtzAndSearchAreRefusedForAnExistingDevice)
{
    DevicePtr device = CreateDevice();
    _preview_param_ preview{};
    preview.device = device.get();
    preview.json = "{\"channel\": 0}";
    // Never logged in: the SDK has no camera to stream from.
    EXPECT_EQ(onvif_start_preview(&preview), nullptr);
    EXPECT_EQ(onvif_ptz_control(device.get(), "{}"), -12); // no "ptz type"
    int user = 0;
    // The first call lacks the callback and the second the user pointer; neither starts a search,
    // and the stop after them still answers 0.
    EXPECT_EQ(onvif_search_device_start("{}", nullptr, &user), -1);
    EXPECT_EQ(onvif_search_device_start("{}", &IgnoreResult, nullptr), -1);
    EXPECT_EQ(onvif_search_device_stop(), 0);
}

} // namespace
