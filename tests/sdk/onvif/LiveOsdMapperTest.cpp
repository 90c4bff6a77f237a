// The live settings record on a camera's text overlays: positions between the reference
// frame's pixels and the camera's coordinates, formats, which plain overlay is the channel
// name, and writes that add, change or remove overlays.

#include <cstring>
#include <string>
#include <vector>

#include "LoggedInCameraSupport.h"

using namespace onviftest;
using onvifsim::SimOsd;

namespace {

using Live = VNNetNew_SoleLivingset_t;
// Tests the mapping in both directions against a simulated camera. Query tests put overlays into
// the camera's store and read them back as one record; write tests send a record, then inspect the
// store and the requests served. The reference frame is 704 by 576 with its origin at the top
// left, while camera coordinates run from -1 to 1 with y pointing up. So px = (x + 1) * 352 and py
// = (1 - y) * 288. This constant is the request type that both directions use.
constexpr uint32_t kLive = 573;

SimOsd TimeOverlay(float x, float y, const char* date, const char* time)
{
    SimOsd osd;
    osd.token = "time";
    osd.textType = "DateAndTime";
    osd.dateFormat = date;
    osd.timeFormat = time;
    osd.x = x;
    osd.y = y;
    return osd;
}

// Leaves textType at the SimOsd default. The extension is raw XML that can mark the overlay as a
// channel name or as something else.
SimOsd NameOverlay(const std::string& token, const std::string& text, const std::string& extension = std::string())
{
    SimOsd osd;
    osd.token = token;
    osd.plainText = text;
    osd.extension = extension;
    osd.x = 0.5f;
    osd.y = 0.5f;
    return osd;
}

// Returns the first overlay of the type, or null. The pointer refers into the caller's vector, so
// the vector must outlive it and stay unchanged.
const SimOsd* FindText(const std::vector<SimOsd>& osds, const std::string& type)
{
    for (const SimOsd& osd : osds) {
        if (osd.textType == type) {
            return &osd;
        }
    }
    return nullptr;
}

class LiveOsdMapperTest : public LoggedInCameraTest {};

TEST_F(LiveOsdMapperTest, QueryPlacesOverlaysInTheReferenceFrameAndReadsTheirFormats)
{
    Online();
    struct Case {
        float x, y;
        const char* date;
        const char* time;
        uint16_t px, py;
        int dateMode, timeMode;
    };
    // The corners and the centre pin down both axes: x = -1, y = 1 is the top left and gives 0, 0,
    // while x = 1, y = -1 gives 704, 576.
    const Case cases[] = {
        {0, 0, "yyyy-MM-dd", "HH:mm:ss", 352, 288, 1, 0},
        {-1, 1, "dd-MM-yyyy", "hh:mm:ss tt", 0, 0, 0, 1}, // a date format of none of the four codes
        {1, -1, "yyyy/MM/dd", "HH:mm:ss", 704, 576, 3, 0},
    };
    m_sim->Osds().Put(NameOverlay("name", "Front gate, the long name of the first channel"));
    for (const Case& c : cases) {
        // The token is the same in each round, so this replaces the previous time overlay instead
        // of adding one.
        m_sim->Osds().Put(TimeOverlay(c.x, c.y, c.date, c.time));
        const std::vector<Live> got = Query<Live>(kLive);
        ASSERT_EQ(got.size(), 1u);
        const Live& r = got[0];
        EXPECT_EQ(r.DateTimePos_X, c.px) << c.x;
        EXPECT_EQ(r.DateTimePos_Y, c.py) << c.y;
        EXPECT_EQ(r.DateMode, c.dateMode) << c.date;
        EXPECT_EQ(r.TimeMode, c.timeMode) << c.time;
        EXPECT_EQ(r.PreviewTimeFlag, 1);
        EXPECT_EQ(r.ChnNameFlag, 1);
        // NameOverlay sits at 0.5, 0.5: 1.5 * 352 = 528 across and 0.5 * 288 = 144 down.
        EXPECT_EQ(r.ChnNamePos_X, 528);
        EXPECT_EQ(r.ChnNamePos_Y, 144);
        // The 46-character text is cut to the field's 40, which leaves no room for a terminating
        // null, so the length is given explicitly.
        EXPECT_EQ(std::string(r.ChnName, sizeof r.ChnName), std::string("Front gate, the long name of the first channel", 40));
        // The record also lists date formats as text. The one at index 4 is the format that
        // DateMode could only report as 0.
        EXPECT_STREQ(r.MulitRowOsdContent[0], "MM/dd/yyyy");
        EXPECT_STREQ(r.MulitRowOsdContent[4], "dd-MM-yyyy");
        EXPECT_STREQ(r.MulitRowOsdContent[5], "");
    }
    // The store still holds the last case, whose date code is 3; the whole byte must be 0x30, so
    // the low half is zero.
    const std::vector<Live> last = Query<Live>(kLive);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&last[0])[58], 0x03 << 4); // the date code in the high half of byte 58
    // Three queries in the loop and one after it, each asking for the options before the overlays.
    EXPECT_EQ(Served(), (std::vector<std::string>{"Media.GetOSDOptions", "Media.GetOSDs", "Media.GetOSDOptions",
                                                    "Media.GetOSDs", "Media.GetOSDOptions", "Media.GetOSDs",
                                                    "Media.GetOSDOptions", "Media.GetOSDs"}));
}

TEST_F(LiveOsdMapperTest, PlainOverlayIsTheChannelNameUnlessItsExtensionSaysOtherwise)
{
    Online();
    struct Case {
        const char* extension;
        int flag;
    };
    // With no extension a plain overlay counts as the name. Once an extension is there, only
    // ChannelName set to true keeps it one.
    const Case cases[] = {
        {"", 1},
        {"<tt:ChannelName>true</tt:ChannelName>", 1},
        {"<tt:ChannelName>false</tt:ChannelName>", 0},
        {"<tt:Caption>true</tt:Caption>", 0},
    };
    for (const Case& c : cases) {
        m_sim->Osds().Put(NameOverlay("name", "Gate", c.extension));
        const std::vector<Live> got = Query<Live>(kLive);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].ChnNameFlag, c.flag) << c.extension;
        EXPECT_EQ(got[0].PreviewTimeFlag, 0);
    }
}

TEST_F(LiveOsdMapperTest, WriteOnABareCameraAddsBothOverlaysWithTheirOwnTokens)
{
    Online();
    Live record{};
    record.PreviewTimeFlag = 1;
    record.DateMode = 1;
    record.TimeMode = 1;
    record.DateTimePos_X = 352;
    record.DateTimePos_Y = 288;
    record.ChnNameFlag = 1;
    // Copies four characters without a terminator; the zeroed record supplies the null that ends
    // the name.
    std::memcpy(record.ChnName, "Gate", 4);
    record.ChnNamePos_X = 0;
    record.ChnNamePos_Y = 576;
    ASSERT_EQ(Set(kLive, &record), 1);
    // A write looks at the existing overlays first. With none there, each wanted overlay costs one
    // create request.
    EXPECT_EQ(Served(), (std::vector<std::string>{"Media.GetOSDs", "Media.CreateOSD", "Media.CreateOSD"}));

    const std::vector<SimOsd> osds = m_sim->Osds().All();
    ASSERT_EQ(osds.size(), 2u);
    EXPECT_NE(osds[0].token, osds[1].token);
    const SimOsd* time = FindText(osds, "DateAndTime");
    const SimOsd* name = FindText(osds, "Plain");
    ASSERT_TRUE(time != nullptr && name != nullptr);
    // A zero result from rfind starting at position 0 means the token begins with this prefix.
    EXPECT_EQ(time->token.rfind("osdtoken_", 0), 0u);
    EXPECT_EQ(time->dateFormat, "yyyy-MM-dd");
    EXPECT_EQ(time->timeFormat, "hh:mm:ss tt");
    EXPECT_EQ(time->fontSize, 32);
    EXPECT_FLOAT_EQ(time->x, 0);
    EXPECT_FLOAT_EQ(time->y, 0);
    EXPECT_EQ(name->plainText, "Gate");
    EXPECT_FLOAT_EQ(name->x, -1);
    // Pixel 0, 576 is the bottom left corner, so both camera coordinates are -1.
    EXPECT_FLOAT_EQ(name->y, -1);

    // Reading the record back shows that the two conversions undo each other.
    const std::vector<Live> back = Query<Live>(kLive);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].DateTimePos_X, 352);
    EXPECT_EQ(back[0].DateTimePos_Y, 288);
    EXPECT_EQ(back[0].ChnNamePos_X, 0);
    EXPECT_EQ(back[0].ChnNamePos_Y, 576);
    EXPECT_EQ(back[0].DateMode, 1);
    EXPECT_EQ(back[0].TimeMode, 1);
}

TEST_F(LiveOsdMapperTest, WriteChangesTheOverlaysThereAndRemovesTheUnwanted)
{
    Online();
    SimOsd time = TimeOverlay(0, 0, "MM/dd/yyyy", "HH:mm:ss");
    time.hasPosition = false; // the camera left the position out: the write gives one
    m_sim->Osds().Put(time);
    // Three plain overlays test the choice: this one is marked as not the channel name, so the
    // write must leave it alone and take "first".
    m_sim->Osds().Put(NameOverlay("caption", "Lobby", "<tt:ChannelName>false</tt:ChannelName>"));
    m_sim->Osds().Put(NameOverlay("first", "Gate"));
    m_sim->Osds().Put(NameOverlay("second", "Door"));

    Live record{};
    // ChnNameFlag stays 0, which asks for the channel name overlay to be removed.
    record.PreviewTimeFlag = 1;
    record.DateMode = 2;
    record.DateTimePos_X = 176;
    record.DateTimePos_Y = 144;
    EXPECT_EQ(Set(kLive, &record), 1);
    EXPECT_EQ(Served(), (std::vector<std::string>{"Media.GetOSDs", "Media.SetOSD", "Media.DeleteOSD"}));
    std::vector<SimOsd> osds = m_sim->Osds().All();
    ASSERT_EQ(osds.size(), 3u); // the first unmarked plain overlay went
    EXPECT_EQ(osds[0].token, "time");
    EXPECT_EQ(osds[0].dateFormat, "dd/MM/yyyy");
    EXPECT_EQ(osds[0].positionType, "Custom");
    // 176 / 352 - 1 = -0.5 across and 1 - 144 / 288 = 0.5 up.
    EXPECT_FLOAT_EQ(osds[0].x, -0.5f);
    EXPECT_FLOAT_EQ(osds[0].y, 0.5f);
    EXPECT_EQ(osds[1].token, "caption");
    EXPECT_EQ(osds[2].token, "second");

    // Nothing wanted, nothing there: only the look.
    m_sim->Osds().Delete("time");
    // "caption" stays in the store, yet it is no channel name, so the next write has nothing to
    // delete.
    m_sim->Osds().Delete("second");
    m_sim->ClearCalls();
    record.PreviewTimeFlag = 0;
    EXPECT_EQ(Set(kLive, &record), 1);
    EXPECT_EQ(Served(), (std::vector<std::string>{"Media.GetOSDs"}));
}

TEST_F(LiveOsdMapperTest, ShortRecordsAndRefusedAnswersFail)
{
    Online();
    int rc = -1;
    // An element size of 64 is smaller than the record, so the query fails and delivers nothing.
    EXPECT_TRUE(Query<Live>(kLive, 64, &rc).empty());
    EXPECT_EQ(rc, 0);
    Live record{};
    record.PreviewTimeFlag = 1;
    EXPECT_EQ(Set(kLive, &record, 0), 0);
    EXPECT_EQ(Set<Live>(kLive, nullptr), 0);
    record.StructSize = 64; // the caller's record says it is shorter than the mapper reads
    EXPECT_EQ(Set(kLive, &record), 0);
    // The refusals above happen before any request goes out to the camera.
    EXPECT_TRUE(Served().empty());

    record.StructSize = sizeof record;
    // Both directions begin with this request, so one fault makes the query and the write fail.
    m_sim->SetFault("Media.GetOSDs", onvifsim::Fault::SenderFault);
    EXPECT_TRUE(Query<Live>(kLive).empty());
    EXPECT_EQ(Set(kLive, &record), 0);
    m_sim->ClearFaults();
    // The store is empty and a time overlay is wanted, so the write must create one, and the
    // refusal fails the whole write.
    m_sim->SetFault("Media.CreateOSD", onvifsim::Fault::ReceiverFault);
    EXPECT_EQ(Set(kLive, &record), 0);
}

} // namespace
